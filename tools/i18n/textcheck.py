#!/usr/bin/env python3
"""Checks the text files of assets/i18n against the English one.

Every language file must hold exactly the keys of en.json, each of the same kind (a text, a
list or a section), every text with the same argument markers {1}/{2} as its English text and
no other braces, the product name unchanged wherever English names it, and the device-type
names with the platform names as English writes them. Given a rules file (--rules), each
language file must also pass the rules of its language (textrules.py); a file is taken to be for
the language its name gives: <tag>.json, or <anything>.<tag>.json. Given the glossary as well
(--glossary), each language file must write every checked glossary term in its language's one form
(glossaryterms.py).

Run as a program it prints one "file: key: problem" line per fault and exits with 1 when there
is any; the table generator imports it so that the build fails on the same faults. Given the
context file (--context), it also prints a warning for each text that is probably too long for
its control; warnings do not fail the check.
"""

import argparse
import json
import os
import re
import sys
from collections import OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glossaryterms  # noqa: E402
import lengthbudget  # noqa: E402
import textrules  # noqa: E402

MARKER = re.compile(r"\{(\d+)\}")
PRODUCT_NAME_KEY = "productName"
DEVICE_TYPE_NAMES_KEY = "deviceTypeNames"
DEVICE_TYPE_COUNT = 7
# The first five device types are platforms whose names are never translated.
FIXED_DEVICE_TYPE_NAMES = 5


class TextFileError(Exception):
    """A text file that cannot be read as JSON at all."""


def _reject_duplicates(pairs):
    seen = OrderedDict()
    for key, value in pairs:
        if key in seen:
            raise TextFileError('duplicate key "%s"' % key)
        seen[key] = value
    return seen


def load_text_file(path):
    """Reads one text file, keeping the order of its keys and refusing duplicate keys."""
    try:
        with open(path, encoding="utf-8") as stream:
            return json.load(stream, object_pairs_hook=_reject_duplicates)
    except json.JSONDecodeError as error:
        raise TextFileError("not valid JSON: %s (line %d, column %d)"
                            % (error.msg, error.lineno, error.colno)) from None
    except UnicodeDecodeError as error:
        raise TextFileError("not UTF-8: %s" % error) from None
    except OSError as error:
        raise TextFileError(error.strerror or str(error)) from None


def kind_of(value):
    if isinstance(value, dict):
        return "section"
    if isinstance(value, list):
        return "list"
    if isinstance(value, str):
        return "text"
    return "a JSON %s" % type(value).__name__


def markers_of(text):
    return sorted({int(number) for number in MARKER.findall(text)})


def has_stray_brace(text):
    rest = MARKER.sub("", text)
    return "{" in rest or "}" in rest


def format_markers(numbers):
    return ", ".join("{%d}" % number for number in numbers) or "none"


class Problems:
    """Collects the faults of one file, each tied to the key path it concerns."""

    def __init__(self, file_name):
        self.file_name = file_name
        self.lines = []

    def add(self, key, message):
        self.lines.append("%s: %s: %s" % (self.file_name, key or "(top level)", message))


def check_english(english, problems):
    """The English file is the reference; it is checked for what every file must hold."""
    _check_text_shapes(english, "", problems)
    product = english.get(PRODUCT_NAME_KEY)
    if not isinstance(product, str) or not product:
        problems.add(PRODUCT_NAME_KEY, "the product name must be a non-empty text")
    names = english.get(DEVICE_TYPE_NAMES_KEY)
    if not isinstance(names, list) or len(names) != DEVICE_TYPE_COUNT:
        problems.add(DEVICE_TYPE_NAMES_KEY,
                     "must be a list of %d device-type names" % DEVICE_TYPE_COUNT)


def _check_text_shapes(node, prefix, problems):
    for key, value in node.items():
        path = prefix + key
        kind = kind_of(value)
        if kind == "section":
            _check_text_shapes(value, path + ".", problems)
        elif kind == "list":
            for index, item in enumerate(value):
                if not isinstance(item, str) or not item:
                    problems.add("%s[%d]" % (path, index), "must be a non-empty text")
        elif kind == "text":
            if not value:
                problems.add(path, "empty text")
            if has_stray_brace(value):
                problems.add(path, "stray brace (only {1} and {2} may stand in braces)")
            numbers = markers_of(value)
            if numbers and numbers != list(range(1, len(numbers) + 1)):
                problems.add(path, "arguments %s must be numbered from {1} without gaps"
                             % format_markers(numbers))
        else:
            problems.add(path, "must be a text, a list or a section, not %s" % kind)


def check_translation(english, translation, problems):
    """Compares one language file with English, key by key."""
    product = english.get(PRODUCT_NAME_KEY)
    _compare_section(english, translation, "", product, problems)


def _compare_section(english, translation, prefix, product, problems):
    for key, english_value in english.items():
        path = prefix + key
        if key not in translation:
            problems.add(path, "missing (English has a %s here)" % kind_of(english_value))
            continue
        value = translation[key]
        expected, found = kind_of(english_value), kind_of(value)
        if expected != found:
            problems.add(path, "expected a %s, found %s" % (expected, _article(found)))
            continue
        if expected == "section":
            _compare_section(english_value, value, path + ".", product, problems)
        elif expected == "list":
            _compare_list(english_value, value, path, problems)
        else:
            _compare_text(english_value, value, path, product, problems)
    for key in translation:
        if key not in english:
            problems.add(prefix + key, "unknown key (not in en.json)")


def _article(kind):
    return kind if kind.startswith("a JSON") else "a " + kind


def _compare_text(english_text, text, path, product, problems):
    if not text:
        problems.add(path, "empty text")
    if has_stray_brace(text):
        problems.add(path, "stray brace (only {1} and {2} may stand in braces)")
    expected, found = markers_of(english_text), markers_of(text)
    if expected != found:
        problems.add(path, "arguments %s differ from English %s"
                     % (format_markers(found), format_markers(expected)))
    if path == PRODUCT_NAME_KEY:
        if text != product:
            problems.add(path, 'the product name must stay "%s", found "%s"' % (product, text))
    elif product and product in english_text and product not in text:
        problems.add(path, 'the product name "%s" must appear unchanged' % product)


def _compare_list(english_items, items, path, problems):
    if len(items) != len(english_items):
        problems.add(path, "expected %d items, found %d" % (len(english_items), len(items)))
        return
    for index, item in enumerate(items):
        if not isinstance(item, str) or not item:
            problems.add("%s[%d]" % (path, index), "must be a non-empty text")
        elif (path == DEVICE_TYPE_NAMES_KEY and index < FIXED_DEVICE_TYPE_NAMES
              and item != english_items[index]):
            problems.add("%s[%d]" % (path, index),
                         'the platform name must stay "%s", found "%s"'
                         % (english_items[index], item))


def _load_checked(path, read):
    """Reads a JSON file that the check is given and `read` turns it into what the check uses;
    returns that (None when unusable) and the file's problems, each naming the place in the file."""
    problems = Problems(path)
    try:
        data = load_text_file(path)
    except TextFileError as error:
        problems.add(None, str(error))
        return None, problems.lines
    result = read(data, problems)
    return (None if problems.lines else result), problems.lines


def load_rules(rules_path, english):
    """Reads the rules file; returns the rules (None when unusable) and its problems."""
    return _load_checked(rules_path, lambda data, problems: textrules.read_rules(data, english, problems))


def load_glossary(glossary_path, english, tags):
    """Reads the glossary's checked terms; returns them (None when unusable) and the glossary's problems."""
    flat = textrules.flatten(english)
    return _load_checked(glossary_path, lambda data, problems: glossaryterms.read_glossary(data, flat, tags, problems))


def check_files(english_path, translation_paths, rules_path=None, glossary_path=None):
    """Returns the English tree (or None when it is unusable) and every problem found.

    With a rules file, every language file must also pass the rules of its language; with the
    glossary too, it must write the glossary's terms in its language's forms."""
    problems = Problems(english_path)
    try:
        english = load_text_file(english_path)
    except TextFileError as error:
        problems.add(None, str(error))
        return None, problems.lines
    if not isinstance(english, dict):
        problems.add(None, "must be a JSON object")
        return None, problems.lines
    check_english(english, problems)
    lines = problems.lines
    rules = None
    if rules_path:
        rules, rule_lines = load_rules(rules_path, english)
        lines += rule_lines
        if rules is None:
            return english, lines
        if glossary_path:
            rules.terms, glossary_lines = load_glossary(glossary_path, english, list(rules.languages))
            lines += glossary_lines
            if rules.terms is None:
                return english, lines
    elif glossary_path:
        lines.append("%s: (top level): the glossary's terms are checked per language: give the rules "
                     "(--rules) too" % glossary_path)
        return english, lines
    for path in translation_paths:
        if path == english_path:
            continue
        problems = Problems(path)
        try:
            translation = load_text_file(path)
        except TextFileError as error:
            problems.add(None, str(error))
        else:
            if isinstance(translation, dict):
                check_translation(english, translation, problems)
                if rules:
                    _check_rules(rules, path, english, translation, problems)
            else:
                problems.add(None, "must be a JSON object")
        lines += problems.lines
    return english, lines


def _check_rules(rules, path, english, translation, problems):
    tag = rules.language_of(path)
    if tag is None:
        problems.add(None, "the file name names no language of the rules: name it <tag>.json with a "
                     "tag of %s" % ", ".join(rules.languages))
        return
    textrules.check_language(rules, tag, english, translation, problems)


def _length_warnings(context_path, english, english_path, paths):
    try:
        context = load_text_file(context_path)
    except TextFileError as error:
        return ["%s: (top level): %s" % (context_path, error)]
    warnings = []
    for path in paths:
        if path == english_path:
            continue
        try:
            translation = load_text_file(path)
        except TextFileError:
            continue  # already reported as a problem
        if isinstance(translation, dict):
            warnings += lengthbudget.budget_warnings(context, english, translation, path)
    return warnings


def report(lines):
    for line in lines:
        print(line, file=sys.stderr)
    if lines:
        print("%d problem(s) in the text files" % len(lines), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--english", required=True, help="the English text file (en.json)")
    parser.add_argument("--rules", help="the per-language rules (tools/i18n/rules.json)")
    parser.add_argument("--glossary", help="the glossary whose terms each language writes one way "
                        "(tools/i18n/glossary.json); needs --rules")
    parser.add_argument("--context", help="warn about texts longer than their budget (tools/i18n/context.json)")
    parser.add_argument("files", nargs="*", help="language files to compare with English")
    arguments = parser.parse_args()
    english, lines = check_files(arguments.english, arguments.files, arguments.rules, arguments.glossary)
    if arguments.context and english is not None:
        for line in _length_warnings(arguments.context, english, arguments.english, arguments.files):
            print(line)
    report(lines)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main())
