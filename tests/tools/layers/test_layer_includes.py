"""The layer check of tools/layers on the source tree and on a small tree made to break it."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("PLOVAXEN_SOURCE_DIR", Path(__file__).resolve().parents[3]))
CHECKER = SOURCE / "tools" / "layers" / "check_layer_includes.py"


def run_checker(root):
    return subprocess.run([sys.executable, str(CHECKER), "--source-dir", str(root)],
                          capture_output=True, text=True, check=False)


def write(root, path, *includes):
    file = root / path
    file.parent.mkdir(parents=True, exist_ok=True)
    file.write_text("".join(f'#include "{name}"\n' for name in includes) + "int x;\n", encoding="utf-8")


class LayerIncludes(unittest.TestCase):
    def test_the_source_tree_keeps_every_direction(self):
        result = run_checker(SOURCE)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_every_wrong_direction_is_listed_with_its_place(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            write(root, "app/core/state/Store.h", "core/logging/Log.h", "i18n/AppLocale.h", "net/wire/Dto.h")
            write(root, "app/i18n/Texts.cpp", "i18n/Texts.h", "core/logging/Log.h", "core/state/Store.h")
            write(root, "app/net/server/Server.cpp", "core/state/Store.h", "ui/Window.h", "shell/AppEntry.h")
            write(root, "app/ui/Window.h", "net/server/Server.h", "shell/wiring/Wiring.h", "ui/session/Power.h")
            write(root, "app/ui/session/Power.cpp", "ui/session/Power.h", "core/logging/Log.h", "ui/Window.h",
                  "net/server/Server.h")
            write(root, "app/shell/AppEntry.cpp", "ui/session/Power.h", "net/server/Server.h", "Missing.h",
                  "ui/Window.h", "shell/interface/Entry.h")
            write(root, "app/shell/interface/Entry.cpp", "shell/AppEntry.h", "ui/Window.h", "ui/session/Power.h")
            write(root, "app/tools/Helper.h")
            write(root, "host/channel/Handler.h")
            write(root, "host/main.cpp", "channel/Handler.h", "shell/AppEntry.h", "core/time/Clock.h",
                  "core/state/Store.h", "shell/StartUp.h", "net/server/Server.h", "ui/Window.h",
                  "core/media/MediaFileContent.h", "core/media/MediaPaths.h")

            result = run_checker(root)

        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.splitlines(), [
            "app/core/state/Store.h:3: core may not include net/wire/Dto.h (core sees i18n)",
            "app/i18n/Texts.cpp:3: i18n may not include core/state/Store.h (i18n sees core/logging)",
            "app/net/server/Server.cpp:2: net may not include ui/Window.h (net sees core, i18n)",
            "app/net/server/Server.cpp:3: net may not include shell/AppEntry.h (net sees core, i18n)",
            "app/shell/AppEntry.cpp:3: Missing.h is neither beside the file nor below a layer of app/",
            "app/shell/AppEntry.cpp:4: shell may not include ui/Window.h (shell sees core, i18n, net, ui/session)",
            "app/shell/AppEntry.cpp:5: shell may not include shell/interface/Entry.h "
            "(shell sees core, i18n, net, ui/session)",
            "app/tools: a folder of app/ that is no layer; name it in ALLOWED",
            "app/ui/Window.h:2: ui may not include shell/wiring/Wiring.h (ui sees core, i18n, net, ui/session)",
            "app/ui/session/Power.cpp:3: ui/session may not include ui/Window.h (ui/session sees core, i18n)",
            "app/ui/session/Power.cpp:4: ui/session may not include net/server/Server.h (ui/session sees core, i18n)",
            "host/main.cpp:4: host may not include core/state/Store.h "
            "(host sees shell/AppEntry.h, shell/interface/InterfaceEntry.h, core/channel, core/logging, core/time, "
            "core/media/MediaFileContent.h)",
            "host/main.cpp:5: host may not include shell/StartUp.h "
            "(host sees shell/AppEntry.h, shell/interface/InterfaceEntry.h, core/channel, core/logging, core/time, "
            "core/media/MediaFileContent.h)",
            "host/main.cpp:6: host may not include net/server/Server.h "
            "(host sees shell/AppEntry.h, shell/interface/InterfaceEntry.h, core/channel, core/logging, core/time, "
            "core/media/MediaFileContent.h)",
            "host/main.cpp:7: host may not include ui/Window.h "
            "(host sees shell/AppEntry.h, shell/interface/InterfaceEntry.h, core/channel, core/logging, core/time, "
            "core/media/MediaFileContent.h)",
            "host/main.cpp:9: host may not include core/media/MediaPaths.h "
            "(host sees shell/AppEntry.h, shell/interface/InterfaceEntry.h, core/channel, core/logging, core/time, "
            "core/media/MediaFileContent.h)",
        ])


if __name__ == "__main__":
    unittest.main()
