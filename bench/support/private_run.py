"""What the benchmarks that start the whole program share: they run only inside a private network
namespace, and give the program a private HOME with its XDG folders."""

import os
import subprocess
import sys


def refuse_unless_private_network(benchmark):
    """Ends the benchmark unless it runs in a network namespace made with `ip netns` (as the
    harness makes them: named), never the machine's own."""
    named = subprocess.run(["ip", "netns", "identify", str(os.getpid())], capture_output=True, text=True).stdout
    if not named.strip():
        sys.exit(f"{benchmark}: this is the machine's own network namespace; run it inside a "
                 "private one (tools/netns/netns-harness)")


def private_environment(home, drop=(), **extra):
    """This process's environment without the variables in `drop`, with HOME and the XDG folders
    below `home` (the runtime folder made, private) and the `extra` variables."""
    env = {key: value for key, value in os.environ.items() if key not in drop}
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local/state"),
        "XDG_RUNTIME_DIR": os.path.join(home, "run"),
        **extra,
    })
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def status_kb(pid, field):
    """A field of /proc/<pid>/status in kB (VmRSS, VmHWM ...); 0 when the process has none."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0
