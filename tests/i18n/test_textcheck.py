#!/usr/bin/env python3
"""Feeds the text-file checker and the table generator broken files and expects each fault to be
reported as "file: key: problem" with a failing exit status."""

import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("PLOVAXEN_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
TOOLS = os.path.join(SOURCE, "tools", "i18n")
FIXTURES = os.path.join(HERE, "fixtures")
ENGLISH = os.path.join(FIXTURES, "en.json")


def run_tool(script, *arguments):
    result = subprocess.run([sys.executable, os.path.join(TOOLS, script), *arguments],
                            capture_output=True, text=True)
    problems = [line for line in result.stderr.splitlines() if not line.endswith("text files")]
    return result.returncode, problems


def check(*files):
    return run_tool("textcheck.py", "--english", ENGLISH, *files)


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

    def test_the_application_text_files_pass(self):
        english = os.path.join(SOURCE, "assets", "i18n", "en.json")
        files = sorted(glob.glob(os.path.join(SOURCE, "assets", "i18n", "*.json")))
        status, problems = run_tool("textcheck.py", "--english", english, *files)
        self.assertEqual((status, problems), (0, []))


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
