#!/usr/bin/python3
"""Runs end-to-end test modules of this folder for CTest:

    run_e2e.py test_smoke [test_pairing ...]

Exits 77 (CTest's "skipped") where private networks cannot be made here, 1 when a test failed
or what the harness needs is missing, else 0."""

import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from support import network, paths  # noqa: E402

SKIPPED = 77
# The Debian packages behind what the harness imports and runs.
NEEDED_MODULES = {"pyatspi": "python3-pyatspi", "dbus": "python3-dbus", "gi": "python3-gi", "Xlib": "python3-xlib"}
NEEDED_PROGRAMS = {"Xvfb": "xvfb", "dbus-daemon": "dbus-daemon", "xdotool": "xdotool", "pulseaudio": "pulseaudio",
                   "pactl": "pulseaudio-utils"}
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def missing_needs():
    missing = [f"the Python module {module} ({package})" for module, package in NEEDED_MODULES.items()
               if importlib.util.find_spec(module) is None]
    path = os.environ.get("PATH", "")
    missing += [f"{program} ({package})" for program, package in NEEDED_PROGRAMS.items()
                if not any(os.access(os.path.join(folder, program), os.X_OK) for folder in path.split(":"))]
    if not os.access(AT_SPI_BUS_LAUNCHER, os.X_OK):
        missing.append(f"{AT_SPI_BUS_LAUNCHER} (at-spi2-core)")
    if not os.access(paths.PROGRAM, os.X_OK):
        missing.append(f"the program {paths.PROGRAM} (build it first)")
    return missing


def main(modules):
    if not modules:
        sys.exit(__doc__)
    try:
        network.check()
    except network.NetworkUnavailable as reason:
        print(f"Skipped: {reason}")
        return SKIPPED
    missing = missing_needs()
    if missing:
        print("The end-to-end tests need " + ", ".join(missing) + "; scripts/debian-packages.txt lists the packages.")
        return 1
    suite = unittest.defaultTestLoader.loadTestsFromNames(modules)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return SKIPPED if result.testsRun and len(result.skipped) == result.testsRun else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
