"""The remote control of this device, used through the interface, reaches this desktop's media
player, sound output and URL opener (the stand-ins the harness puts there)."""

import json
import unittest

from support import Lan

WIDE_AND_WELCOMED = {"prefs.version": 2, "prefs.welcome_completed": True,
                     "prefs.window_dimensions": json.dumps({"x": 40, "y": 40, "width": 820, "height": 680})}
PLAYER = "org.mpris.MediaPlayer2.Player"


class LocalMediaTest(unittest.TestCase):
    def test_this_device_controls_the_player_sound_and_opener(self):
        with Lan(["Alpha"], prefs=WIDE_AND_WELCOMED) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.click("panel", "This Device")
            alpha.ui.find("dialog", "This Device")

            # The player starts paused: the button offers Play, and then Pause.
            alpha.ui.click("push button", "Play")
            alpha.player.wait_for(lambda call: (call["interface"], call["member"], call["args"])
                                  == (PLAYER, "PlayPause", []))
            alpha.ui.find("push button", "Pause")
            alpha.ui.click("push button", "Next")
            alpha.player.wait_for(lambda call: call["member"] == "Next")

            alpha.ui.click("push button", "Volume up")
            alpha.wait_for_output_volume(55)
            alpha.ui.click("push button", "Mute")
            alpha.wait_for_output_volume(55, muted=True)

            url = "https://example.org/watch?v=Müller"
            alpha.ui.click("push button", "Open URL")
            alpha.ui.find("dialog", "Open URL")
            alpha.ui.click("text")
            alpha.ui.press_key("ctrl+a")
            alpha.ui.type_text(url)
            alpha.ui.click("push button", "OK")
            alpha.opener.wait_for(lambda arguments: arguments == ["https://example.org/watch?v=M%C3%BCller"])
            self.assertEqual(alpha.stop(), 0)

    def test_a_command_just_made_is_stored_when_the_display_goes_away(self):
        with Lan(["Alpha"], prefs=WIDE_AND_WELCOMED) as lan:
            alpha = lan[0]
            alpha.start()
            alpha.ui.click("panel", "This Device")
            alpha.ui.click("push button", "Play")
            alpha.player.wait_for(lambda call: call["member"] == "PlayPause")
            # At once: the history stores a command 250 ms after it, with the commands that follow.
            alpha.lose_display()
            self.assertEqual(alpha.wait_for_exit(), 1)
            history = [json.loads(entry) for entry in alpha.store().get("prefs.history", [])]
            self.assertEqual([entry["command"] for entry in history], ["playPause"])


if __name__ == "__main__":
    unittest.main()
