#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the program.
# Arguments are passed to the program (for example -v for verbose logging).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
# Without a display the program runs without a window by itself (and says so).
exec "${PLOVAXEN_BUILD_DIR:-$root/build}/bin/plovaxen" "$@"
