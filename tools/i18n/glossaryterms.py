"""One word for one thing: the glossary's terms as each language writes them (tools/i18n/glossary.json).

A glossary term that names its English words ("inEnglish") and each language's accepted form of it
("forms": a stem, or a small set of inflected forms where the language inflects) is checked in every
language file:
- term-form: a text whose English holds the term holds one of the language's forms of it;
- term-refused: no text holds a synonym that the glossary refuses for the term in that language
  (the word a translator is likely to reach for instead of the chosen one);
- term-misleading: where the English words stand for something else and the language's form would
  mislead ("refusedIn", for example "this device" in a text about the device a request goes to),
  the text does not hold the term's forms;
- term-exemption: a key exempt for a language because its text paraphrases the term ("paraphrased",
  with the reason) does not hold the form after all; the exemption goes, so that exemptions stay few.
Where the English words name something else that the language may word as it likes ("otherMeaning",
the firewall commands beside the media commands), the key is not checked for the term.

English words are matched whole ("port" is not in "support"). Forms are compared without regard to
case, and anywhere in a text, so that compounds (German Netzwerkport, Finnish Verkkoportti) and
endings (Turkish portu, Russian порта) count; a refused synonym counts only where it begins a word.
"""

import re
import unicodedata

FIELDS = ("inEnglish", "forms", "refused", "paraphrased", "otherMeaning", "refusedIn")


def fold(text):
    """A text as forms are compared: composed, lower case, without combining marks (Arabic vowel
    signs, the dot that Python leaves on a lowered Turkish "İ"); Turkish dotless ı counts as i, because
    Python lowers "I" to "i"."""
    folded = unicodedata.normalize("NFC", text).lower().replace("ı", "i")
    return "".join(character for character in folded if unicodedata.category(character) != "Mn")


def english_pattern(words):
    """Whole English words or phrases, in any case: "port" is not found in "support" or "portal"."""
    alternatives = "|".join(re.escape(word) for word in sorted(words, key=len, reverse=True))
    return re.compile(r"(?<![A-Za-z])(?:%s)(?![A-Za-z])" % alternatives, re.IGNORECASE)


class Term:
    def __init__(self, name, words):
        self.name = name
        self.words = words
        self.english = english_pattern(words)
        self.forms = {}          # tag -> [form]
        self.refused = {}        # tag -> [synonym]
        self.paraphrased = {}    # key -> (tags, reason)
        self.other_meaning = {}  # key -> reason: not checked for the term
        self.refused_in = {}     # key -> reason: the term's forms would mislead there

    def found_in(self, tag, text):
        """The first of the language's forms that the text holds, or None."""
        folded = fold(text)
        return next((form for form in self.forms[tag] if fold(form) in folded), None)


def read_glossary(data, english_flat, tags, problems):
    """The checked terms of the glossary; every malformed entry is reported by its place in the file."""
    terms = []
    if not isinstance(data, dict):
        problems.add(None, "must be a JSON object")
        return terms
    for name, entry in data.items():
        if not isinstance(entry, dict):
            problems.add(name, "must be a JSON object")
            continue
        if not any(field in entry for field in FIELDS):
            continue  # a term for translators only: nothing to check
        term = _read_term(name, entry, english_flat, tags, _Places(problems, name))
        if term:
            terms.append(term)
    return terms


class _Places:
    """Reports a fault at a place inside one term: "<term>.<field>…"."""

    def __init__(self, problems, name):
        self.problems = problems
        self.name = name
        self.failed = False

    def fail(self, where, message):
        self.failed = True
        self.problems.add("%s.%s" % (self.name, where), message)


def _texts(value):
    return isinstance(value, list) and bool(value) and all(isinstance(item, str) and item.strip() for item in value)


def _read_term(name, entry, english_flat, tags, places):
    words = entry.get("inEnglish")
    if not _texts(words):
        places.fail("inEnglish", "must be a list of English words or phrases")
        return None
    term = Term(name, words)
    english = {key: text for key, text in english_flat.items() if isinstance(text, str)}
    forms = _mapping(entry, "forms", places, "languages")
    for tag in tags:
        if tag not in forms:
            places.fail("forms", 'no form for "%s": give the word this language uses for "%s"'
                        % (tag, ", ".join(words)))
    for tag, values in forms.items():
        if tag not in tags:
            places.fail("forms." + tag, '"%s" is not a language of the rules' % tag)
        elif not _texts(values):
            places.fail("forms." + tag, "must be a list of the language's forms of the term")
        else:
            term.forms[tag] = values
    for tag, values in _mapping(entry, "refused", places, "languages").items():
        if tag not in tags:
            places.fail("refused." + tag, '"%s" is not a language of the rules' % tag)
        elif not _texts(values):
            places.fail("refused." + tag, "must be a list of refused synonyms")
        else:
            # A synonym inside an accepted form would refuse every text that is right.
            inside = [value for value in values if any(fold(value) in fold(form) for form in term.forms.get(tag, []))]
            if inside:
                places.fail("refused." + tag, '"%s" is part of an accepted form of the term' % inside[0])
            term.refused[tag] = values
    for key, exemption in _mapping(entry, "paraphrased", places, "text keys").items():
        where = "paraphrased." + key
        if _english_holds(term, english, key, where, places):
            languages = exemption.get("languages") if isinstance(exemption, dict) else None
            reason = exemption.get("reason") if isinstance(exemption, dict) else None
            if not _texts(languages) or any(tag not in tags for tag in languages):
                places.fail(where, "must name the languages that paraphrase (tags of the rules)")
            elif not (isinstance(reason, str) and reason.strip()):
                places.fail(where, "must give the reason the text may paraphrase the term")
            else:
                term.paraphrased[key] = (set(languages), reason)
    for field, target in (("otherMeaning", term.other_meaning), ("refusedIn", term.refused_in)):
        for key, reason in _mapping(entry, field, places, "text keys").items():
            where = "%s.%s" % (field, key)
            if _english_holds(term, english, key, where, places):
                if isinstance(reason, str) and reason.strip():
                    target[key] = reason
                else:
                    places.fail(where, "must give what the English words mean there")
    return None if places.failed else term


def _mapping(entry, field, places, keyed_by):
    value = entry.get(field, {})
    if isinstance(value, dict):
        return value
    places.fail(field, "must be a JSON object keyed by %s" % keyed_by)
    return {}


def _english_holds(term, english, key, where, places):
    if key not in english:
        places.fail(where, '"%s" is not a text of the English file' % key)
        return False
    if not term.english.search(english[key]):
        places.fail(where, 'the English text "%s" does not hold %s' % (english[key], _quoted(term.words)))
        return False
    return True


def _quoted(words):
    return " or ".join('"%s"' % word for word in words)


def check_language(terms, tag, english_flat, flat, report):
    """Applies every term to one language's texts; `report(key, rule, message)` names each fault."""
    for term in terms:
        for key, value in flat.items():
            texts = [text for text in (value if isinstance(value, list) else [value]) if isinstance(text, str)]
            refused = [synonym for text in texts for synonym in _refused_in_text(term, tag, text)]
            if refused:
                # The refused word stands where the term's form belongs: one fault, not two.
                report(key, "term-refused", '"%s" is refused for "%s" in this language; write %s, as every '
                       "other text does" % (refused[0], term.words[0], _quoted(term.forms[tag])))
            elif isinstance(english_flat.get(key), str) and isinstance(value, str):
                _check_term(term, tag, key, english_flat[key], value, report)


def _refused_in_text(term, tag, text):
    """The refused synonyms that begin a word of the text: Korean 기기 "device" is refused, the 기기 that
    ends 숨기기 "hide" is not."""
    folded = fold(text)
    return [synonym for synonym in term.refused.get(tag, [])
            if any(_starts_word(folded, match.start()) for match in re.finditer(re.escape(fold(synonym)), folded))]


def _starts_word(text, index):
    """Whether no letter of a script that spaces its words (Latin, Greek, Cyrillic, Arabic, Hangul)
    stands right before the index; Chinese and Japanese run their words together."""
    if index == 0:
        return True
    before = text[index - 1]
    return not before.isalpha() or unicodedata.name(before, "").startswith(("CJK ", "HIRAGANA ", "KATAKANA "))


def _check_term(term, tag, key, english_text, text, report):
    if key in term.other_meaning or not term.english.search(english_text):
        return
    found = term.found_in(tag, text)
    if key in term.refused_in:
        if found:
            report(key, "term-misleading", '"%s" is this language\'s word for "%s", but here %s: word it '
                   "without it" % (found, term.words[0], term.refused_in[key]))
        return
    exempt_tags, _ = term.paraphrased.get(key, (set(), None))
    if tag in exempt_tags:
        if found:
            report(key, "term-exemption", 'holds "%s" now: drop this language from the exemption of the key '
                   '("paraphrased") under "%s" in the glossary' % (found, term.name))
        return
    if not found:
        english_words = term.english.search(english_text).group(0)
        report(key, "term-form", 'English says "%s"; write this language\'s form of it, %s'
               % (english_words, _quoted(term.forms[tag])))
