"""Private networks for whole instances, made by tools/netns/netns-harness: every host a network
namespace of its own on one bridged /24 with multicast and no way out."""

import os
import subprocess

from .paths import SOURCE_DIR

HARNESS = os.path.join(SOURCE_DIR, "tools", "netns", "netns-harness")
UNAVAILABLE = 77


class NetworkUnavailable(Exception):
    """This machine cannot make network namespaces (no root, no namespace support)."""


def check(avahi=False):
    """Raises NetworkUnavailable with the harness's reason where namespaces cannot be made."""
    command = [HARNESS, "check"] + (["--avahi"] if avahi else [])
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode == UNAVAILABLE:
        raise NetworkUnavailable(done.stderr.strip())
    if done.returncode != 0:
        raise RuntimeError(f"netns-harness check failed (exit code {done.returncode}): {done.stderr.strip()}")


class PrivateNetwork:
    """A run of netns-harness with `hosts` hosts; host i has address prefix.(i+1). The run goes
    with close(), and on its own when this process ends, however it ends."""

    _count = 0

    def __init__(self, hosts, avahi=False, prefix="10.231.7"):
        PrivateNetwork._count += 1
        self.run_id = f"pvxe2e{os.getpid()}-{PrivateNetwork._count}"
        command = [HARNESS, "up", "--hosts", str(hosts), "--prefix", prefix, "--run", self.run_id,
                   "--owner", str(os.getpid())]
        if avahi:
            command.append("--avahi")
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
        if done.returncode == UNAVAILABLE:
            raise NetworkUnavailable(done.stderr.strip())
        if done.returncode != 0:
            raise RuntimeError(f"netns-harness up failed (exit code {done.returncode}): {done.stderr.strip()}")
        self.addresses = [line.split()[3] for line in done.stdout.splitlines() if line.startswith("host ")]
        if len(self.addresses) != hosts:
            self.close()
            raise RuntimeError(f"netns-harness up reported {len(self.addresses)} of {hosts} hosts: {done.stdout}")

    def command(self, host, argv):
        """The command line that runs `argv` inside `host` as the same process."""
        return [HARNESS, "exec", "--run", self.run_id, str(host), "--"] + list(argv)

    def close(self):
        """Ends every process still living in the run's hosts and removes the namespaces."""
        done = subprocess.run([HARNESS, "down", "--run", self.run_id], capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise RuntimeError(f"netns-harness down failed: {done.stderr.strip()}")
