#!/bin/sh
# Runs a test under a virtual X server of its own, never the user's display. Xvfb chooses a
# free display number itself (-displayfd), so tests can run side by side. Without Xvfb the test
# runs with no display and skips what needs one.
set -u
unset WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-xvfb: Xvfb is not installed; running without an X display" >&2
    unset DISPLAY
    exec "$@"
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$tries" -ge 100 ]; then
        echo "with-xvfb: Xvfb did not start; running without an X display" >&2
        cat "$dir/log" >&2
        unset DISPLAY
        "$@"
        exit $?
    fi
    tries=$((tries + 1))
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
