#!/usr/bin/env python3
"""Checks every text file and generates the typed C++ text table from en.json.

The table has one accessor per key, grouped in section classes exactly as en.json nests its
sections. A text with arguments becomes a function of its arguments, named and typed in
arguments.json ("deviceName" is a text, "count:int" a whole number). The accessors read the
texts of whichever language the table was loaded with; the key order that the loader follows is
emitted beside the classes.
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import textcheck  # noqa: E402

IDENTIFIER = re.compile(r"^[a-z][A-Za-z0-9]*$")
# Names the generated classes use for themselves.
RESERVED = {"texts"}
ROOT_RESERVED = {"meta"}
CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
xor xor_eq signals slots emit foreach forever
""".split())
INTEGER_SUFFIX = ":int"


class Key:
    def __init__(self, path, name, kind, english, index, arguments):
        self.path = path
        self.name = name
        self.kind = kind          # "text" or "list"
        self.english = english
        self.index = index        # position among the keys of its kind
        self.arguments = arguments  # [(name, is_integer)] in marker order


class Section:
    def __init__(self, path, name):
        self.path = path
        self.name = name
        self.keys = []
        self.sections = []

    @property
    def class_name(self):
        return "".join(part[0].upper() + part[1:] for part in self.path.split("."))


def parse_argument_names(path, problems):
    try:
        table = textcheck.load_text_file(path)
    except textcheck.TextFileError as error:
        problems.add(None, str(error))
        return {}
    result = {}
    for key, names in table.items():
        if not isinstance(names, list) or not all(isinstance(name, str) for name in names):
            problems.add(key, "must be a list of argument names")
            continue
        parsed = []
        for name in names:
            is_integer = name.endswith(INTEGER_SUFFIX)
            bare = name[: -len(INTEGER_SUFFIX)] if is_integer else name
            if not IDENTIFIER.match(bare) or bare in CPP_KEYWORDS:
                problems.add(key, 'argument name "%s" is not a usable identifier' % name)
            parsed.append((bare, is_integer))
        if len({bare for bare, _ in parsed}) != len(parsed):
            problems.add(key, "argument names repeat")
        result[key] = parsed
    return result


def build_tree(english, argument_names, problems, argument_problems):
    """Turns the English tree into sections and keys, checking names on the way."""
    counters = {"text": 0, "list": 0}
    used_arguments = set()
    class_names = {}

    def visit(node, section):
        for name, value in node.items():
            path = section.path + "." + name if section.path else name
            if not IDENTIFIER.match(name) or name in CPP_KEYWORDS:
                problems.add(path, '"%s" is not a usable C++ name (lowerCamelCase, no keyword)'
                             % name)
            if name in RESERVED or (not section.path and name in ROOT_RESERVED):
                problems.add(path, '"%s" is reserved for the generated classes' % name)
            kind = textcheck.kind_of(value)
            if kind == "section":
                child = Section(path, name)
                if child.class_name in class_names:
                    problems.add(path, "section class %s clashes with %s"
                                 % (child.class_name, class_names[child.class_name]))
                class_names[child.class_name] = path
                section.sections.append(child)
                visit(value, child)
                continue
            if kind not in counters:
                continue  # already reported by the English check
            arguments = []
            if kind == "text":
                markers = textcheck.markers_of(value)
                arguments = argument_names.get(path)
                if arguments is None:
                    if markers:
                        argument_problems.add(path, "no argument names for %s"
                                              % textcheck.format_markers(markers))
                    arguments = []
                else:
                    used_arguments.add(path)
                    if len(arguments) != len(markers):
                        argument_problems.add(path, "%d argument name(s), but the English text has %s"
                                              % (len(arguments), textcheck.format_markers(markers)))
            section.keys.append(Key(path, name, kind, value, counters[kind], arguments))
            counters[kind] += 1

    root = Section("", "")
    visit(english, root)
    for path in argument_names:
        if path not in used_arguments:
            argument_problems.add(path, "not a text of the English file")
    return root


def cpp_comment(text):
    return "    // " + json.dumps(text, ensure_ascii=False)


def accessor(key):
    if key.kind == "list":
        return ["    QStringList %s() const { return texts_->list(%d); }" % (key.name, key.index)]
    if not key.arguments:
        return ["    QString %s() const { return texts_->text(%d); }" % (key.name, key.index)]
    parameters = ", ".join(("qint64 %s" if integer else "const QString& %s") % name
                           for name, integer in key.arguments)
    values = ", ".join(("QString::number(%s)" if integer else "%s") % name
                       for name, integer in key.arguments)
    return ["    QString %s(%s) const {" % (key.name, parameters),
            "        return fillTemplate(texts_->text(%d), {%s});" % (key.index, values),
            "    }"]


def key_lines(section):
    lines = []
    for key in section.keys:
        lines.append(cpp_comment(key.english))
        lines += accessor(key)
    return lines


def section_classes(section):
    """Nested classes first, so that a parent can hold its children by value."""
    lines = []
    for child in section.sections:
        lines += section_classes(child)
    initialisers = (["texts_(texts)"] if section.keys else []) + \
        ["%s_(texts)" % child.name for child in section.sections]
    lines += ["// Section \"%s\" of the text table." % section.path,
              "class %s {" % section.class_name,
              "public:",
              "    explicit %s(const TranslationTexts* texts)" % section.class_name,
              "        : " + "\n        , ".join(initialisers) + " {}",
              ""]
    for child in section.sections:
        lines.append("    const %s& %s() const { return %s_; }"
                     % (child.class_name, child.name, child.name))
    if section.sections and section.keys:
        lines.append("")
    lines += key_lines(section)
    lines += ["", "private:"]
    if section.keys:
        lines.append("    const TranslationTexts* texts_;")
    for child in section.sections:
        lines.append("    %s %s_;" % (child.class_name, child.name))
    lines += ["};", ""]
    return lines


def header(root, english_name):
    lines = ["// Generated by tools/i18n/generate_tables.py from %s; do not edit." % english_name,
             "#pragma once",
             "",
             '#include "i18n/AppLocale.h"',
             '#include "i18n/TextTemplate.h"',
             '#include "i18n/TranslationTexts.h"',
             "",
             "#include <QString>",
             "#include <QStringList>",
             "#include <QVariantMap>",
             "",
             "#include <memory>",
             "#include <utility>",
             "",
             "namespace plovaxen {",
             "namespace texts {",
             ""]
    for child in root.sections:
        lines += section_classes(child)
    lines += ["}  // namespace texts",
              "",
              "// The texts of one language. Every language fills the same accessors; a plain text",
              "// is shared, a text with arguments is built anew on each call with the arguments",
              "// inserted as they are.",
              "class TranslationTable {",
              "public:",
              "    TranslationTable(AppLocale locale, std::shared_ptr<const TranslationTexts> texts,",
              "                     QVariantMap overrides = {})",
              "        : " + "\n        , ".join(["meta_{locale, std::move(overrides)}",
                                               "texts_(std::move(texts))"]
                                              + ["%s_(texts_.get())" % child.name
                                                 for child in root.sections]) + " {}",
              "",
              "    const TranslationMeta& meta() const { return meta_; }",
              ""]
    lines += key_lines(root)
    lines.append("")
    for child in root.sections:
        lines.append("    const texts::%s& %s() const { return %s_; }"
                     % (child.class_name, child.name, child.name))
    lines += ["",
              "private:",
              "    TranslationMeta meta_;",
              "    std::shared_ptr<const TranslationTexts> texts_;"]
    for child in root.sections:
        lines.append("    texts::%s %s_;" % (child.class_name, child.name))
    lines += ["};", "", "}  // namespace plovaxen", ""]
    return "\n".join(lines)


def all_keys(section):
    for key in section.keys:
        yield key
    for child in section.sections:
        yield from all_keys(child)


def key_table(root, english_name):
    keys = sorted(all_keys(root), key=lambda key: (key.kind, key.index))
    lines = ["// Generated by tools/i18n/generate_tables.py from %s; do not edit." % english_name,
             '#include "i18n/TextKeySpec.h"',
             "",
             "#include <array>",
             "",
             "namespace plovaxen {",
             "",
             "namespace {",
             "",
             "constexpr std::array<TextKeySpec, %d> kTextKeys{{" % len(keys)]
    for key in keys:
        kind = "TextKind::List" if key.kind == "list" else "TextKind::Text"
        lines.append("    {%s, %s}," % (json.dumps(key.path), kind))
    lines += ["}};",
              "",
              "}  // namespace",
              "",
              "std::span<const TextKeySpec> textKeySpecs() {",
              "    return kTextKeys;",
              "}",
              "",
              "}  // namespace plovaxen",
              ""]
    return "\n".join(lines)


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as stream:
            if stream.read() == content:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--english", required=True, help="the English text file (en.json)")
    parser.add_argument("--arguments", required=True, help="names and types of the arguments")
    parser.add_argument("--rules", help="the per-language rules every language file must pass")
    parser.add_argument("--glossary", help="the glossary whose terms each language writes one way (needs --rules)")
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("files", nargs="*", help="every language file, en.json included")
    options = parser.parse_args()

    english, lines = textcheck.check_files(options.english, options.files, options.rules, options.glossary)
    if english is None:
        textcheck.report(lines)
        return 1
    argument_problems = textcheck.Problems(options.arguments)
    argument_names = parse_argument_names(options.arguments, argument_problems)
    name_problems = textcheck.Problems(options.english)
    root = build_tree(english, argument_names, name_problems, argument_problems)
    lines += argument_problems.lines + name_problems.lines
    if lines:
        textcheck.report(lines)
        return 1

    os.makedirs(options.output_dir, exist_ok=True)
    english_name = os.path.basename(options.english)
    write_if_changed(os.path.join(options.output_dir, "TranslationTable.h"),
                     header(root, english_name))
    write_if_changed(os.path.join(options.output_dir, "TranslationKeys.cpp"),
                     key_table(root, english_name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
