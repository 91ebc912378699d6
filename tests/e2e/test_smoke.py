"""One whole instance under the harness, used as a person would: the first start's welcome
slides lead to the home page, and every home tab is reached by its name, in the wide window's
side panel and in the narrow window's bottom bar, app bar and drawer."""

import json
import unittest

from support import Lan

TABS = ["Media", "History", "Devices", "Settings", "About"]
SLIDES = ["Send media controls", "Pair trusted devices", "Keep track of actions"]


def window(width, height):
    """Settings that open the window at this size (the home page lays itself out by width)."""
    bounds = {"x": 40, "y": 40, "width": width, "height": height}
    return {"prefs.window_dimensions": json.dumps(bounds)}


# An installation that has been through the welcome before.
WELCOMED = {"prefs.version": 2, "prefs.welcome_completed": True}


class WideWindowTest(unittest.TestCase):
    def test_welcome_leads_home_and_the_side_panel_reaches_every_tab(self):
        with Lan(["Alpha"], prefs=window(820, 680)) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.find("heading", "Remote media control for your PC or Mac")
            for slide in SLIDES[:-1]:
                alpha.ui.find("filler", slide)
                alpha.ui.click("push button", "Next")
            alpha.ui.find("filler", SLIDES[-1])
            alpha.ui.click("push button", "Get started")
            alpha.ui.wait_gone("combo box", "Language")

            alpha.ui.find("push button", "Media", states=["selected"])
            for tab in TABS[1:] + TABS[:1]:
                alpha.ui.click("push button", tab)
                alpha.ui.find("push button", tab, states=["selected"])
                others = [node.name for node in alpha.ui.find_all("push button", states=["selected"])]
                self.assertEqual(others, [tab], alpha.ui.tree())
            self.assertEqual(alpha.stop(), 0)

            # Once finished, the welcome does not come back.
            alpha.start()
            alpha.ui.find("push button", "Media", states=["selected"])
            self.assertFalse(alpha.ui.exists("push button", "Next"), alpha.ui.tree())
            self.assertEqual(alpha.stop(), 0)


class NarrowWindowTest(unittest.TestCase):
    def test_narrow_window_reaches_every_tab(self):
        with Lan(["Alpha"], prefs={**WELCOMED, **window(480, 700)}) as lan:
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
            alpha.ui.find("push button", "Licenses")
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("push button", "Licenses")
            alpha.ui.find("heading", "Media")
            self.assertEqual(alpha.stop(), 0)


if __name__ == "__main__":
    unittest.main()
