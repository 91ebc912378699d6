"""One whole Plovaxen under test on one host of a private network: its own store (HOME and XDG
folders), its own desktop (display, session bus, accessibility bus, sound), a fake media player
on its session bus and a fake opener on its PATH, and an agent that drives its interface."""

import json
import os
import re
import subprocess
import sys

from . import paths
from .desktop import PrivateDesktop
from .processes import Spawned
from .records import Record
from .waiting import wait_until
from .ui import Ui

WINDOW_TIMEOUT_S = 30
STOP_TIMEOUT_S = 15
# A line in which the program reports a fault of its interface: a QML warning or error (the
# engine's warnings go to the log as warnings of "Interface"), or an interface that did not load.
INTERFACE_FAULT = re.compile(r"\[(WARNING|SEVERE)\]\s*\[Interface\]")


class Instance:
    def __init__(self, network, host, folder, alias, prefs=None, language="en"):
        """Prepares instance `alias` on `host`; `prefs` (keys of the settings file, such as
        "prefs.multicast_scan") are stored before its first start."""
        self.alias = alias
        self.host = host
        self.address = network.addresses[host]
        self.folder = folder
        self._network = network
        self.home = os.path.join(folder, "home")
        runtime = os.path.join(folder, "runtime")
        for path in (self.home, runtime):
            os.makedirs(path, mode=0o700, exist_ok=True)
        self.player = Record(os.path.join(folder, "player.jsonl"))
        self.opener = Record(os.path.join(folder, "opener.jsonl"))
        self._env = {
            "PATH": f"{paths.FAKE_OPENER_DIR}:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "LANGUAGE": language,
            "PLOVAXEN_E2E_OPENER_RECORD": self.opener.path,
        }
        self._store_path = os.path.join(self._env["XDG_DATA_HOME"], "plovaxen", "shared_preferences.json")
        stored = {"prefs.alias": alias, **(prefs or {})}
        os.makedirs(os.path.dirname(self._store_path), mode=0o700, exist_ok=True)
        with open(self._store_path, "w", encoding="utf-8") as store:
            json.dump(stored, store)
        self.desktop = None
        self.log = None
        self._programs = []
        self.ui = None
        self._fake_player = None
        self._agent = None
        self._starts = 0

    def start(self, arguments=("-v",), wait_for_window=True):
        """Starts the program (on its first start also its desktop, the fake player and the
        agent); with wait_for_window, returns once its window shows in the accessibility tree.
        After stop() it starts again on the same desktop and store."""
        if self.desktop is None:
            self._start_desktop()
        self._starts += 1
        program_env = {**self.desktop.environment(), "QT_QPA_PLATFORM": "xcb",
                       "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}
        label = "program" if self._starts == 1 else f"program-{self._starts}"
        self.log = self._spawn(label, [paths.PROGRAM, *arguments], program_env)
        self._programs.append(self.log)
        if wait_for_window:
            self.ui.find("frame", timeout=WINDOW_TIMEOUT_S)

    def _start_desktop(self):
        self.desktop = PrivateDesktop(self._network, self.host, self.folder, self._env)
        env = self.desktop.environment()
        self._fake_player = self._spawn("player", [paths.PYTHON, os.path.join(paths.SUPPORT_DIR, "fake_player.py"),
                                                   "--record", self.player.path], env)
        if self._fake_player.wait_for_line("ready", WINDOW_TIMEOUT_S) is None:
            raise RuntimeError(f"the fake media player of {self.alias} did not start:\n{self._fake_player.output()}")
        agent_log_path = os.path.join(self.folder, "ui-agent.log")
        with open(agent_log_path, "w", encoding="utf-8") as agent_log:
            self._agent = subprocess.Popen(
                self._network.command(self.host, [paths.PYTHON, os.path.join(paths.SUPPORT_DIR, "ui_agent.py")]),
                env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=agent_log, text=True)
        self.ui = Ui(self._agent, self.alias, agent_log_path)

    def _spawn(self, label, argv, env):
        return Spawned(label, self._network.command(self.host, argv), env, os.path.join(self.folder, f"{label}.log"))

    def wait_for_log(self, text, timeout=20.0):
        """The first line of the program's output holding `text`; AssertionError with the whole
        output when it did not come."""
        line = self.log.wait_for_line(text, timeout)
        if line is None:
            raise AssertionError(f"{self.alias} never logged {text!r} within {timeout:g} s. Its output:\n"
                                 f"{self.log.output()}")
        return line

    def interface_faults(self):
        """Every line in which a run of the program reported a fault of its interface, after the
        name of that run's log ("program", "program-2" ...)."""
        return [f"{program.label}: {line}" for program in self._programs for line in program.lines()
                if INTERFACE_FAULT.search(line)]

    def save_screen(self):
        """Saves a picture of the instance's screen as screen.png in its folder, for a failed
        test's reader; a screen that cannot be read is noted and passed over."""
        if not self.ui:
            return
        try:
            self.ui.screenshot(os.path.join(self.folder, "screen.png"))
        except Exception as error:  # the failure being reported matters more
            print(f"No picture of {self.alias}'s screen: {error}", file=sys.stderr)

    def store(self):
        """The settings file as the program last wrote it."""
        with open(self._store_path, encoding="utf-8") as store:
            return json.load(store)

    def output_volume(self):
        """(percent, muted) of this instance's sound output."""
        return self.desktop.output_volume()

    def wait_for_output_volume(self, percent, muted=False, timeout=10.0):
        """Waits until the sound output is at `percent` and muted or not."""
        wait_until(self.output_volume, lambda volume: volume == (percent, muted), timeout,
                   f"{self.alias}'s sound output did not reach {percent} % {'muted' if muted else 'unmuted'}")

    def lose_display(self):
        """Ends the X server under the program (and under the agent, which can drive nothing
        more), as logging out does."""
        self.desktop.end_display()

    def wait_for_exit(self, timeout=STOP_TIMEOUT_S):
        """The program's exit code once it ended on its own; AssertionError with its output when
        it still runs after `timeout` seconds."""
        code = self.log.wait(timeout)
        if code is None:
            raise AssertionError(f"{self.alias} still runs after {timeout:g} s. Its output:\n{self.log.output()}")
        return code

    def stop(self):
        """Ends the program as SIGTERM does, leaving its desktop; its exit code (None when it had
        to be killed)."""
        return self.log.stop(STOP_TIMEOUT_S) if self.log else None

    def close(self):
        """Ends whatever of this instance still runs, the program first."""
        if self._agent:
            self._agent.stdin.close()
            try:
                self._agent.wait(5)
            except subprocess.TimeoutExpired:
                self._agent.kill()
                self._agent.wait()
            self._agent.stdout.close()
            self._agent = None
        self.stop()
        if self._fake_player:
            self._fake_player.stop()
        if self.desktop:
            self.desktop.close()
