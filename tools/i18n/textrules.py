"""Per-language rules for the text files, read from one rules file (tools/i18n/rules.json).

A language file that is present must keep, besides what textcheck.py checks for every file:
the texts fixed for its language, the terms and numbers that are never translated, ASCII digits,
the line layout of English, the argument placement fixed for its language, its own punctuation
wherever English asks a question, exclaims, uses a colon or quotation marks, twin keys apart or
equal as listed, and no text left in English unless its allow-list names the key.

Every fault is reported against the key, named by its rule and its language.
"""

import fnmatch
import os
import re
import unicodedata

import glossaryterms

LIST_ITEM = re.compile(r"^(.+)\[(\d+)\]$")
MARKER = re.compile(r"\{\d+\}")
# A colon that ends a phrase; the colon of "IP[:port]" is part of the notation, not punctuation.
PUNCTUATION_COLON = re.compile(r":(?=\s|$)")
NO_BREAK_SPACES = ("\u00a0", "\u202f")
ALL_QUESTION_MARKS = ("?", "？", "؟")
ALL_EXCLAMATION_MARKS = ("!", "！")
ALL_COLONS = (":", "：")
POSITIONS = ("first", "last", "inside")
SPACE_STYLES = ("none", "no-break")
PRODUCT_NAME_KEY = "productName"


def flatten(tree, prefix=""):
    """Maps every text and list of a text file to its dotted path, in file order."""
    flat = {}
    for key, value in tree.items():
        path = prefix + key
        if isinstance(value, dict):
            flat.update(flatten(value, path + "."))
        else:
            flat[path] = value
    return flat


def resolve(flat, reference):
    """The text a reference names: a key path, or a list item written as path[index]."""
    match = LIST_ITEM.match(reference)
    if not match:
        return flat.get(reference)
    items = flat.get(match.group(1))
    index = int(match.group(2))
    if isinstance(items, list) and index < len(items):
        return items[index]
    return None


def show(text):
    """A text as a message quotes it, with the invisible spaces that rules care about spelled out."""
    return '"%s"' % (text.replace("\n", "\\n").replace("\u00a0", "\\u00a0")
                     .replace("\u202f", "\\u202f"))


def _marks(marks):
    """Punctuation marks as a message names them, with code points for those hard to tell apart."""
    return " or ".join('"%s"' % mark if mark.isascii() else '"%s" (U+%04X)' % (mark, ord(mark)) for mark in marks)


def _english_has_term(term, text):
    return re.search(r"(?<![A-Za-z0-9])%s(?![A-Za-z0-9])" % re.escape(term), text) is not None


def _find_term(term, text):
    """Where a kept term stands in a translation; endings may follow it (Finnish, Turkish)."""
    match = re.search(r"(?<![A-Za-z0-9])%s" % re.escape(term), text)
    return match.start() if match else -1


class Language:
    def __init__(self, style, quotes, apostrophe):
        self.style = style
        self.quotes = quotes
        self.apostrophe = apostrophe

    def quote_pattern(self, inner):
        """Any of the language's quotation mark pairs around `inner` (a regular expression)."""
        space = "[%s]" % "".join(NO_BREAK_SPACES) if self.style.get("spaceInsideQuotes") == "no-break" else ""
        return "|".join("%s%s(?:%s)%s%s" % (re.escape(opening), space, inner, space, re.escape(closing))
                        for opening, closing in self.quotes)

    def quote_example(self, inner="…"):
        opening, closing = self.quotes[0]
        space = "\u00a0" if self.style.get("spaceInsideQuotes") == "no-break" else ""
        return show(opening + space + inner + space + closing)


class Rules:
    """The rules file, checked against the English file it refers to."""

    def __init__(self):
        self.languages = {}
        self.fixed = {}            # tag -> {reference: text}
        self.kept_terms = []
        self.kept_keys = {}        # key -> [substring]
        self.kept_native = {}      # kept term -> {tag: the language's own established word for it}
        self.in_english_order = set()
        self.placements = []       # (keys, tags, order or None, (argument, position) or None)
        self.differ = []           # (references, tags)
        self.equal = []
        self.quoted_labels = []    # (key, label key)
        self.lower_after_colon = []  # (keys, tags)
        self.same_as_english = {}  # tag -> set of keys
        self.terms = []            # the glossary's checked terms (glossaryterms.Term)

    def language_of(self, path):
        """The language a file is for: its name is <tag>.json or <anything>.<tag>.json."""
        stem = os.path.basename(path)
        if stem.endswith(".json"):
            stem = stem[: -len(".json")]
        for candidate in (stem, stem.rsplit(".", 1)[-1]):
            if candidate in self.languages:
                return candidate
        return None


class _Reader:
    """Reads the rules file, reporting each malformed entry by its place in the file."""

    def __init__(self, english_flat, problems):
        self.english = english_flat
        self.problems = problems

    def fail(self, where, message):
        self.problems.add(where, message)

    def mapping(self, value, where):
        if isinstance(value, dict):
            return value
        self.fail(where, "must be a JSON object")
        return {}

    def strings(self, value, where, allow_empty=True):
        if isinstance(value, list) and all(isinstance(item, str) and item for item in value) \
                and (allow_empty or value):
            return value
        self.fail(where, "must be a list of non-empty texts")
        return []

    def text_key(self, key, where):
        if not isinstance(self.english.get(key), str):
            self.fail(where, '"%s" is not a text of the English file' % key)
            return False
        return True

    def reference(self, reference, where):
        if not isinstance(reference, str) or not isinstance(resolve(self.english, reference), str):
            self.fail(where, '"%s" names no text of the English file' % reference)
            return False
        return True

    def key_patterns(self, patterns, where, with_arguments=True):
        keys = []
        for pattern in self.strings(patterns, where, allow_empty=False):
            matched = [key for key, value in self.english.items()
                       if isinstance(value, str) and (MARKER.search(value) or not with_arguments)
                       and fnmatch.fnmatchcase(key, pattern)]
            if not matched:
                self.fail(where, '"%s" matches no text%s in the English file'
                          % (pattern, " with arguments" if with_arguments else ""))
            keys += matched
        return keys

    def tags(self, entry, where, languages):
        chosen = entry.get("languages")
        if chosen == "*":
            tags = set(languages)
        else:
            tags = set(self.strings(chosen, where + ".languages", allow_empty=False))
        excluded = set(self.strings(entry.get("except", []), where + ".except"))
        for tag in sorted((tags | excluded) - set(languages)):
            self.fail(where, '"%s" is not a language of the rules' % tag)
        return tags - excluded


def read_rules(data, english, problems):
    """Builds the rules from the parsed rules file; returns None when any entry is malformed."""
    reader = _Reader(flatten(english), problems)
    rules = Rules()
    if not isinstance(data, dict):
        reader.fail(None, "must be a JSON object")
        return None
    styles = _read_styles(reader, reader.mapping(data.get("punctuationStyles"), "punctuationStyles"))
    _read_languages(reader, rules, reader.mapping(data.get("languages"), "languages"), styles)
    tags = list(rules.languages)
    _read_fixed(reader, rules, reader.mapping(data.get("fixedTexts", {}), "fixedTexts"))
    _read_kept(reader, rules, reader.mapping(data.get("keptTexts", {}), "keptTexts"))
    for index, entry in enumerate(data.get("argumentPlacement", [])):
        _read_placement(reader, rules, reader.mapping(entry, "argumentPlacement[%d]" % index),
                        "argumentPlacement[%d]" % index, tags)
    for field, target in (("twinKeysThatDiffer", rules.differ), ("equalTexts", rules.equal)):
        for index, entry in enumerate(data.get(field, [])):
            where = "%s[%d]" % (field, index)
            entry = reader.mapping(entry, where)
            references = reader.strings(entry.get("keys"), where + ".keys")
            if len(references) != 2:
                reader.fail(where + ".keys", "must name two texts")
            elif all(reader.reference(reference, where + ".keys") for reference in references):
                target.append((references, reader.tags(entry, where, tags)))
    for index, entry in enumerate(data.get("quotedLabels", [])):
        where = "quotedLabels[%d]" % index
        entry = reader.mapping(entry, where)
        if reader.text_key(entry.get("key"), where + ".key") and \
                reader.text_key(entry.get("label"), where + ".label"):
            rules.quoted_labels.append((entry["key"], entry["label"]))
    for index, entry in enumerate(data.get("lowerCaseAfterColon", [])):
        where = "lowerCaseAfterColon[%d]" % index
        entry = reader.mapping(entry, where)
        keys = reader.key_patterns(entry.get("keys"), where + ".keys", with_arguments=False)
        rules.lower_after_colon.append((keys, reader.tags(entry, where, tags)))
    for tag, keys in reader.mapping(data.get("sameAsEnglish", {}), "sameAsEnglish").items():
        where = "sameAsEnglish." + tag
        if tag not in rules.languages:
            reader.fail(where, '"%s" is not a language of the rules' % tag)
        rules.same_as_english[tag] = {key for key in reader.strings(keys, where)
                                      if reader.text_key(key, where)}
    return None if problems.lines else rules


def _read_styles(reader, styles):
    for name, style in styles.items():
        where = "punctuationStyles." + name
        style = reader.mapping(style, where)
        for mark in ("question", "exclamation", "colon"):
            reader.strings(style.get(mark), "%s.%s" % (where, mark), allow_empty=False)
        for field in ("spaceBefore", "spaceInsideQuotes"):
            if style.get(field, "none") not in SPACE_STYLES:
                reader.fail("%s.%s" % (where, field), "must be one of %s" % ", ".join(SPACE_STYLES))
    return styles


def _read_languages(reader, rules, languages, styles):
    for tag, language in languages.items():
        where = "languages." + tag
        language = reader.mapping(language, where)
        style = styles.get(language.get("punctuation"))
        if style is None:
            reader.fail(where + ".punctuation", "names no entry of punctuationStyles")
            continue
        quotes = language.get("quotes")
        if not (isinstance(quotes, list) and quotes and all(
                isinstance(pair, list) and len(pair) == 2 and all(isinstance(mark, str) and mark for mark in pair)
                for pair in quotes)):
            reader.fail(where + ".quotes", "must be a list of [opening, closing] quotation marks")
            continue
        rules.languages[tag] = Language(style, [tuple(pair) for pair in quotes], language.get("apostrophe"))


def _read_fixed(reader, rules, fixed):
    """Texts under "*" hold for every language; a language's own entries add to them."""
    for tag, texts in fixed.items():
        where = "fixedTexts." + tag
        if tag != "*" and tag not in rules.languages:
            reader.fail(where, '"%s" is not a language of the rules' % tag)
        for reference, text in reader.mapping(texts, where).items():
            if reader.reference(reference, where) and not (isinstance(text, str) and text):
                reader.fail("%s.%s" % (where, reference), "must be a non-empty text")
    shared = fixed.get("*", {})
    for tag in rules.languages:
        rules.fixed[tag] = {**shared, **fixed.get(tag, {})}


def _read_kept(reader, rules, kept):
    rules.kept_terms = reader.strings(kept.get("terms", []), "keptTexts.terms")
    for term, words in reader.mapping(kept.get("native", {}), "keptTexts.native").items():
        where = "keptTexts.native." + term
        if term not in rules.kept_terms:
            reader.fail(where, '"%s" is not one of keptTexts.terms' % term)
            continue
        for tag, word in reader.mapping(words, where).items():
            if tag not in rules.languages:
                reader.fail(where, '"%s" is not a language of the rules' % tag)
            elif not (isinstance(word, str) and word):
                reader.fail("%s.%s" % (where, tag), "must be a non-empty text")
            else:
                rules.kept_native.setdefault(term, {})[tag] = word
    for key, substrings in reader.mapping(kept.get("keys", {}), "keptTexts.keys").items():
        where = "keptTexts.keys." + key
        if not reader.text_key(key, where):
            continue
        for substring in reader.strings(substrings, where, allow_empty=False):
            if substring not in reader.english[key]:
                reader.fail(where, '"%s" is not in the English text' % substring)
        rules.kept_keys[key] = substrings
    for key in reader.strings(kept.get("inEnglishOrder", []), "keptTexts.inEnglishOrder"):
        if reader.text_key(key, "keptTexts.inEnglishOrder"):
            rules.in_english_order.add(key)


def _read_placement(reader, rules, entry, where, tags):
    keys = reader.key_patterns(entry.get("keys"), where + ".keys")
    languages = reader.tags(entry, where, tags)
    order = entry.get("order")
    argument, position = entry.get("argument"), entry.get("position")
    if order is None and argument is None:
        reader.fail(where, 'needs "order" or "argument" with "position"')
        return
    if order is not None:
        order = reader.strings(order, where + ".order")
        if len(order) != 2:
            reader.fail(where + ".order", "must name two arguments")
    if argument is not None and position not in POSITIONS:
        reader.fail(where + ".position", "must be one of %s" % ", ".join(POSITIONS))
    for key in keys:
        for marker in (order or []) + ([argument] if argument else []):
            if marker not in reader.english[key]:
                reader.fail(where, '%s is not an argument of "%s"' % (marker, key))
    rules.placements.append((keys, languages, order, (argument, position) if argument else None))


def check_language(rules, tag, english, translation, problems):
    """Applies every rule of one language to its parsed file."""
    language = rules.languages[tag]
    english_flat, flat = flatten(english), flatten(translation)

    def report(key, rule, message):
        problems.add(key, "%s (%s): %s" % (rule, tag, message))

    texts = [(key, english_flat[key], value) for key, value in flat.items()
             if isinstance(value, str) and isinstance(english_flat.get(key), str)]
    _check_fixed(rules.fixed[tag], flat, report)
    for key, english_text, text in texts:
        _check_kept(rules, tag, key, english_text, text, report)
        _check_lines(key, english_text, text, report)
        _check_punctuation(language, key, english_text, text, report)
        if (text == english_text and key != PRODUCT_NAME_KEY and key not in rules.fixed[tag]
                and key not in rules.same_as_english.get(tag, ())):
            report(key, "same-as-english",
                   'is the English text %s; translate it, or add "%s" to sameAsEnglish.%s in the rules '
                   "when the English text is right in this language" % (show(text), key, tag))
    for key, value in flat.items():
        _check_digits(key, value, report)
    _check_placements(rules, tag, flat, report)
    _check_pairs(rules, tag, flat, report)
    _check_colon_case(rules, tag, flat, report)
    glossaryterms.check_language(rules.terms, tag, english_flat, flat, report)
    for key, label in rules.quoted_labels:
        text, label_text = flat.get(key), flat.get(label)
        if isinstance(text, str) and isinstance(label_text, str) and \
                not re.search(language.quote_pattern(re.escape(label_text)), text):
            report(key, "quoted-label", "must quote this language's text of %s, %s, as %s"
                   % (label, show(label_text), language.quote_example(label_text)))


def _check_fixed(fixed, flat, report):
    for reference, expected in fixed.items():
        found = resolve(flat, reference)
        if isinstance(found, str) and found != expected:
            report(reference, "fixed-text", "must be %s, found %s" % (show(expected), show(found)))


def _check_kept(rules, tag, key, english_text, text, report):
    kept = [term for term in rules.kept_terms if _english_has_term(term, english_text)]
    for term in kept:
        native = rules.kept_native.get(term, {}).get(tag)
        if native:
            if native not in text:
                report(key, "kept-text", '"%s" is written "%s" in this language, the word its readers know'
                       % (term, native))
        elif _find_term(term, text) < 0:
            report(key, "kept-text", '"%s" must stay unchanged, as English writes it' % term)
    for substring in rules.kept_keys.get(key, []):
        if substring not in text:
            report(key, "kept-text", '"%s" must stay unchanged, as English writes it' % substring)
    if key in rules.in_english_order and kept:
        expected = sorted(kept, key=lambda term: _find_term(term, english_text))
        found = sorted(kept, key=lambda term: _find_term(term, text))
        if found != expected and all(_find_term(term, text) >= 0 for term in kept):
            report(key, "kept-text", "must name %s in the English order" % ", ".join(expected))


def _check_lines(key, english_text, text, report):
    english_lines, lines = english_text.split("\n"), text.split("\n")
    if len(lines) != len(english_lines):
        report(key, "line-structure", "has %d line(s), English has %d" % (len(lines), len(english_lines)))
        return
    for number, (english_line, line) in enumerate(zip(english_lines, lines), start=1):
        if not english_line.strip() and line.strip():
            report(key, "line-structure", "line %d must stay empty, as in English" % number)
        elif english_line.strip() and not line.strip():
            report(key, "line-structure", "line %d is empty, English has text there" % number)
        elif english_line.startswith("- ") and not line.startswith("- "):
            report(key, "line-structure", 'line %d must begin with "- ", as in English' % number)


def _check_digits(key, value, report):
    for text in value if isinstance(value, list) else [value]:
        if not isinstance(text, str):
            continue
        for character in text:
            if unicodedata.category(character) == "Nd" and not "0" <= character <= "9":
                report(key, "ascii-digits", 'write numbers with the digits 0-9, found "%s" (%s)'
                       % (character, unicodedata.name(character, "a digit")))
                return


def _check_punctuation(language, key, english_text, text, report):
    if "?" in english_text:
        _check_mark(language.style, "question", "question-mark", ALL_QUESTION_MARKS, text, key, report)
    if "!" in english_text:
        _check_mark(language.style, "exclamation", "exclamation-mark", ALL_EXCLAMATION_MARKS, text, key, report)
    if PUNCTUATION_COLON.search(english_text):
        _check_mark(language.style, "colon", "colon", ALL_COLONS, text, key, report)
    if '"' in english_text:
        _check_quotes(language, key, english_text, text, report)
    if language.apostrophe and "'" in text:
        report(key, "apostrophe", "write the apostrophe as %s, not '" % language.apostrophe)


def _places(mark, text):
    pattern = PUNCTUATION_COLON if mark == ":" else re.compile(re.escape(mark))
    return [match.start() for match in pattern.finditer(text)]


def _check_mark(style, kind, rule, all_marks, text, key, report):
    """The language's own form of a mark, with its spacing, and no other language's form."""
    accepted = style[kind]
    for mark in all_marks:
        if mark not in accepted and _places(mark, text):
            report(key, rule, 'uses "%s"; this language writes %s' % (mark, _marks(accepted)))
            return
    found = sorted(place for mark in accepted for place in _places(mark, text))
    if not found:
        report(key, rule, "needs %s where English has one" % _marks(accepted))
        return
    for place in found:
        before = text[place - 1] if place else ""
        if style["spaceBefore"] == "no-break" and before not in NO_BREAK_SPACES:
            report(key, rule, 'needs a no-break space (U+00A0 or U+202F) before "%s" in %s'
                   % (text[place], show(text)))
            return
        if style["spaceBefore"] == "none" and before.isspace():
            report(key, rule, 'no space before "%s" in %s' % (text[place], show(text)))
            return
    opening = style.get(kind + "Opening")
    if opening and (text.count(opening) != len(found) or text.find(opening) > found[0]):
        report(key, rule, 'each "%s" needs its opening "%s" before it' % (text[found[0]], opening))


def _check_quotes(language, key, english_text, text, report):
    if '"' in text:
        report(key, "quotation-marks", 'uses straight quotes "; this language quotes as %s'
               % language.quote_example())
        return
    pairs = english_text.count('"') // 2
    if len(re.findall(language.quote_pattern(".+?"), text, re.DOTALL)) < pairs:
        report(key, "quotation-marks", "needs the quotation marks %s where English quotes"
               % language.quote_example())
        return
    if language.style.get("spaceInsideQuotes") == "no-break":
        return  # the pattern above already demands the no-break spaces
    for opening, closing in language.quotes:
        for inner in re.findall("%s(.+?)%s" % (re.escape(opening), re.escape(closing)), text, re.DOTALL):
            if inner != inner.strip():
                report(key, "quotation-marks", "no space inside the quotation marks in %s" % show(text))
                return


def _text_ends_with(text, argument):
    """Whether only blanks and punctuation follow the argument (its own brace is punctuation too)."""
    rest = text.rstrip()
    while rest and not rest.endswith(argument) and unicodedata.category(rest[-1]).startswith("P"):
        rest = rest[:-1].rstrip()
    return rest.endswith(argument)


def _check_placements(rules, tag, flat, report):
    for keys, tags, order, position in rules.placements:
        if tag not in tags:
            continue
        for key in keys:
            text = flat.get(key)
            if not isinstance(text, str):
                continue
            if order and all(marker in text for marker in order) and text.index(order[0]) > text.index(order[1]):
                report(key, "argument-placement", "%s must come before %s in this language" % tuple(order))
            if position and position[0] in text:
                argument, where = position
                if where == "first" and not text.startswith(argument):
                    report(key, "argument-placement", "must begin with %s in this language" % argument)
                elif where == "last" and not _text_ends_with(text, argument):
                    report(key, "argument-placement",
                           "must end with %s in this language (only punctuation may follow)" % argument)
                elif where == "inside" and _text_ends_with(text, argument):
                    report(key, "argument-placement",
                           "must place %s inside the sentence, not at its end, in this language" % argument)


def _check_pairs(rules, tag, flat, report):
    for (first, second), tags in rules.differ:
        a, b = resolve(flat, first), resolve(flat, second)
        if tag in tags and isinstance(a, str) and a == b:
            report(second, "twin-keys-differ", "must differ from %s in this language (they are read in "
                   "different places), both are %s" % (first, show(a)))
    for (first, second), tags in rules.equal:
        a, b = resolve(flat, first), resolve(flat, second)
        if tag in tags and isinstance(a, str) and isinstance(b, str) and a != b:
            report(second, "equal-texts", "must equal %s in this language, %s, found %s"
                   % (first, show(a), show(b)))


def _check_colon_case(rules, tag, flat, report):
    """Languages that go on in lower case after a colon (Polish, Spanish …) do so in the listed keys."""
    for keys, tags in rules.lower_after_colon:
        if tag not in tags:
            continue
        for key in keys:
            text = flat.get(key)
            for match in PUNCTUATION_COLON.finditer(text if isinstance(text, str) else ""):
                word = re.match(r"[\s\u00a0\u202f]*(\w+)", text[match.end():])
                if word and word.group(1)[0].isupper():
                    report(key, "colon-case", "goes on in lower case after the colon in this language, found %s"
                           % show(word.group(1)))
                    break
