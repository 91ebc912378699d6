"""One whole instance under the harness: its window shows in the accessibility tree."""

import unittest

from support import Lan


class SmokeTest(unittest.TestCase):
    def test_window_shows_the_product(self):
        with Lan(["Alpha"]) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.find("frame", "Plovaxen")
            alpha.ui.find("heading", "Plovaxen")
            print(alpha.ui.tree())
            self.assertEqual(alpha.stop(), 0)


if __name__ == "__main__":
    unittest.main()
