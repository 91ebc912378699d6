#!/usr/bin/env python3
"""Start-up, idle CPU and memory of the program with its window shown.

Runs the program again and again with one private HOME (so every start after the first is
warm) and reports:
  - time from process start to the first frame of the shown window, median of --runs starts
    (the program prints it when PLOVAXEN_FIRST_FRAME_PROBE is set; see host/FirstFrameProbe.h);
  - CPU used over --idle-seconds with the window shown, then with it unmapped (hidden);
  - resident memory: VmRSS after each idle period and VmHWM (the peak).

The program announces itself and scans the network, so this refuses to run outside a private
network namespace (one made with `ip netns`), and it needs an X server. Run it as
    tools/netns/netns-harness up --hosts 1 --run benchui
    tools/netns/netns-harness exec --run benchui 0 -- \\
        xvfb-run -a -s "-screen 0 1280x800x24" python3 bench/interface/bench_interface.py build/bin/plovaxen
    tools/netns/netns-harness down --run benchui
"""

import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from private_run import private_environment, refuse_unless_private_network, status_kb  # noqa: E402

PROBE_LINE = "plovaxen-first-frame"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def refuse_without_display():
    if not os.environ.get("DISPLAY"):
        sys.exit("bench_interface: no DISPLAY; run it under xvfb-run")


class Program:
    def __init__(self, path, env):
        self.started_ns = time.monotonic_ns()
        self.process = subprocess.Popen([path], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)

    def first_frame(self, timeout_s=30):
        """(ms since the process started as the kernel counts it, ms since it was spawned)."""
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stderr], [], [], 0.5)
            if not ready:
                if self.process.poll() is not None:
                    break
                continue
            line = self.process.stderr.readline()
            if not line:
                break
            if line.startswith(PROBE_LINE):
                _, since_start, monotonic_ns = line.split()
                return float(since_start), (int(monotonic_ns) - self.started_ns) / 1e6
        raise RuntimeError("no first frame within %d s (exit code %s)" % (timeout_s, self.process.poll()))

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.process.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime, every thread

    def memory_kb(self, field):
        return status_kb(self.process.pid, field)

    def idle_cpu_percent(self, seconds):
        before, start = self.cpu_ticks(), time.monotonic()
        time.sleep(seconds)
        used_s = (self.cpu_ticks() - before) / CLOCK_TICKS
        return 100.0 * used_s / (time.monotonic() - start)

    def hide_window(self):
        windows = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.process.pid),
                                  "--onlyvisible", "--name", "Plovaxen"],
                                 capture_output=True, text=True).stdout.split()
        if not windows:
            raise RuntimeError("the program's window is not visible")
        for window in windows:
            subprocess.run(["xdotool", "windowunmap", window], check=True)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        # Drain what is left, so nothing blocks on a full pipe.
        self.process.stderr.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--idle-seconds", type=float, default=20)
    parser.add_argument("--settle-seconds", type=float, default=3,
                        help="wait after the first frame before idle CPU is measured")
    args = parser.parse_args()
    refuse_unless_private_network("bench_interface")
    refuse_without_display()

    with tempfile.TemporaryDirectory(prefix="plovaxen-bench-home-") as home:
        env = private_environment(home, drop=("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"), PLOVAXEN_FIRST_FRAME_PROBE="1")
        # The first start makes the identity and fills the caches; it is not counted.
        warm_up = Program(args.program, env)
        cold = warm_up.first_frame(60)
        warm_up.stop()

        since_start, since_spawn = [], []
        for _ in range(args.runs):
            program = Program(args.program, env)
            start_ms, spawn_ms = program.first_frame()
            program.stop()
            since_start.append(start_ms)
            since_spawn.append(spawn_ms)

        program = Program(args.program, env)
        program.first_frame()
        time.sleep(args.settle_seconds)
        shown_cpu = program.idle_cpu_percent(args.idle_seconds)
        shown_rss = program.memory_kb("VmRSS")
        program.hide_window()
        time.sleep(args.settle_seconds)
        hidden_cpu = program.idle_cpu_percent(args.idle_seconds)
        hidden_rss = program.memory_kb("VmRSS")
        peak_rss = program.memory_kb("VmHWM")
        program.stop()

    print("first frame, first start (identity made, caches cold): %.0f ms after process start" % cold[0])
    print("first frame, warm, %d starts: median %.0f ms after process start (%.0f ms after spawn); "
          "min %.0f, max %.0f" % (args.runs, statistics.median(since_start), statistics.median(since_spawn),
                                 min(since_start), max(since_start)))
    print("idle CPU over %.0f s: %.2f %% with the window shown, %.2f %% with it hidden"
          % (args.idle_seconds, shown_cpu, hidden_cpu))
    print("memory: VmRSS %.1f MB shown, %.1f MB hidden; VmHWM %.1f MB"
          % (shown_rss / 1024, hidden_rss / 1024, peak_rss / 1024))


if __name__ == "__main__":
    main()
