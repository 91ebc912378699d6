"""The program's job from end to end, through the interfaces of two whole instances: Alpha finds
Bravo, pairs with it once Bravo's user approves, and controls Bravo's media; both histories keep
what was sent and received, and Alpha repeats a command from its history and clears it. Then the
ways pairing ends badly: a declined request, a device the other side no longer knows, and a
requester that quits while the other side's pairing page is open."""

import json
import time
import unittest

from support import Lan

# Both installations have been through the welcome; the window is wide enough for the side
# panel's tabs. Multicast finds the peer within a second or two.
PREFS = {
    "prefs.version": 2,
    "prefs.welcome_completed": True,
    "prefs.window_dimensions": json.dumps({"x": 40, "y": 40, "width": 900, "height": 720}),
    "prefs.multicast_scan": True,
    "prefs.mdns_scan": False,
    "prefs.full_net_scan": False,
}
URL = "https://example.org/watch?v=journey"
# What the play/pause button reads: the action the player's known state leads to.
PLAY_PAUSE_LABELS = ("Play", "Pause", "Play / Pause")


def wait_until(what, probe, timeout=10.0, shown=None):
    """probe()'s first true value within `timeout` seconds; AssertionError naming `what`, with
    the tree of `shown` (an instance's Ui) when given."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            tree = f"\nVisible tree:\n{shown.tree()}" if shown else ""
            raise AssertionError(f"{what} did not happen within {timeout:g} s{tree}")
        time.sleep(0.1)


def received(record, member):
    """How many `member` commands the fake player recorded."""
    return sum(1 for call in record.entries() if call["member"] == member)


def start_both(lan):
    alpha, bravo = lan
    alpha.start()
    bravo.start()
    alpha.wait_for_log(f"[TCP] Discovered Bravo, {bravo.address}")
    return alpha, bravo


def ask_to_pair(alpha):
    """Presses Bravo's card on Alpha's media tab (unpaired: its name ends in " *") and sends the
    request the sheet asks about."""
    alpha.ui.click("push button", "Media")
    alpha.ui.click(None, "Bravo *", timeout=20)
    alpha.ui.find("heading", "Pair with Bravo?")
    alpha.ui.click("push button", "Send Pairing Request")
    alpha.ui.wait_gone("push button", "Send Pairing Request")


def approve_on_bravo(alpha, bravo):
    bravo.ui.find("heading", "Pair with this device?", timeout=20)
    bravo.ui.find(None, "Alpha")
    bravo.ui.click("push button", "Approve")
    bravo.ui.wait_gone("push button", "Approve")
    # Alpha's card loses its star once paired.
    alpha.ui.find(None, "Bravo", timeout=20)
    alpha.ui.wait_gone(None, "Bravo *")


def paired_devices(instance):
    """The paired devices in the instance's settings file, as stored."""
    return instance.store().get("prefs.devices", [])


def press_play_pause(ui):
    for label in PLAY_PAUSE_LABELS:
        if ui.exists("push button", label):
            return ui.click("push button", label)
    ui.find("push button", PLAY_PAUSE_LABELS[-1])  # fails with the tree


def history_rows(ui):
    """(title, subtitle) of the history's rows."""
    return [(row.name, row.description) for row in ui.find_all("list item")]


class JourneyTest(unittest.TestCase):
    def test_pair_control_repeat_and_clear(self):
        with Lan(["Alpha", "Bravo"], prefs=PREFS) as lan:
            alpha, bravo = start_both(lan)

            # Pairing: asked on Alpha, approved on Bravo.
            ask_to_pair(alpha)
            approve_on_bravo(alpha, bravo)

            # The remote control: play/pause, volume up and an address to open.
            alpha.ui.click(None, "Bravo")
            alpha.ui.find("push button", "Volume up")
            press_play_pause(alpha.ui)
            bravo.player.wait_for(lambda call: call["member"] == "PlayPause")
            volume_before = bravo.output_volume()
            alpha.ui.click("push button", "Volume up")
            wait_until("Bravo's volume going up", lambda: bravo.output_volume()[0] > volume_before[0])
            # What was sent shows at the top, clear of the sheet's buttons.
            notice = alpha.ui.find("alert", "Volume up command sent to Bravo")
            self.assertLess(notice.extents[1], 200, notice)
            alpha.ui.click("push button", "Open URL")
            alpha.ui.click("text", "https://")
            alpha.ui.press_key("ctrl+a")
            alpha.ui.type_text(URL)
            alpha.ui.click("push button", "OK")
            bravo.opener.wait_for(lambda args: args == [URL])
            alpha.ui.find("alert", "Opened example.org/watch?v=journey on Bravo")
            alpha.ui.press_key("Escape")
            alpha.ui.wait_gone("push button", "Volume up")

            # Both histories: sent (↑) on Alpha, received (↓) on Bravo.
            for instance, peer, arrow in ((alpha, "Bravo", "↑"), (bravo, "Alpha", "↓")):
                instance.ui.click("push button", "History")
                # The peer's filter chip, and a row for each command.
                instance.ui.find("push button", peer)
                rows = wait_until(f"{instance.alias}'s history listing three commands",
                                  lambda: len(history_rows(instance.ui)) >= 3 and history_rows(instance.ui),
                                  shown=instance.ui)
                titles = sorted(title for title, _ in rows)
                self.assertEqual(len(rows), 3, rows)
                self.assertIn("Volume up", titles)
                self.assertIn("Open URL", titles)
                self.assertTrue(any(title in PLAY_PAUSE_LABELS for title in titles), titles)
                self.assertTrue(all(arrow in subtitle for _, subtitle in rows), rows)

            # Repeating play/pause from Alpha's history: Bravo's player gets it again.
            play_pause_rows = [i for i, row in enumerate(alpha.ui.find_all("list item"))
                               if row.name in PLAY_PAUSE_LABELS]
            self.assertTrue(play_pause_rows, alpha.ui.tree())
            alpha.ui.click("push button", "Menu", index=play_pause_rows[0])
            alpha.ui.click("menu item", "Repeat")
            wait_until("Bravo's player receiving play/pause again",
                       lambda: received(bravo.player, "PlayPause") >= 2)

            # Clearing Alpha's history for Bravo, confirmed.
            alpha.ui.click("push button", "Bravo")
            alpha.ui.find("push button", "Bravo", states=["checked"])
            alpha.ui.click("push button", "Clear")
            alpha.ui.find("heading", "Clear history for Bravo?")
            alpha.ui.click("push button", "OK")
            alpha.ui.find("alert", "History cleared for Bravo")
            alpha.ui.find("label", "Start using Plovaxen!")
            self.assertEqual(history_rows(alpha.ui), [])

            self.assertEqual(alpha.stop(), 0)
            self.assertEqual(bravo.stop(), 0)


class RefusalTest(unittest.TestCase):
    def test_declined_then_removed_on_the_other_side(self):
        with Lan(["Alpha", "Bravo"], prefs=PREFS) as lan:
            alpha, bravo = start_both(lan)

            # Declined on Bravo: Alpha says so and stays unpaired.
            ask_to_pair(alpha)
            bravo.ui.click("push button", "Decline", timeout=20)
            alpha.ui.find("alert", "Bravo: Pairing request declined", timeout=10)
            alpha.ui.find(None, "Bravo *")
            alpha.ui.click("push button", "Devices")
            alpha.ui.find(None, "No paired devices")

            # Paired at the second try, then Bravo deletes Alpha from its paired devices. (The
            # error toast lies over the bottom sheet's button until it goes.)
            alpha.ui.wait_gone("alert")
            ask_to_pair(alpha)
            approve_on_bravo(alpha, bravo)
            bravo.ui.click("push button", "Devices")
            bravo.ui.click("push button", "Delete")
            bravo.ui.find("heading", "Delete Alpha?")
            bravo.ui.click("push button", "OK")
            bravo.ui.find(None, "No paired devices")

            # Alpha still thinks it is paired: its command is answered 401 and it says so.
            volume = bravo.output_volume()
            alpha.ui.click(None, "Bravo")
            alpha.ui.click("push button", "Volume up")
            alpha.ui.find("alert", "Bravo: Devices are not paired", timeout=10)
            alpha.ui.wait_gone("push button", "Volume up")
            bravo.wait_for_log(f"Rejected /MEDIA:volume-up from {alpha.address}: unpaired")
            self.assertEqual(bravo.output_volume(), volume)

            self.assertEqual(alpha.stop(), 0)
            self.assertEqual(bravo.stop(), 0)


class WithdrawnRequestTest(unittest.TestCase):
    def test_requester_quits_while_the_page_is_open(self):
        with Lan(["Alpha", "Bravo"], prefs=PREFS) as lan:
            alpha, bravo = start_both(lan)

            # Alpha quits while Bravo's pairing page asks about it: Bravo notices that the
            # request's connection closed, the page goes by itself and says why, and neither side
            # stores anything.
            ask_to_pair(alpha)
            bravo.ui.find("heading", "Pair with this device?", timeout=20)
            self.assertEqual(alpha.stop(), 0)
            bravo.ui.find("alert", "Alpha: Pairing request withdrawn", timeout=10)
            bravo.ui.wait_gone("push button", "Approve")
            bravo.wait_for_log(f"[TCP] Pairing request withdrawn by Alpha, {alpha.address}")
            self.assertEqual(paired_devices(bravo), [])
            self.assertEqual(paired_devices(alpha), [])

            # Restarted, Alpha asks again: the request reaches Bravo's page, which is free again.
            alpha.start()
            alpha.wait_for_log(f"[TCP] Discovered Bravo, {bravo.address}")
            ask_to_pair(alpha)
            approve_on_bravo(alpha, bravo)
            self.assertEqual(len(paired_devices(bravo)), 1)
            self.assertEqual(len(paired_devices(alpha)), 1)

            self.assertEqual(alpha.stop(), 0)
            self.assertEqual(bravo.stop(), 0)


if __name__ == "__main__":
    unittest.main()
