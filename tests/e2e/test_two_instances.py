"""Two whole instances on one private link find each other, each in its own desktop: in their
logs and on their media tabs; and each tells the other when it leaves, also when its display goes
away under it."""

import unittest

from support import Lan

# Multicast alone finds a peer within a second or two; mDNS and sweeps have tests of their own.
MULTICAST_ONLY = {"prefs.version": 2, "prefs.welcome_completed": True, "prefs.multicast_scan": True,
                  "prefs.mdns_scan": False, "prefs.full_net_scan": False}


class TwoInstancesTest(unittest.TestCase):
    def test_each_finds_the_other_and_their_interfaces_stay_apart(self):
        with Lan(["Alpha", "Bravo"], prefs=MULTICAST_ONLY) as lan:
            alpha, bravo = lan
            alpha.start()
            bravo.start()
            alpha.wait_for_log(f"[TCP] Discovered Bravo, {bravo.address}")
            bravo.wait_for_log(f"[TCP] Discovered Alpha, {alpha.address}")
            # The media tab lists the other, not yet paired (" *"), at its address.
            for seer, seen in ((alpha, bravo), (bravo, alpha)):
                seer.ui.find("panel", f"{seen.alias} *")
                seer.ui.find("label", seen.address)
            # Each agent sees exactly one program: its own instance's window, never the other's.
            for instance in lan:
                windows = instance.ui.find_all("frame")
                self.assertEqual([window.name for window in windows], ["Plovaxen"], instance.ui.tree())
            self.assertNotEqual(alpha.store()["prefs.fingerprint"], bravo.store()["prefs.fingerprint"])
            self.assertEqual(bravo.stop(), 0)
            alpha.wait_for_log(f"[UDP] Exit announcement from {bravo.address}")
            self.assertEqual(alpha.stop(), 0)

    # The X server ends under Bravo's window, as it does when the user logs out: Qt ends the
    # process at once, and Bravo still says that it leaves before it goes.
    def test_the_other_is_told_when_the_display_goes_away(self):
        with Lan(["Alpha", "Bravo"], prefs=MULTICAST_ONLY) as lan:
            alpha, bravo = lan
            alpha.start()
            bravo.start()
            alpha.wait_for_log(f"[TCP] Discovered Bravo, {bravo.address}")
            alpha.ui.find("panel", f"{bravo.alias} *")

            bravo.lose_display()
            announcement = "[UDP] Exit announcement to 224.0.0.192:41286 via eth0"
            bravo.wait_for_log(announcement)
            # The exit code Qt ends a process with when its X11 connection breaks.
            self.assertEqual(bravo.wait_for_exit(), 1)
            self.assertEqual([line for line in bravo.log.lines() if "[UDP] Exit announcement" in line],
                             [bravo.wait_for_log(announcement)])
            # The datagram reached Alpha, which drops Bravo at once.
            alpha.wait_for_log(f"[UDP] Exit announcement from {bravo.address}")
            alpha.ui.wait_gone("panel", f"{bravo.alias} *")
            self.assertEqual(alpha.stop(), 0)


if __name__ == "__main__":
    unittest.main()
