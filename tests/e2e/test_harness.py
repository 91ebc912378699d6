"""The harness itself: a test fails when a program it started reports a fault of its interface
(a QML warning or error), and not for the other lines a program logs. Stand-ins print the lines
in place of the program."""

import os
import shutil
import tempfile
import unittest
from unittest import mock

from support import InterfaceFault, Lan, paths

# Each instance's stand-in prints the lines.txt of its own folder.
STAND_IN = """#!/bin/sh
cat "$HOME/../lines.txt"
echo "ready"
exec sleep 600
"""

FAULTS = [
    "2026-12-17 05:17:27.682423 [WARNING] [Interface] qrc:/qt/qml/Plovaxen/Screens/HistoryPage.qml:12:5: "
    "TypeError: Cannot read property 'title' of null",
    "2026-12-17 05:17:27.682    [SEVERE] [Interface] The interface did not load",
]
HARMLESS = [
    "2026-12-17 05:17:27.682423 [WARNING] [Network] [TCP] Request to 10.231.7.2 failed",
    "2026-12-17 05:17:27.682    [INFO] [Interface] The window shows",
]


class InterfaceFaultTest(unittest.TestCase):
    def test_only_faults_of_the_interface_fail_the_test(self):
        with tempfile.TemporaryDirectory(prefix="plovaxen-stand-in-") as folder:
            program = os.path.join(folder, "plovaxen")
            with open(program, "w", encoding="utf-8") as script:
                script.write(STAND_IN)
            os.chmod(program, 0o755)
            lan = Lan(["Alpha", "Bravo"])
            try:
                with self.assertRaises(InterfaceFault) as raised, mock.patch.object(paths, "PROGRAM", program), lan:
                    for instance, lines in zip(lan, (HARMLESS, FAULTS)):
                        with open(os.path.join(instance.folder, "lines.txt"), "w", encoding="utf-8") as text:
                            text.write("\n".join(lines) + "\n")
                        instance.start(wait_for_window=False)
                        instance.wait_for_log("ready")
            finally:
                # The failure this test wants keeps the instances' folders like any other.
                if lan.folder:
                    shutil.rmtree(lan.folder, ignore_errors=True)
            reported = str(raised.exception)
            for line in FAULTS:
                self.assertIn(f"Bravo program: {line}", reported)
            for line in HARMLESS:
                self.assertNotIn(line, reported)


if __name__ == "__main__":
    unittest.main()
