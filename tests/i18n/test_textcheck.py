#!/usr/bin/env python3
"""Feeds the text-file checker and the table generator broken files and expects each fault to be
reported as "file: key: problem" with a failing exit status; the per-language rules name the rule
and the language as well."""

import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("PLOVAXEN_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
TOOLS = os.path.join(SOURCE, "tools", "i18n")
FIXTURES = os.path.join(HERE, "fixtures")
ENGLISH = os.path.join(FIXTURES, "en.json")
RULE_FIXTURES = os.path.join(FIXTURES, "rules")
RULES_ENGLISH = os.path.join(RULE_FIXTURES, "en.json")
RULES = os.path.join(RULE_FIXTURES, "rules.json")
TERM_FIXTURES = os.path.join(FIXTURES, "terms")
TERMS_ENGLISH = os.path.join(TERM_FIXTURES, "en.json")
TERMS_RULES = os.path.join(TERM_FIXTURES, "rules.json")
GLOSSARY = os.path.join(TERM_FIXTURES, "glossary.json")

sys.path.insert(0, TOOLS)
import glossaryterms  # noqa: E402
import textrules  # noqa: E402


def run(script, *arguments):
    return subprocess.run([sys.executable, os.path.join(TOOLS, script), *arguments],
                          capture_output=True, text=True)


def run_tool(script, *arguments):
    result = run(script, *arguments)
    problems = [line for line in result.stderr.splitlines() if not line.endswith("text files")]
    return result.returncode, problems


def check(*files):
    return run_tool("textcheck.py", "--english", ENGLISH, *files)


def check_rules(*files, rules=RULES):
    return run_tool("textcheck.py", "--english", RULES_ENGLISH, "--rules", rules,
                    *(os.path.join(RULE_FIXTURES, name) for name in files))


def check_terms(*files, glossary=GLOSSARY):
    return run_tool("textcheck.py", "--english", TERMS_ENGLISH, "--rules", TERMS_RULES, "--glossary", glossary,
                    *(os.path.join(TERM_FIXTURES, name) for name in files))


def load(path):
    with open(path, encoding="utf-8") as stream:
        return json.load(stream)


def assert_one_fault_each(test, folder, cases, check):
    """Each fixture (its language in its name) breaks one rule: one report naming file, key, rule and language."""
    for fixture, key, rule, message in cases:
        with test.subTest(fixture=fixture):
            language = fixture.split(".")[-2]
            status, problems = check(fixture)
            test.assertEqual(status, 1)
            test.assertEqual(len(problems), 1, problems)
            prefix = "%s: %s: %s (%s): " % (os.path.join(folder, fixture), key, rule, language)
            test.assertTrue(problems[0].startswith(prefix), problems)
            test.assertIn(message, problems[0])


def assert_file_faults_stop_the_check(test, source, cases, check):
    """Each case changes a copy of the JSON file `source` in one place; the check fails and names the place."""
    for where, change, message in cases:
        with test.subTest(where), tempfile.TemporaryDirectory() as folder:
            data = load(source)
            change(data)
            path = os.path.join(folder, os.path.basename(source))
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(data, stream, ensure_ascii=False)
            status, problems = check(path)
            test.assertEqual(status, 1)
            test.assertTrue(any(line.startswith("%s: %s: " % (path, where)) and message in line
                                for line in problems), problems)


def assert_build_stops_on(test, english, arguments, checks, folder, cases):
    """The table generator, given the rules (and more) in `checks`, builds a sound file and stops on a fault."""
    for fixture, fault in cases:
        with test.subTest(fixture), tempfile.TemporaryDirectory() as output:
            arguments_path = os.path.join(output, "arguments.json")
            with open(arguments_path, "w", encoding="utf-8") as stream:
                json.dump(arguments, stream)
            status, problems = run_tool(
                "generate_tables.py", "--english", english, "--arguments", arguments_path, *checks,
                "--output-dir", os.path.join(output, "out"), english, os.path.join(folder, fixture))
            test.assertEqual((status, len(problems)), (1, 1) if fault else (0, 0), problems)
            if fault:
                test.assertIn(fault, problems[0])


class BrokenLanguageFiles(unittest.TestCase):
    CASES = [
        # fixture, key named in the report, what the report says
        ("missing_key.json", "pairing.dialog.title", "missing"),
        ("wrong_argument.json", "pairing.pairWith", "arguments {2} differ from English {1}"),
        ("dropped_argument.json", "pairing.failedWithError", "arguments {2} differ from English {1}, {2}"),
        ("stray_brace.json", "pairing.pairWith", "stray brace"),
        ("named_placeholder.json", "pairing.pairWith", "stray brace"),
        ("changed_product_name.json", "productName", 'must stay "Plovaxen", found "Plovaxon"'),
        ("product_name_missing_in_text.json", "tray.show", 'product name "Plovaxen" must appear'),
        ("section_as_text.json", "tray", "expected a section, found a text"),
        ("text_as_section.json", "tray.quit", "expected a text, found a section"),
        ("list_as_text.json", "deviceTypeNames", "expected a list, found a text"),
        ("number_as_text.json", "tray.quit", "expected a text, found a JSON int"),
        ("six_device_types.json", "deviceTypeNames", "expected 7 items, found 6"),
        ("translated_platform.json", "deviceTypeNames[3]", 'must stay "Windows", found "Fenster"'),
        ("unknown_key.json", "tray.hide", "unknown key"),
        ("empty_text.json", "tray.quit", "empty text"),
        ("not_json.json", "(top level)", "not valid JSON"),
        ("duplicate_key.json", "(top level)", 'duplicate key "productName"'),
    ]

    def test_each_fault_is_reported_with_its_key(self):
        for fixture, key, message in self.CASES:
            with self.subTest(fixture=fixture):
                path = os.path.join(FIXTURES, fixture)
                status, problems = check(path)
                self.assertEqual(status, 1)
                self.assertEqual(len(problems), 1, problems)
                prefix = "%s: %s: " % (path, key)
                self.assertTrue(problems[0].startswith(prefix), problems)
                self.assertIn(message, problems[0])

    def test_faults_of_several_files_are_all_reported(self):
        status, problems = check(*(os.path.join(FIXTURES, name)
                                   for name in ("missing_key.json", "stray_brace.json")))
        self.assertEqual(status, 1)
        self.assertEqual(len(problems), 2, problems)

    def test_a_sound_translation_passes(self):
        self.assertEqual(check(os.path.join(FIXTURES, "valid.json")), (0, []))

    def test_the_application_text_files_pass_every_rule(self):
        english = os.path.join(SOURCE, "assets", "i18n", "en.json")
        files = sorted(glob.glob(os.path.join(SOURCE, "assets", "i18n", "*.json")))
        status, problems = run_tool("textcheck.py", "--english", english,
                                    "--rules", os.path.join(TOOLS, "rules.json"),
                                    "--glossary", os.path.join(TOOLS, "glossary.json"), *files)
        self.assertEqual((status, problems), (0, []))


class LanguageRules(unittest.TestCase):
    CASES = [
        # fixture (language in its name), key named in the report, rule, what the report says
        ("fixed_text.de.json", "languageName", "fixed-text", 'must be "Deutsch", found "Deutch"'),
        ("kept_text.de.json", "portChanged", "kept-text", '"41286" must stay unchanged'),
        ("kept_order.de.json", "platforms", "kept-text", "Android, iOS, Linux, Mac, Windows in the English order"),
        ("ascii_digits.ar.json", "maxFiles", "ascii-digits", "ARABIC-INDIC DIGIT TWO"),
        ("line_structure.fr.json", "warning", "line-structure", "has 3 line(s), English has 4"),
        ("argument_order.ja.json", "openedOn", "argument-placement", "{1} must come before {2}"),
        ("argument_first.ja.json", "muteSent", "argument-placement", "must begin with {1}"),
        ("argument_inside.de.json", "muteSent", "argument-placement", "must place {1} inside the sentence"),
        ("argument_last.es.json", "muteSent", "argument-placement", "must end with {1}"),
        ("question_mark.el.json", "resetSettings", "question-mark", 'uses "?"; this language writes ";"'),
        ("question_space.fr.json", "resetSettings", "question-mark", 'needs a no-break space (U+00A0 or U+202F) before "?"'),
        ("question_opening.es.json", "resetSettings", "question-mark", 'needs its opening "¿"'),
        ("exclamation_mark.ja.json", "start", "exclamation-mark", 'uses "!"; this language writes "！"'),
        ("colon.ja.json", "version", "colon", 'uses ":"; this language writes "："'),
        ("quotation_marks.de.json", "openedOn", "quotation-marks", 'needs the quotation marks "„…“"'),
        ("quotation_space.fr.json", "openedOn", "quotation-marks", 'needs the quotation marks "«\\u00a0…\\u00a0»"'),
        ("apostrophe.fr.json", "warning", "apostrophe", "write the apostrophe as ’"),
        ("twin_keys.ja.json", "next.track", "twin-keys-differ", "must differ from next.step"),
        ("equal_texts.de.json", "clear", "equal-texts", 'must equal deleteAction in this language, "Löschen"'),
        ("quoted_label.fr.json", "failureHint", "quoted-label", "«\\u00a0Redémarrer le serveur\\u00a0»"),
        ("same_as_english.de.json", "start", "same-as-english", 'add "start" to sameAsEnglish.de'),
        ("colon_case.es.json", "declined", "colon-case", 'lower case after the colon in this language, found "Solicitud"'),
    ]

    def test_each_broken_rule_names_language_key_and_rule(self):
        assert_one_fault_each(self, RULE_FIXTURES, self.CASES, check_rules)

    def test_sound_translations_pass(self):
        valid = sorted(os.path.basename(path) for path in glob.glob(os.path.join(RULE_FIXTURES, "valid.*.json")))
        self.assertEqual(check_rules(*valid), (0, []))

    def test_a_file_must_name_its_language(self):
        status, problems = check_rules("deutsch.json")
        self.assertEqual(status, 1)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("deutsch.json: (top level): the file name names no language of the rules", problems[0])

    def test_faults_in_the_rules_file_stop_the_check(self):
        cases = [
            ("fixedTexts.de", lambda r: r["fixedTexts"]["de"].update(nope="x"), 'names no text of the English file'),
            ("twinKeysThatDiffer[0]", lambda r: r["twinKeysThatDiffer"][0].update(languages=["xx"]),
             '"xx" is not a language of the rules'),
            ("argumentPlacement[0]", lambda r: r["argumentPlacement"][0].update(order=["{3}", "{1}"]),
             '{3} is not an argument of "openedOn"'),
            ("argumentPlacement[0].keys", lambda r: r["argumentPlacement"][0].update(keys=["nothing.*"]),
             "matches no text with arguments"),
            ("languages.de.punctuation", lambda r: r["languages"]["de"].update(punctuation="runic"),
             "names no entry of punctuationStyles"),
            ("keptTexts.keys.portChanged", lambda r: r["keptTexts"]["keys"].update(portChanged=["12345"]),
             '"12345" is not in the English text'),
            ("lowerCaseAfterColon[0].keys", lambda r: r["lowerCaseAfterColon"][0].update(keys=["nothing.*"]),
             '"nothing.*" matches no text in the English file'),
            ("keptTexts.native.Ethernet",
             lambda r: r["keptTexts"].update(native={"Ethernet": {"ja": "イーサネット"}}),
             '"Ethernet" is not one of keptTexts.terms'),
        ]
        assert_file_faults_stop_the_check(self, RULES, cases, lambda path: check_rules("valid.de.json", rules=path))

    def test_texts_too_long_for_their_control_are_warned_about(self):
        context = {"kinds": {"button": {"budget": {"relative": 1.0, "atLeast": 4}}},
                   "keys": {"deleteAction": {"shownAs": "button"}}}
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "context.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(context, stream)
            result = run("textcheck.py", "--english", RULES_ENGLISH, "--rules", RULES, "--context", path,
                         *(os.path.join(RULE_FIXTURES, name) for name in ("valid.de.json", "valid.ja.json")))
        self.assertEqual(result.returncode, 0, result.stderr)
        # "Löschen" is 7 columns for the 6 of "Delete"; "削除" takes 4 (wide characters count twice).
        self.assertEqual(result.stdout.splitlines(),
                         ["%s: deleteAction: warning: 7 columns for a button that has room for about 6"
                          % os.path.join(RULE_FIXTURES, "valid.de.json")])

    def test_the_build_stops_on_a_broken_rule(self):
        arguments = {"version": ["version"], "openedOn": ["deviceName", "name"], "muteSent": ["deviceName"],
                     "declined": ["deviceName"]}
        assert_build_stops_on(self, RULES_ENGLISH, arguments, ["--rules", RULES], RULE_FIXTURES,
                              [("valid.el.json", None), ("question_mark.el.json", "resetSettings: question-mark (el)")])


class GlossaryTerms(unittest.TestCase):
    """One word for one thing: each language writes a glossary term in its one form."""

    CASES = [
        # fixture (language in its name), key named in the report, rule, what the report says
        ("term_form.tr.json", "portHelp", "term-form", 'English says "port"; write this language\'s form of it'),
        ("term_form.ru.json", "portHelp", "term-form", 'English says "devices"; write this language\'s form of it, '
         '"устройств"'),
        ("term_refused.tr.json", "portHelp", "term-refused", '"bağlantı noktası" is refused for "port"'),
        ("term_refused.ko.json", "portHelp", "term-refused", '"기기" is refused for "device" in this language'),
        ("term_refused.zh-Hans.json", "seenAs", "term-refused", '"本设备" is refused for "this device"'),
        ("term_misleading.de.json", "approvalHint", "term-misleading",
         '"dieses gerät" is this language\'s word for "this device", but here “this device” is the device the '
         'request goes to'),
        ("term_exemption.de.json", "seenAs", "term-exemption", 'holds "dieses gerät" now: drop this language'),
        ("kept_native.ko.json", "network", "kept-text", '"Ethernet" is written "이더넷" in this language'),
    ]

    def test_each_fault_names_language_key_and_rule(self):
        assert_one_fault_each(self, TERM_FIXTURES, self.CASES, check_terms)

    def test_sound_translations_pass(self):
        # Among them: a German compound (Netzwerkport), endings (Russian порту, Turkish porta), Korean
        # 숨기기 "hide" that holds the refused 기기 "device" inside a word, a command line that may keep
        # its platform term, and "support" and "report" that hold no port.
        valid = sorted(os.path.basename(path) for path in glob.glob(os.path.join(TERM_FIXTURES, "valid.*.json")))
        self.assertEqual(len(valid), 5)
        self.assertEqual(check_terms(*valid), (0, []))

    def test_english_words_are_matched_whole(self):
        cases = [
            (["port", "ports"], "Port", True),
            (["port", "ports"], "allow these incoming ports", True),
            (["port", "ports"], "IP[:port] (e.g. 192.168.0.1)", True),
            (["port", "ports"], "#port (e.g. 41286)", True),
            (["port", "ports"], "Need support?", False),
            (["port", "ports"], "Open the portal", False),
            (["port", "ports"], "Report a problem", False),
            (["this device"], "Unsupported on this device", True),
            (["this device"], "This device", True),
            (["this device"], "Pair with another device", False),
            (["device", "devices"], "Pair with another device", True),
            (["device", "devices"], "Device name", True),
            (["device", "devices"], "Bluetooth devicetree", False),
        ]
        for words, text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(bool(glossaryterms.english_pattern(words).search(text)), expected)

    def test_forms_are_compared_as_the_languages_write_them(self):
        cases = [
            # form in the glossary, text, whether the text holds it
            ("port", "Netzwerkport", True),          # inside a compound
            ("eşleştir", "EŞLEŞTİRME İSTEĞİ", True),  # Turkish capitals: İ and I lower to i
            ("أقرن", "أقرِن الأجهزة", True),          # Arabic vowel signs are not spelling
            ("θύρ", "Θύρα δικτύου", True),           # Greek capital, accent kept
            ("zařízení", "zarizeni", False),         # Czech diacritics are spelling
        ]
        for form, text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(glossaryterms.fold(form) in glossaryterms.fold(text), expected)

    def test_faults_in_the_glossary_stop_the_check(self):
        cases = [
            ("port.forms", lambda g: g["port"]["forms"].pop("tr"), 'no form for "tr"'),
            ("port.forms.xx", lambda g: g["port"]["forms"].update(xx=["port"]), '"xx" is not a language of the rules'),
            ("port.refused.tr", lambda g: g["port"]["refused"].update(tr=["or"]), '"or" is part of an accepted form'),
            ("port.inEnglish", lambda g: g["port"].update(inEnglish=[]), "must be a list of English words"),
            ("thisDevice.paraphrased.portHelp",
             lambda g: g["thisDevice"]["paraphrased"].update(portHelp={"languages": ["de"], "reason": "x"}),
             'does not hold "this device"'),
            ("thisDevice.paraphrased.seenAs", lambda g: g["thisDevice"]["paraphrased"]["seenAs"].pop("reason"),
             "must give the reason"),
            ("thisDevice.paraphrased.seenAs",
             lambda g: g["thisDevice"]["paraphrased"]["seenAs"].update(languages="*"), "must name the languages"),
            ("thisDevice.refusedIn.nothing", lambda g: g["thisDevice"]["refusedIn"].update(nothing="x"),
             '"nothing" is not a text of the English file'),
            ("command.otherMeaning.commandLine", lambda g: g["command"]["otherMeaning"].update(commandLine=""),
             "must give what the English words mean there"),
        ]
        assert_file_faults_stop_the_check(self, GLOSSARY, cases,
                                          lambda path: check_terms("valid.de.json", glossary=path))

    def test_the_glossary_needs_the_rules(self):
        status, problems = run_tool("textcheck.py", "--english", TERMS_ENGLISH, "--glossary", GLOSSARY,
                                    os.path.join(TERM_FIXTURES, "valid.de.json"))
        self.assertEqual(status, 1)
        self.assertEqual(problems, ["%s: (top level): the glossary's terms are checked per language: give the "
                                    "rules (--rules) too" % GLOSSARY])

    def test_the_build_stops_on_a_term_fault(self):
        assert_build_stops_on(self, TERMS_ENGLISH, {}, ["--rules", TERMS_RULES, "--glossary", GLOSSARY], TERM_FIXTURES,
                              [("valid.tr.json", None), ("term_refused.tr.json", "portHelp: term-refused (tr)")])


class TranslatorContext(unittest.TestCase):
    """The context that translators work from must describe every key of the English file."""

    def test_every_key_has_its_context(self):
        english = textrules.flatten(load(os.path.join(SOURCE, "assets", "i18n", "en.json")))
        context = load(os.path.join(TOOLS, "context.json"))
        glossary = load(os.path.join(TOOLS, "glossary.json"))
        self.assertEqual(list(context["keys"]), list(english))
        for key, entry in context["keys"].items():
            with self.subTest(key):
                self.assertEqual(entry["english"], english[key])
                self.assertIn(entry["shownAs"], context["kinds"])
                self.assertTrue(entry["where"])
                markers = sorted(set(re.findall(r"\{\d+\}", english[key]))) if isinstance(english[key], str) else []
                self.assertEqual(sorted(entry.get("arguments", {})), markers)
                for term in entry.get("glossary", []):
                    self.assertIn(term, glossary)
                if "twin" in entry:
                    other = context["keys"][entry["twin"]["key"]]
                    self.assertEqual(other["english"], entry["english"])
                    self.assertEqual(other["twin"]["key"], key)

    def test_every_key_names_the_checked_terms_its_english_holds(self):
        # The translator learns from the key's context which glossary words the check will ask for.
        english = textrules.flatten(load(os.path.join(SOURCE, "assets", "i18n", "en.json")))
        context = load(os.path.join(TOOLS, "context.json"))["keys"]
        for name, term in load(os.path.join(TOOLS, "glossary.json")).items():
            if "inEnglish" not in term:
                continue
            pattern = glossaryterms.english_pattern(term["inEnglish"])
            for key, text in english.items():
                if isinstance(text, str) and pattern.search(text) and key not in term.get("otherMeaning", {}):
                    with self.subTest(term=name, key=key):
                        self.assertIn(name, context[key].get("glossary", []))


class TableGenerator(unittest.TestCase):
    ARGUMENTS = {"pairing.pairWith": ["deviceName"],
                 "pairing.failedWithError": ["statusCode:int", "deviceName"]}

    def generate(self, english=None, arguments=None):
        with tempfile.TemporaryDirectory() as folder:
            english_path = ENGLISH
            if english is not None:
                english_path = os.path.join(folder, "en.json")
                with open(english_path, "w", encoding="utf-8") as stream:
                    json.dump(english, stream)
            arguments_path = os.path.join(folder, "arguments.json")
            with open(arguments_path, "w", encoding="utf-8") as stream:
                json.dump(self.ARGUMENTS if arguments is None else arguments, stream)
            output = os.path.join(folder, "out")
            status, problems = run_tool("generate_tables.py", "--english", english_path,
                                        "--arguments", arguments_path, "--output-dir", output,
                                        english_path, os.path.join(FIXTURES, "valid.json"))
            header = None
            if status == 0:
                with open(os.path.join(output, "TranslationTable.h"), encoding="utf-8") as stream:
                    header = stream.read()
            return status, problems, header

    def english(self):
        with open(ENGLISH, encoding="utf-8") as stream:
            return json.load(stream)

    def test_arguments_become_typed_parameters(self):
        status, problems, header = self.generate()
        self.assertEqual((status, problems), (0, []))
        self.assertIn("QString pairWith(const QString& deviceName) const", header)
        self.assertIn("QString failedWithError(qint64 statusCode, const QString& deviceName) const",
                      header)
        self.assertIn("const PairingDialog& dialog() const", header)

    def test_faults_that_stop_the_generator(self):
        keyword = self.english()
        keyword["tray"]["delete"] = "Delete"
        stray = self.english()
        stray["tray"]["quit"] = "Quit}"
        meta = self.english()
        meta["meta"] = "Plovaxen"
        cases = [
            ("C++ keyword as key", keyword, self.ARGUMENTS, "tray.delete", "not a usable C++ name"),
            ("stray brace in English", stray, self.ARGUMENTS, "tray.quit", "stray brace"),
            ("reserved root name", meta, self.ARGUMENTS, "meta", "reserved for the generated classes"),
            ("unnamed arguments", None, {"pairing.pairWith": ["deviceName"]},
             "pairing.failedWithError", "no argument names for {1}, {2}"),
            ("too few names", None, {**self.ARGUMENTS, "pairing.failedWithError": ["statusCode:int"]},
             "pairing.failedWithError", "1 argument name(s), but the English text has {1}, {2}"),
            ("names for a plain text", None, {**self.ARGUMENTS, "tray.quit": ["x"]},
             "tray.quit", "1 argument name(s), but the English text has none"),
            ("names for an unknown key", None, {**self.ARGUMENTS, "tray.hide": ["x"]},
             "tray.hide", "not a text of the English file"),
            ("keyword as argument name", None, {**self.ARGUMENTS, "pairing.pairWith": ["default"]},
             "pairing.pairWith", 'argument name "default" is not a usable identifier'),
        ]
        for name, english, arguments, key, message in cases:
            with self.subTest(name):
                status, problems, _ = self.generate(english, arguments)
                self.assertEqual(status, 1)
                self.assertTrue(any(": %s: " % key in line and message in line
                                    for line in problems), problems)


if __name__ == "__main__":
    unittest.main(verbosity=2)
