#!/bin/bash
# Renders every screen, dialog and component demo of the interface to PNG under a virtual X
# server, in light and dark, English, Arabic and Japanese:
#
#   tools/screenshots/render-screens.sh [options] <folder> [fixture names...]
#
# Options:
#   --languages all|<tag>,...   languages to render: "all" for every table, or tags such as
#                               de,fi,zh-Hans (default: en,ar,ja)
#   --themes light|dark|both    themes to render (default: both)
#   --list-cut-texts            print every text that is elided, cut to its line count or runs
#                               past its box or the window (<picture>: <fault>: <text>)
#
# Example, every language in the light theme: render-screens.sh --languages all --themes light /tmp/shots
#
# Files are named <fixture>-<language>-<light|dark>.png. Build first (scripts/build.sh or
# cmake --build build); PLOVAXEN_BUILD_DIR names another build folder.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
program=${PLOVAXEN_BUILD_DIR:-$source_dir/build}/bin/plovaxen-screenshots
if [[ $# -lt 1 ]]; then
    echo "usage: $0 [--languages all|<tag>,...] [--themes light|dark|both] [--list-cut-texts] <folder> [fixture names...]" >&2
    exit 2
fi
if [[ ! -x $program ]]; then
    echo "$program is missing: build the project first" >&2
    exit 1
fi
# Qt wants a private runtime folder; a fresh one when the session has none.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1920x1200x24" \
    env QT_QPA_PLATFORM=xcb "$program" "$@"
