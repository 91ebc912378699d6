"""The program as a desktop sees it: the about page shows the version it was built with, and its
window carries the application's icon and the class of its desktop file, by which task bars,
Alt+Tab and docks show it."""

import json
import os
import re
import subprocess
import unittest

from support import Lan
from support.paths import SOURCE_DIR

WIDE_AND_WELCOMED = {"prefs.version": 2, "prefs.welcome_completed": True,
                     "prefs.window_dimensions": json.dumps({"x": 40, "y": 40, "width": 820, "height": 680})}


def project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as lists:
        return re.search(r"project\(Plovaxen VERSION ([0-9.]+)", lists.read()).group(1)


class DesktopIdentityTest(unittest.TestCase):
    def test_about_shows_the_version_and_the_window_carries_icon_and_class(self):
        with Lan(["Alpha"], prefs=WIDE_AND_WELCOMED) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.click("push button", "About")
            alpha.ui.find("label", f"Version: {project_version()}")

            # What the X server holds for the window: the class, and the icon at 256 pixels
            # (its first two numbers are the width and height).
            def xprop(*arguments):
                done = subprocess.run(lan.network.command(alpha.host, ["xprop", "-name", "Plovaxen", "-notype",
                                                                       *arguments]),
                                      env=alpha.desktop.environment(), capture_output=True, text=True, timeout=20,
                                      check=False)
                self.assertEqual(done.returncode, 0, done.stderr)
                return done.stdout

            self.assertIn('WM_CLASS = "plovaxen", "plovaxen"', xprop("WM_CLASS"))
            self.assertIn("_NET_WM_ICON = 256, 256",
                          xprop("-len", "16", "-f", "_NET_WM_ICON", "32c", " = $0, $1\n", "_NET_WM_ICON"))
            self.assertEqual(alpha.stop(), 0)


if __name__ == "__main__":
    unittest.main()
