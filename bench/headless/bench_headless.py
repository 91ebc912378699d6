#!/usr/bin/env python3
"""Start-up and memory of the program without a display, beside an anchor program.

Starts the program again and again with one private HOME and a private session bus (so every
start after the first is warm: its identity exists) and reports, per round:
  - time from spawning the process to its first answer on the info route
    (https://127.0.0.1:PORT/velmor/remote/info), median of --starts starts; beside it the time
    until its TCP port first accepts a connection;
  - resident memory after --idle-seconds of idling with nothing paired: VmRSS and, with
    --breakdown, where it goes (the mapped files and anonymous memory, by resident size).
With --anchor PROGRAM the same is measured for that program in the same round: the time until
its TCP port (--anchor-port) accepts a connection, and its VmRSS after the same idle time, each
in a private HOME with a private session bus of its own. After --rounds rounds the medians of
the rounds are printed.

The programs announce themselves and scan the network, so this refuses to run outside a private
network namespace (one made with `ip netns`). Pin the programs with --cpus and this script with
--driver-cpus, on cores that nothing else uses meanwhile, for steady figures. Run it as
    tools/netns/netns-harness up --hosts 1 --avahi --run benchheadless
    tools/netns/netns-harness exec --run benchheadless 0 -- python3 bench/headless/bench_headless.py \\
        build-release/bin/plovaxen --cpus 2,3 --driver-cpus 1 \\
        --anchor /usr/lib/x86_64-linux-gnu/libexec/kdeconnectd --anchor-port 1716
    tools/netns/netns-harness down --run benchheadless
"""

import argparse
import collections
import json
import os
import signal
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_run import private_environment, refuse_unless_private_network, status_kb  # noqa: E402

POLL_S = 0.001
START_TIMEOUT_S = 30
INFO_PATH = "/velmor/remote/info"


def cpu_list(text):
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


class SessionBus:
    """A private D-Bus session bus, so that neither program talks to the user's desktop."""

    def __init__(self):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon did not start")

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        self.process.stdout.close()


def program_environment(home, bus, port):
    """The program's environment: no display, its own HOME and session bus, and a store that
    holds its port."""
    env = private_environment(home, drop=("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"),
                              DBUS_SESSION_BUS_ADDRESS=bus.address)
    store = os.path.join(env["XDG_DATA_HOME"], "plovaxen")
    os.makedirs(store, mode=0o700, exist_ok=True)
    path = os.path.join(store, "shared_preferences.json")
    if not os.path.exists(path):
        with open(path, "w", encoding="utf-8") as prefs:
            json.dump({"prefs.port": port, "prefs.welcome_completed": True}, prefs)
    return env


def accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def answers_info(port, context):
    """Whether the info route answers now (any HTTP status)."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as raw:
            with context.wrap_socket(raw, server_hostname="127.0.0.1") as tls:
                tls.sendall(f"GET {INFO_PATH} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n".encode())
                return tls.recv(16).startswith(b"HTTP/1.1 ")
    except (OSError, ssl.SSLError):
        return False


class Program:
    def __init__(self, argv, env, cpus):
        command = ["taskset", "-c", cpus, *argv] if cpus else list(argv)
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for(self, probe):
        """Milliseconds from the spawn until probe() first holds."""
        deadline = self.started + START_TIMEOUT_S
        while time.monotonic() < deadline:
            if probe():
                return (time.monotonic() - self.started) * 1000
            if self.process.poll() is not None:
                raise RuntimeError(f"the program ended with exit code {self.process.returncode}")
            time.sleep(POLL_S)
        raise RuntimeError(f"no answer within {START_TIMEOUT_S} s")

    def status_kb(self, field):
        return status_kb(self.process.pid, field)

    def breakdown(self):
        """(Rss kB, Pss kB) by what is mapped: a file's name, [heap], [stack] or [anonymous]."""
        groups = collections.defaultdict(lambda: [0, 0])
        name = None
        with open(f"/proc/{self.process.pid}/smaps") as smaps:
            for line in smaps:
                fields = line.split()
                if "-" in fields[0] and ":" not in fields[0]:
                    path = fields[5] if len(fields) > 5 else ""
                    name = os.path.basename(path) if path.startswith("/") else (path or "[anonymous]")
                elif fields[0] == "Rss:":
                    groups[name][0] += int(fields[1])
                elif fields[0] == "Pss:":
                    groups[name][1] += int(fields[1])
        return sorted(groups.items(), key=lambda item: -item[1][0])

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def measure_program(args, env, context):
    starts_info, starts_listen = [], []
    for _ in range(args.starts):
        program = Program([args.program], env, args.cpus)
        try:
            starts_listen.append(program.wait_for(lambda: accepts(args.port)))
            starts_info.append(program.wait_for(lambda: answers_info(args.port, context)))
        finally:
            program.stop()
    program = Program([args.program], env, args.cpus)
    try:
        program.wait_for(lambda: answers_info(args.port, context))
        time.sleep(args.idle_seconds)
        rss = program.status_kb("VmRSS")
        breakdown = program.breakdown() if args.breakdown else None
    finally:
        program.stop()
    return statistics.median(starts_info), statistics.median(starts_listen), rss, breakdown


def measure_anchor(args, env):
    starts = []
    for _ in range(args.starts):
        anchor = Program([args.anchor], env, args.cpus)
        try:
            starts.append(anchor.wait_for(lambda: accepts(args.anchor_port)))
        finally:
            anchor.stop()
    anchor = Program([args.anchor], env, args.cpus)
    try:
        anchor.wait_for(lambda: accepts(args.anchor_port))
        time.sleep(args.idle_seconds)
        rss = anchor.status_kb("VmRSS")
    finally:
        anchor.stop()
    return statistics.median(starts), rss


def print_breakdown(breakdown, limit=25):
    print("  where the resident memory goes (Rss / Pss, kB):")
    for name, (rss, pss) in breakdown[:limit]:
        print(f"    {rss:8d} {pss:8d}  {name}")
    rest = breakdown[limit:]
    if rest:
        print(f"    {sum(r for _, (r, _) in rest):8d} {sum(p for _, (_, p) in rest):8d}  ({len(rest)} more)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--port", type=int, default=41286, help="the program's TCP port (stored before its first start)")
    parser.add_argument("--starts", type=int, default=10, help="warm starts per round")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=20)
    parser.add_argument("--cpus", help="cores for the programs (taskset -c), e.g. 2,3")
    parser.add_argument("--driver-cpus", help="cores for this script, e.g. 1")
    parser.add_argument("--anchor", help="a program to measure beside it, e.g. kdeconnectd")
    parser.add_argument("--anchor-port", type=int, default=1716)
    parser.add_argument("--breakdown", action="store_true", help="print where the program's memory goes")
    args = parser.parse_args()
    refuse_unless_private_network("bench_headless")
    if args.driver_cpus:
        os.sched_setaffinity(0, cpu_list(args.driver_cpus))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE

    rounds = []
    with tempfile.TemporaryDirectory(prefix="plovaxen-bench-headless-") as folder:
        bus = SessionBus()
        anchor_bus = SessionBus() if args.anchor else None
        try:
            env = program_environment(os.path.join(folder, "program"), bus, args.port)
            anchor_env = None
            if args.anchor:
                # Qt programs other than this one do not pick the offscreen platform by themselves.
                anchor_env = private_environment(os.path.join(folder, "anchor"), drop=("DISPLAY", "WAYLAND_DISPLAY"),
                                                 DBUS_SESSION_BUS_ADDRESS=anchor_bus.address,
                                                 QT_QPA_PLATFORM="offscreen")
            # The first starts make the identities and fill the caches; they are not counted.
            warm_up = Program([args.program], env, args.cpus)
            warm_up.wait_for(lambda: answers_info(args.port, context))
            warm_up.stop()
            if args.anchor:
                warm_up = Program([args.anchor], anchor_env, args.cpus)
                warm_up.wait_for(lambda: accepts(args.anchor_port))
                time.sleep(2)
                warm_up.stop()
            for number in range(1, args.rounds + 1):
                info_ms, listen_ms, rss, breakdown = measure_program(args, env, context)
                line = (f"round {number}: start to first info answer {info_ms:.0f} ms (listening after "
                        f"{listen_ms:.0f} ms), idle VmRSS {rss / 1024:.1f} MB")
                figures = {"info": info_ms, "listen": listen_ms, "rss": rss}
                if args.anchor:
                    anchor_ms, anchor_rss = measure_anchor(args, anchor_env)
                    line += f"; anchor: listening after {anchor_ms:.0f} ms, idle VmRSS {anchor_rss / 1024:.1f} MB"
                    figures.update({"anchor": anchor_ms, "anchor_rss": anchor_rss})
                print(line, flush=True)
                if breakdown:
                    print_breakdown(breakdown)
                rounds.append(figures)
        finally:
            bus.close()
            if anchor_bus:
                anchor_bus.close()

    def median(key):
        return statistics.median(figures[key] for figures in rounds)

    print(f"median of {args.rounds} rounds ({args.starts} warm starts each, idle {args.idle_seconds:g} s):")
    print(f"  program: start to first info answer {median('info'):.0f} ms, listening after "
          f"{median('listen'):.0f} ms, idle VmRSS {median('rss') / 1024:.1f} MB")
    if args.anchor:
        print(f"  anchor {os.path.basename(args.anchor)}: listening after {median('anchor'):.0f} ms, "
              f"idle VmRSS {median('anchor_rss') / 1024:.1f} MB")


if __name__ == "__main__":
    main()
