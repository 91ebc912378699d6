"""cmake --install into a staging folder, as a packager does (DESTDIR), then the staged tree
checked the way a desktop and the system's loader see it, and the staged program run from there
without a display, in a network namespace of its own: it starts and serves its info route on
127.0.0.1."""

import json
import os
import signal
import ssl
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
from pathlib import Path

BUILD = Path(os.environ.get("PLOVAXEN_BUILD_DIR", "build"))
CMAKE = os.environ.get("PLOVAXEN_CMAKE", "cmake")
BINDIR = os.environ.get("PLOVAXEN_BINDIR", "/usr/local/bin")
LIBDIR = os.environ.get("PLOVAXEN_LIBDIR", "/usr/local/lib/plovaxen")
DATADIR = os.environ.get("PLOVAXEN_DATADIR", "/usr/local/share")
# What the program links (and a process without a display maps), and what it loads beside the host
# library only when it has a display.
LIBRARIES = sorted(["libplovaxen-core.so", "libplovaxen-net.so", "libplovaxen-ui-session.so", "libplovaxen-shell.so",
                    "libplovaxen-host.so"])
DISPLAY_LIBRARIES = sorted(["libplovaxen-ui.so", "libplovaxen-shell-interface.so", "libplovaxen-window.so"])
INFO_URL = "https://127.0.0.1:41286/velmor/remote/info"


def staged(stage, path):
    return Path(str(stage) + path)


def png_size(path):
    with open(path, "rb") as image:
        header = image.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", header[16:24])


def desktop_entry(path):
    entry = {}
    group = None
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if line.startswith("["):
            group = line.strip("[]")
        elif "=" in line and group == "Desktop Entry":
            key, value = line.split("=", 1)
            entry[key] = value
    return entry


def serve_check(program, home):
    """Inside a fresh network namespace: brings up the loopback, starts the program with a store
    of its own and no desktop, asks its info route, and prints what it found as JSON."""
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    env = {
        "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_RUNTIME_DIR": home,
        "LANG": "C.UTF-8",
        # No system bus: its avahi-daemon would announce the program on the real network.
        "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=/nonexistent/plovaxen-install-test",
    }
    result = {"info": None, "libraries": [], "exit": None}
    with subprocess.Popen([program, "-v"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT) as process:
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and process.poll() is None:
            try:
                with urllib.request.urlopen(INFO_URL, context=context, timeout=2) as reply:
                    result["info"] = json.loads(reply.read())
                break
            except OSError:
                time.sleep(0.2)
        with open(f"/proc/{process.pid}/maps", encoding="utf-8") as maps:
            result["libraries"] = sorted({line.split()[-1] for line in maps if "libplovaxen" in line})
        process.send_signal(signal.SIGTERM)
        try:
            output, _ = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
        result["exit"] = process.returncode
        result["output"] = output.decode("utf-8", "replace")
    print(json.dumps(result))


class StagedInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="plovaxen-install-")
        cls.stage = Path(cls.folder.name) / "stage"
        done = subprocess.run([CMAKE, "--install", str(BUILD)], env={**os.environ, "DESTDIR": str(cls.stage)},
                              capture_output=True, text=True, check=False)
        if done.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{done.stdout}\n{done.stderr}")
        cls.program = staged(cls.stage, BINDIR + "/plovaxen")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_desktop_finds_the_entry_and_its_icons(self):
        entry_path = staged(self.stage, DATADIR + "/applications/plovaxen.desktop")
        entry = desktop_entry(entry_path)
        self.assertEqual(entry["Name"], "Plovaxen")
        self.assertEqual(entry["Exec"], f'"{BINDIR}/plovaxen"')
        self.assertEqual(entry["TryExec"], f"{BINDIR}/plovaxen")
        self.assertEqual(entry["Icon"], "plovaxen")
        self.assertEqual(entry["StartupWMClass"], "plovaxen")
        validate = subprocess.run(["desktop-file-validate", str(entry_path)], capture_output=True, text=True,
                                  check=False)
        self.assertEqual(validate.returncode, 0, validate.stdout + validate.stderr)
        self.assertEqual(validate.stdout, "")

        icons = staged(self.stage, DATADIR + "/icons/hicolor")
        for size in (256, 512):
            self.assertEqual(png_size(icons / f"{size}x{size}" / "apps" / "plovaxen.png"), (size, size))
        self.assertIn(b"<svg", (icons / "scalable" / "apps" / "plovaxen.svg").read_bytes()[:200])

    def test_the_loader_resolves_every_library_inside_the_stage(self):
        self.assertTrue(os.access(self.program, os.X_OK))
        for library in LIBRARIES + DISPLAY_LIBRARIES:
            self.assertTrue(staged(self.stage, LIBDIR + "/" + library).is_file(), library)
        env = {key: value for key, value in os.environ.items() if key != "LD_LIBRARY_PATH"}
        # The program, and the window module the host loads from its own folder.
        for binary, expected in ((self.program, LIBRARIES),
                                 (staged(self.stage, LIBDIR + "/libplovaxen-window.so"),
                                  [name for name in LIBRARIES + DISPLAY_LIBRARIES if name != "libplovaxen-window.so"])):
            ldd = subprocess.run(["ldd", str(binary)], capture_output=True, text=True, env=env, check=True)
            self.assertNotIn("not found", ldd.stdout, binary)
            resolved = {line.split()[0]: line.split()[2] for line in ldd.stdout.splitlines() if "libplovaxen" in line}
            self.assertEqual(sorted(resolved), sorted(expected), binary)
            for library, path in resolved.items():
                self.assertEqual(os.path.realpath(path), os.path.realpath(staged(self.stage, LIBDIR + "/" + library)))

    def test_the_staged_program_starts_and_serves(self):
        if os.geteuid() != 0:
            self.skipTest("a network namespace of its own needs root")
        home = Path(self.folder.name) / "home"
        home.mkdir(mode=0o700)
        run = subprocess.run(["unshare", "--net", sys.executable, __file__, "--serve-check", str(self.program), str(home)],
                             capture_output=True, text=True, timeout=150, check=False)
        if run.returncode != 0:
            if "unshare" in run.stderr and not run.stdout:
                self.skipTest(f"no network namespace: {run.stderr.strip()}")
            self.fail(f"the check inside the namespace failed:\n{run.stdout}\n{run.stderr}")
        result = json.loads(run.stdout.splitlines()[-1])
        self.assertIsNotNone(result["info"], result["output"])
        self.assertRegex(result["info"]["fingerprint"], "^[0-9a-f]{40}$")
        self.assertEqual(result["exit"], 0, result["output"])
        self.assertEqual(sorted(os.path.basename(path) for path in result["libraries"]), LIBRARIES)
        for path in result["libraries"]:
            self.assertTrue(path.startswith(str(self.stage) + "/"), path)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--serve-check":
        serve_check(sys.argv[2], sys.argv[3])
    else:
        unittest.main()
