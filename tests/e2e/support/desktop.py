"""The desktop one instance runs in, inside its host: an X server of its own (Xvfb), a D-Bus
session bus of its own (which starts that session's accessibility bus when the program asks for
it), and a sound server with one silent output (PulseAudio, null sink) whose volume the
program's volume commands change."""

import os
import subprocess
import time

from .processes import Spawned

START_TIMEOUT_S = 15
SCREEN = "1280x800x24"
# Above the numbers desktops and xvfb-run take first.
FIRST_DISPLAY = 50
DISPLAY_TRIES = 200


class DesktopError(RuntimeError):
    pass


def _lock_file(number):
    return f"/tmp/.X{number}-lock"


def _display_ready(xvfb, number):
    """Whether Xvfb `xvfb` holds display `number` and listens on it in its host (clients there
    connect to the abstract socket, which is the host's own); False once it has ended."""
    socket = f"@/tmp/.X11-unix/X{number}"
    deadline = time.monotonic() + START_TIMEOUT_S
    while xvfb.running():
        try:
            with open(_lock_file(number), encoding="ascii") as lock:
                owner = int(lock.read().strip() or 0)
            with open(f"/proc/{xvfb.process.pid}/net/unix", encoding="ascii") as sockets:
                # Num RefCount Protocol Flags Type St Inode Path; flag 0x10000 marks a listener.
                listening = any(line.split()[3] == "00010000" and line.split()[-1] == socket for line in sockets
                                if len(line.split()) == 8)
        except (OSError, ValueError):
            owner, listening = 0, False
        if owner == xvfb.process.pid and listening:
            return True
        if time.monotonic() > deadline:
            raise DesktopError(f"Xvfb :{number} did not come up within {START_TIMEOUT_S} s:\n{xvfb.output()}")
        time.sleep(0.02)
    return False


class PrivateDesktop:
    def __init__(self, network, host, folder, env):
        """Starts the desktop's servers inside `host`, with the instance's environment `env`
        (HOME and the XDG folders); environment() then names them for the programs."""
        self._network = network
        self._host = host
        self._folder = folder
        self._servers = []
        self._display = None
        self._env = dict(env)
        try:
            self._start_display()
            self._start_session_bus()
            self._start_sound()
        except BaseException:
            self.close()
            raise

    def _spawn(self, label, argv):
        spawned = Spawned(label, self._network.command(self._host, argv), self._env,
                          os.path.join(self._folder, f"{label}.log"))
        self._servers.append(spawned)
        return spawned

    def _first_line(self, spawned, what):
        line = spawned.wait_for_line(lambda text: text.strip() != "", START_TIMEOUT_S)
        if line is None:
            raise DesktopError(f"{spawned.label} printed no {what} within {START_TIMEOUT_S} s:\n{spawned.output()}")
        return line.strip()

    def _start_display(self):
        # Xvfb's lock file in the shared /tmp keeps two servers off one number. (-displayfd would
        # skip the lock and judge by sockets, and every network namespace has sockets apart.)
        for number in range(FIRST_DISPLAY, FIRST_DISPLAY + DISPLAY_TRIES):
            if os.path.exists(_lock_file(number)):
                continue
            # -noreset: a reset when the last client leaves would refuse a client arriving meanwhile.
            xvfb = self._spawn("xvfb", ["Xvfb", f":{number}", "-screen", "0", SCREEN, "-nolisten", "tcp",
                                        "-noreset"])
            if _display_ready(xvfb, number):
                self._env["DISPLAY"] = f":{number}"
                self._display = xvfb
                return
            self._servers.remove(xvfb)
            xvfb.stop()
            if "already active" not in xvfb.output():
                raise DesktopError(f"Xvfb :{number} did not start:\n{xvfb.output()}")
        raise DesktopError(f"no free display from :{FIRST_DISPLAY} to :{FIRST_DISPLAY + DISPLAY_TRIES - 1}")

    def _start_session_bus(self):
        bus = self._spawn("session-bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                          "--print-address=1", f"--address=unix:dir={self._folder}"])
        self._env["DBUS_SESSION_BUS_ADDRESS"] = self._first_line(bus, "address")

    def _start_sound(self):
        socket = os.path.join(self._folder, "pulse.sock")
        self._spawn("sound", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                              "--use-pid-file=no", "--log-target=stderr",
                              "--load=module-null-sink sink_name=e2e",
                              f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1"])
        self._env["PULSE_SERVER"] = f"unix:{socket}"
        deadline = time.monotonic() + START_TIMEOUT_S
        while self.pactl("info").returncode != 0:
            if time.monotonic() > deadline or not self._servers[-1].running():
                raise DesktopError(f"PulseAudio did not answer within {START_TIMEOUT_S} s:\n{self._servers[-1].output()}")
            time.sleep(0.05)
        # Half volume, so that both louder and softer show.
        self.pactl("set-sink-volume", "@DEFAULT_SINK@", "50%")

    def end_display(self):
        """Ends the X server under whatever runs on it, as the display server goes away when the
        user logs out."""
        self._display.stop()

    def environment(self):
        """The instance's environment with DISPLAY, DBUS_SESSION_BUS_ADDRESS and PULSE_SERVER."""
        return dict(self._env)

    def pactl(self, *arguments):
        # The sound server's socket is a file, reachable from here without entering the host.
        return subprocess.run(["pactl", *arguments], env={"PULSE_SERVER": self._env["PULSE_SERVER"],
                                                          "HOME": self._env["HOME"], "PATH": self._env["PATH"]},
                              capture_output=True, text=True, timeout=10)

    def output_volume(self):
        """(volume in percent of the first channel, muted) of the silent output."""
        volume = self.pactl("get-sink-volume", "@DEFAULT_SINK@")
        mute = self.pactl("get-sink-mute", "@DEFAULT_SINK@")
        if volume.returncode != 0 or mute.returncode != 0:
            raise DesktopError(f"pactl cannot read the output: {volume.stderr}{mute.stderr}")
        # "Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: ..."
        percent = int(volume.stdout.split("/")[1].strip().rstrip("%"))
        return percent, mute.stdout.strip().endswith("yes")

    def close(self):
        """Ends the servers, the last started first."""
        while self._servers:
            self._servers.pop().stop()
