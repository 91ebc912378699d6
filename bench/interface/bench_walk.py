#!/usr/bin/env python3
"""Memory of the program with its window, at start and after a person's first walk through it.

One whole instance on a private desktop of its own (the end-to-end harness: a private network
namespace, X server, session and accessibility buses), driven through the accessibility tree
as a screen reader or a person would: the five home tabs one after another (Media, History,
Devices, Settings, About, and back to Media), then the remote control of this device opened and
closed. Reports, per run and as medians over --runs fresh starts:
  - VmRSS a few seconds after the first frame (the anchor: the same program, the same run);
  - VmRSS a few seconds after the walk, and VmHWM (the peak).

Needs root for the namespaces; run it with Debian's python3 (pyatspi):
    PLOVAXEN_PROGRAM=build-release/bin/plovaxen /usr/bin/python3 bench/interface/bench_walk.py
"""

import argparse
import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from private_run import status_kb  # noqa: E402
from support import Lan  # noqa: E402

TABS = ["History", "Devices", "Settings", "About", "Media"]
WIDE_AND_WELCOMED = {"prefs.version": 2, "prefs.welcome_completed": True,
                     "prefs.window_dimensions": json.dumps({"x": 40, "y": 40, "width": 820, "height": 680})}


def walk(settle_s):
    with Lan(["Alpha"], prefs=WIDE_AND_WELCOMED) as lan:
        alpha = lan[0]
        alpha.start()
        pid = alpha.log.process.pid
        alpha.ui.find("push button", "Media", states=["selected"])
        time.sleep(settle_s)
        at_start = status_kb(pid, "VmRSS") / 1024
        for tab in TABS:
            alpha.ui.click("push button", tab)
            alpha.ui.find("push button", tab, states=["selected"])
        alpha.ui.click("panel", "This Device")
        alpha.ui.find("dialog", "This Device")
        alpha.ui.find("push button", "Next")
        alpha.ui.press_key("Escape")
        alpha.ui.wait_gone("dialog", "This Device")
        time.sleep(settle_s)
        after = status_kb(pid, "VmRSS") / 1024
        peak = status_kb(pid, "VmHWM") / 1024
        faults = alpha.interface_faults()
        if faults:
            raise RuntimeError(f"the interface wrote warnings: {faults}")
        if alpha.stop() != 0:
            raise RuntimeError("the program did not end cleanly")
        return at_start, after, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--settle-seconds", type=float, default=3,
                        help="wait after the first frame and after the walk before reading memory")
    options = parser.parse_args()
    program = os.environ.get("PLOVAXEN_PROGRAM", "build/bin/plovaxen")
    print(f"program {program}, window 820x680, accessibility on, {options.runs} runs")
    results = []
    for run in range(options.runs):
        at_start, after, peak = walk(options.settle_seconds)
        results.append((at_start, after, peak))
        print(f"  run {run + 1}: RSS at start {at_start:.1f} MB, after the walk {after:.1f} MB, peak {peak:.1f} MB")
    print("median: RSS at start %.1f MB, after the walk %.1f MB, peak %.1f MB" % tuple(
        statistics.median(column) for column in zip(*results)))


if __name__ == "__main__":
    main()
