"""One whole instance under the harness, used as a person would: the first start's welcome
slides lead to the home page, and every home tab is reached by its name, in the wide window's
side panel and in the narrow window's app bar, drawer and bottom bar. And what a screen reader
reads after each change: the settings' switches as checked check boxes, the theme's modes as a
radio group with the current one checked, the stored language as the checked and selected radio
row, the history newest first."""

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
SWITCHES = ["Save to history", "Hide unpaired devices", "Block pairing requests", "Autostart on system startup",
            "Keep running in the background"]
THEME_MODES = ["Light", "System", "Dark"]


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
            # Settings opens as a page of its own from the app bar; Escape goes back.
            alpha.ui.click("push button", "Settings")
            alpha.ui.find("heading", "Settings")
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("heading", "Settings")
            # The drawer reaches every tab (its rows are drawn over the bottom bar's) and closes.
            for tab in ["History", "Devices", "Media"]:
                alpha.ui.click("push button", "Menu")
                alpha.ui.click("push button", tab)
                alpha.ui.wait_gone("push button", "About")
                alpha.ui.find("heading", tab)
            # About opens as a page from the drawer; Escape goes back.
            alpha.ui.click("push button", "Menu")
            alpha.ui.click("push button", "About")
            alpha.ui.find("push button", "Licenses")
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("push button", "Licenses")
            # The bottom bar switches the three first tabs; the app bar's title follows.
            for tab in ["History", "Devices", "Media"]:
                alpha.ui.click("push button", tab)
                alpha.ui.find("heading", tab)
            self.assertEqual(alpha.stop(), 0)


class ScreenReaderTest(unittest.TestCase):
    def checked(self, ui, role, *also):
        """The names of the showing nodes of `role` that are checked (and in the states `also`)."""
        return [node.name for node in ui.find_all(role, states=["checked", *also])]

    def test_switches_theme_and_language_read_as_they_are(self):
        with Lan(["Alpha"], prefs={**WELCOMED, **window(900, 760)}) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.click("push button", "Settings")

            # Each switch row is a check box, checked as its setting is, before and after a press.
            for name in SWITCHES:
                was = "checked" in alpha.ui.scroll_to("check box", name).states
                for expected in (not was, was):
                    alpha.ui.click("check box", name)
                    if expected:
                        alpha.ui.find("check box", name, states=["checked"])
                    else:
                        alpha.ui.wait_gone("check box", name, states=["checked"])

            # The theme's modes are radio buttons, the current mode the one checked.
            alpha.ui.scroll_to("radio button", "Dark")
            self.assertEqual([node.name for node in alpha.ui.find_all("radio button") if node.name in THEME_MODES],
                             THEME_MODES, alpha.ui.tree())
            self.assertEqual(self.checked(alpha.ui, "radio button"), ["System"], alpha.ui.tree())
            for mode in ("Dark", "System"):
                alpha.ui.click("radio button", mode)
                alpha.ui.find("radio button", mode, states=["checked"])
                self.assertEqual(self.checked(alpha.ui, "radio button"), [mode], alpha.ui.tree())
            self.assertFalse(alpha.ui.exists("check box", "Dark"), alpha.ui.tree())

            # The language dialog: the stored choice ("System" at first) is the checked, selected row
            # (its rows are the selectable radio buttons; the theme's stay beneath it).
            for stored, other in (("System", "English"), ("English", "System")):
                alpha.ui.click("list item", "Language")
                alpha.ui.find("radio button", stored, states=["checked", "selected"])
                self.assertEqual(self.checked(alpha.ui, "radio button", "selectable"), [stored], alpha.ui.tree())
                self.assertEqual([node.name for node in alpha.ui.find_all("radio button", states=["selected"])],
                                 [stored])
                if stored == "System":
                    alpha.ui.click("radio button", other)
                else:
                    alpha.ui.press_key("Escape")
                alpha.ui.wait_gone("radio button", other, states=["selectable"])
            self.assertEqual(alpha.stop(), 0)

    def test_history_reads_newest_first(self):
        with Lan(["Alpha"], prefs={**WELCOMED, **window(900, 760)}) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.click("panel", "This Device")
            alpha.ui.click("push button", "Next")
            alpha.player.wait_for(lambda call: call["member"] == "Next")
            alpha.ui.click("push button", "Volume up")
            alpha.wait_for_output_volume(55)
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("push button", "Volume up")

            alpha.ui.click("push button", "History")
            alpha.ui.find("list item", "Next")
            self.assertEqual(self.rows(alpha.ui), ["Volume up", "Next"])
            # Repeating the older command adds a row at the top while the list shows.
            alpha.ui.click("push button", "Menu", index=1)
            alpha.ui.click("menu item", "Repeat")
            alpha.ui.find("list item", "Next", index=1)
            self.assertEqual(self.rows(alpha.ui), ["Next", "Volume up", "Next"])
            self.assertEqual(alpha.stop(), 0)

    @staticmethod
    def rows(ui):
        """The history's rows in the order a screen reader reads them."""
        return [node.name for node in ui.find_all("list item")]


if __name__ == "__main__":
    unittest.main()
