"""One whole instance under the harness, used as a person would: every home tab is reached by
its name, in the wide window's side panel and in the narrow window's bottom bar, app bar and
drawer."""

import json
import unittest

from support import Lan

TABS = ["Media", "History", "Devices", "Settings", "About"]


def window(width, height):
    """Settings that open the window at this size (the home page lays itself out by width)."""
    bounds = {"x": 40, "y": 40, "width": width, "height": height}
    return {"prefs.version": 2, "prefs.welcome_completed": True, "prefs.window_dimensions": json.dumps(bounds)}


class SmokeTest(unittest.TestCase):
    def test_side_panel_reaches_every_tab(self):
        with Lan(["Alpha"], prefs=window(820, 680)) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.find("push button", "Media", states=["selected"])
            for tab in TABS[1:] + TABS[:1]:
                alpha.ui.click("push button", tab)
                alpha.ui.find("push button", tab, states=["selected"])
                others = [node.name for node in alpha.ui.find_all("push button", states=["selected"])]
                self.assertEqual(others, [tab], alpha.ui.tree())
            self.assertEqual(alpha.stop(), 0)

    def test_narrow_window_reaches_every_tab(self):
        with Lan(["Alpha"], prefs=window(480, 700)) as lan:
            alpha = lan[0]
            alpha.start()
            # The bottom bar switches the three first tabs; the app bar's title follows.
            for tab in ["History", "Devices", "Media"]:
                alpha.ui.click("push button", tab)
                alpha.ui.find("heading", tab)
            # Settings opens as a page of its own from the app bar, About from the drawer; Escape
            # goes back.
            alpha.ui.click("push button", "Settings")
            alpha.ui.find("heading", "Settings")
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("heading", "Settings")
            alpha.ui.click("push button", "Menu")
            alpha.ui.click("push button", "About")
            # The about page's own bar has no title; its links show it is there.
            alpha.ui.find("push button", "Licenses")
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("push button", "Licenses")
            alpha.ui.find("heading", "Media")
            self.assertEqual(alpha.stop(), 0)


if __name__ == "__main__":
    unittest.main()
