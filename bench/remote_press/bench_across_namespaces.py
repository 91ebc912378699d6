#!/usr/bin/python3
"""From a press in the remote control to the target's media player receiving the command, through
two hosts of a private network: on one, bench_remote_press (the remote-control view-model over
the real command client) as the controller; on the other, a whole instance of the program with its
own store, desktop and the end-to-end harness's fake media player on its session bus. The target's
store is seeded before its first start so that the controller is already paired with every right.

    /usr/bin/python3 bench/remote_press/bench_across_namespaces.py [BUILD_DIR] [--presses N]

BUILD_DIR (default build-release) holds bin/plovaxen and bin/bench_remote_press. Each press's
send time (the controller's CLOCK_MONOTONIC just before the press) is matched with the player's
record of the play/pause it got (its CLOCK_MONOTONIC on arrival): one clock for every network
namespace of the machine. Prints p50, p99 and the slowest. Needs root (network namespaces) and the
end-to-end harness's packages; exits with 77 where namespaces cannot be made.
"""

import argparse
import hashlib
import json
import os
import ssl
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PLAYER = "org.mpris.MediaPlayer2.Player"
# The target's id for the controller, and the controller's for the target.
TARGET_ID_FOR_CONTROLLER = "0123456789abcdef0123456789abcdef"
CONTROLLER_ID_FOR_TARGET = "fedcba9876543210fedcba9876543210"
PORT = 41286
# The harness puts host i at 10.231.7.(i+1); the target's store names the controller's address
# before the network exists.
CONTROLLER_HOST, TARGET_HOST = 0, 1
CONTROLLER_ADDRESS = "10.231.7.1"
SKIPPED = 77


def controller_identity(folder):
    """A fresh RSA key and self-signed certificate for the controller: (certificate file, key
    file, fingerprint as the target pins it)."""
    key = os.path.join(folder, "controller-key.pem")
    certificate = os.path.join(folder, "controller-cert.pem")
    subprocess.run(["openssl", "genrsa", "-traditional", "-out", key, "2048"], check=True, capture_output=True)
    subprocess.run(["openssl", "req", "-x509", "-new", "-key", key, "-out", certificate, "-days", "2",
                    "-subj", "/CN=bench controller"], check=True, capture_output=True)
    with open(certificate, encoding="ascii") as pem:
        der = ssl.PEM_cert_to_DER_cert(pem.read())
    return certificate, key, hashlib.sha1(der).hexdigest()


def target_prefs(controller_address, controller_fingerprint):
    """The target's store: the controller paired with every right, nothing that scans."""
    entry = {"id": TARGET_ID_FOR_CONTROLLER, "fingerprint": controller_fingerprint, "ip": controller_address,
             "port": PORT, "alias": "Bench controller", "deviceType": "linux",
             "pairId": CONTROLLER_ID_FOR_TARGET}
    return {"prefs.version": 2, "prefs.welcome_completed": True, "prefs.multicast_scan": False,
            "prefs.mdns_scan": False, "prefs.full_net_scan": False, "prefs.devices": [json.dumps(entry)]}


def percentile(sorted_values, fraction):
    """Nearest rank, as the C++ benchmarks take it."""
    return sorted_values[int(fraction * (len(sorted_values) - 1) + 0.5)]


def play_pauses(player_entries):
    """When each play/pause reached the player, in order."""
    return [entry["monotonic_ns"] for entry in player_entries
            if entry["interface"] == PLAYER and entry["member"] == "PlayPause"]


def latencies(press_lines, player_entries):
    """Milliseconds from each timed press ("press <ns>") to the play/pause it became, sorted;
    warm-up presses are matched but not counted."""
    sent = [line.split() for line in press_lines]
    received = play_pauses(player_entries)
    if len(received) != len(sent):
        raise RuntimeError(f"{len(sent)} presses were answered but the player recorded {len(received)} play/pause")
    return sorted((arrived - int(at)) / 1e6 for (label, at), arrived in zip(sent, received) if label == "press")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", nargs="?", default=os.path.join(SOURCE_DIR, "build-release"))
    parser.add_argument("--presses", type=int, default=300)
    parser.add_argument("--pause", type=int, default=0,
                        help="ms between one press's answer and the next (0: back to back)")
    options = parser.parse_args()
    build_dir = os.path.abspath(options.build_dir)
    bench = os.path.join(build_dir, "bin", "bench_remote_press")
    os.environ["PLOVAXEN_PROGRAM"] = os.path.join(build_dir, "bin", "plovaxen")
    for program in (bench, os.environ["PLOVAXEN_PROGRAM"]):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build it first (cmake --build {build_dir})")

    sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
    import unittest

    from support import Lan
    from support.waiting import wait_until

    with tempfile.TemporaryDirectory(prefix="plovaxen-bench-") as folder:
        certificate, key, fingerprint = controller_identity(folder)
        try:
            # Only the target starts; the controller's host runs the benchmark program alone.
            with Lan(["Controller", "Target"], prefs=target_prefs(CONTROLLER_ADDRESS, fingerprint)) as lan:
                target = lan[TARGET_HOST]
                if lan.network.addresses[CONTROLLER_HOST] != CONTROLLER_ADDRESS:
                    raise RuntimeError(f"the harness put the controller at {lan.network.addresses[CONTROLLER_HOST]}")
                target.start()
                target.wait_for_log(f"Server started. (Port: {PORT}")
                command = lan.network.command(CONTROLLER_HOST, [
                    bench, "--presses", str(options.presses), "--pause", str(options.pause),
                    "--target-address", target.address,
                    "--target-port", str(PORT), "--target-fingerprint", target.store()["prefs.fingerprint"],
                    "--pair-id", TARGET_ID_FOR_CONTROLLER, "--certificate", certificate, "--key", key])
                done = subprocess.run(command, capture_output=True, text=True,
                                      timeout=600 + options.presses * options.pause / 1000)
                if done.returncode != 0:
                    raise RuntimeError(f"the controller failed (exit code {done.returncode}):\n{done.stderr}")
                pressed = [line for line in done.stdout.splitlines() if line.strip()]
                # The last play/pause may still be on its way into the record.
                entries = wait_until(target.player.entries,
                                     lambda entries: len(play_pauses(entries)) >= len(pressed), 10,
                                     "the player did not record every press")
                figures = latencies(pressed, entries)
        except unittest.SkipTest as reason:
            print(f"skipped: {reason}", file=sys.stderr)
            return SKIPPED

    print("remote-control press to the target's player (play/pause, two whole instances' hosts on a "
          f"namespace link), {options.pause} ms between presses")
    print(f"  presses      {len(figures)}")
    print(f"  latency p50  {percentile(figures, 0.50):.3f} ms")
    print(f"  latency p99  {percentile(figures, 0.99):.3f} ms")
    print(f"  latency max  {figures[-1]:.3f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
