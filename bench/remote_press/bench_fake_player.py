#!/usr/bin/python3
"""What the end-to-end harness's fake media player (tests/e2e/support/fake_player.py) adds to a
press by itself: on a private session bus, N PlayPause calls to it, each timed from just before
the call to the moment the player recorded it (its CLOCK_MONOTONIC stamp, as
bench_across_namespaces.py reads it), beside N calls to the bus daemon itself (GetId) as the
cost of the bus alone. Both sides of the calls are Python, as the player is.

    /usr/bin/python3 bench/remote_press/bench_fake_player.py [--calls N]

Prints p50 and p99 of each; the player's own share is the difference.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

import dbus

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PLAYER_SCRIPT = os.path.join(SOURCE_DIR, "tests", "e2e", "support", "fake_player.py")


def percentile(sorted_values, fraction):
    """Nearest rank, as the other benchmarks take it."""
    return sorted_values[int(fraction * (len(sorted_values) - 1) + 0.5)]


def report(label, millis):
    millis.sort()
    print(f"  {label:<34} p50 {percentile(millis, 0.50):.3f} ms   p99 {percentile(millis, 0.99):.3f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--calls", type=int, default=1000)
    options = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="plovaxen-bench-player-") as folder:
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                                   f"--address=unix:dir={folder}"], stdout=subprocess.PIPE, text=True)
        player = None
        try:
            address = daemon.stdout.readline().strip()
            record = os.path.join(folder, "record.jsonl")
            player = subprocess.Popen([sys.executable, PLAYER_SCRIPT, "--record", record],
                                      env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address),
                                      stdout=subprocess.PIPE, text=True)
            if player.stdout.readline().strip() != "ready":
                sys.exit("the fake player did not start")
            bus = dbus.bus.BusConnection(address)
            target = bus.get_object("org.mpris.MediaPlayer2.e2e", "/org/mpris/MediaPlayer2")
            play_pause = target.get_dbus_method("PlayPause", "org.mpris.MediaPlayer2.Player")
            daemon_object = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
            get_id = daemon_object.get_dbus_method("GetId", "org.freedesktop.DBus")

            for _ in range(20):  # warm-up, not counted
                get_id()
            bus_only, round_trips, sent = [], [], []
            for _ in range(options.calls):
                started = time.monotonic_ns()
                get_id()
                bus_only.append((time.monotonic_ns() - started) / 1e6)
            for _ in range(options.calls):
                started = time.monotonic_ns()
                sent.append(started)
                play_pause()
                round_trips.append((time.monotonic_ns() - started) / 1e6)
            with open(record, encoding="utf-8") as lines:
                arrived = [json.loads(line)["monotonic_ns"] for line in lines if '"PlayPause"' in line]
            if len(arrived) != len(sent):
                sys.exit(f"{len(sent)} calls were answered but the player recorded {len(arrived)}")
        finally:
            if player:
                player.terminate()
                player.wait(10)
            daemon.terminate()
            daemon.wait(10)

    print(f"fake media player alone ({options.calls} calls each, Python client, private session bus)")
    report("bus daemon round trip (GetId)", bus_only)
    report("PlayPause until the player records", [(a - s) / 1e6 for s, a in zip(sent, arrived)])
    report("PlayPause round trip", round_trips)
    return 0


if __name__ == "__main__":
    sys.exit(main())
