"""A process the harness started, with its output kept line by line (and in a log file) so that
tests can wait for a line and show everything it printed when something fails."""

import subprocess
import threading
import time


class Spawned:
    def __init__(self, label, command, env, log_path):
        self.label = label
        self._lines = []
        self._changed = threading.Condition()
        self._log = open(log_path, "w", encoding="utf-8", errors="replace")
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, errors="replace")
        self._reader = threading.Thread(target=self._read, name=f"{label} output", daemon=True)
        self._reader.start()

    def _read(self):
        # The pipe ends when the last process holding it does, which may be a child the process
        # left behind (a bus's activated services); the network's teardown ends those.
        for line in self.process.stdout:
            self._log.write(line)
            self._log.flush()
            with self._changed:
                self._lines.append(line.rstrip("\n"))
                self._changed.notify_all()
        self.process.stdout.close()
        self._log.close()
        with self._changed:
            self._changed.notify_all()

    def lines(self):
        with self._changed:
            return list(self._lines)

    def output(self):
        return "\n".join(self.lines())

    def running(self):
        return self.process.poll() is None

    def wait_for_line(self, wanted, timeout, start=0):
        """The first line from `start` on that contains `wanted` (text) or satisfies it (a
        function), waiting up to `timeout` seconds; None when none came or the process ended."""
        matches = wanted if callable(wanted) else (lambda line: wanted in line)
        deadline = time.monotonic() + timeout
        seen = start
        with self._changed:
            while True:
                for line in self._lines[seen:]:
                    if matches(line):
                        return line
                seen = len(self._lines)
                left = deadline - time.monotonic()
                if left <= 0 or (self.process.poll() is not None and not self._reader.is_alive()):
                    return None
                self._changed.wait(min(left, 0.2))

    def wait(self, timeout):
        """Waits up to `timeout` seconds for the process to end on its own; its exit code, None
        while it still runs."""
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self._reader.join(1)
        return code

    def stop(self, grace=5.0):
        """Ends the process (SIGTERM, SIGKILL after `grace` seconds); its exit code, None when it
        had to be killed."""
        code = self.process.poll()
        if code is None:
            self.process.terminate()
            try:
                code = self.process.wait(grace)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                code = None
        self._reader.join(1)
        return code
