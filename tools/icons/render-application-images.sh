#!/usr/bin/env bash
# Renders the application's tile and tray pictures from their SVG sources into the PNGs that are
# committed beside them, so building never needs an SVG renderer. Run it after changing either
# source: bash tools/icons/render-application-images.sh
set -euo pipefail

images="$(cd "$(dirname "$0")/../../assets/img" && pwd)"
command -v rsvg-convert >/dev/null || {
    echo "rsvg-convert is missing; install the package librsvg2-bin" >&2
    exit 1
}

render() {
    local source="$1" size="$2" target="$3"
    rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio \
        --output "$images/$target" "$images/$source"
    echo "$target"
}

for size in 256 512 1024; do
    render app_icon.svg "$size" "app_icon-$size.png"
done
for size in 16 22 24 32 48; do
    render tray_icon.svg "$size" "tray_icon-$size.png"
done
