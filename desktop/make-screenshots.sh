#!/usr/bin/env bash
# Makes the screenshots the metainfo lists (desktop/screenshots/) with the real program: orvelle on
# a private 1280x800 X display with a window manager, a compositor and a wallpaper, on a fresh data
# folder made from the shipped defaults.
#   desktop/make-screenshots.sh [ORVELLE_BINARY]      (default: build/bin/orvelle)
set -euo pipefail
cd "$(dirname "$0")/.."
orvelle=$(realpath "${1:-build/bin/orvelle}")
out=$(pwd)/desktop/screenshots
for tool in Xvfb openbox xcompmgr xdotool import convert hsetroot; do
  command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
source scripts/lib/virtual-desktop.sh
work=$(mktemp -d /tmp/orvelle-screenshots-XXXXXX)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_virtual_desktop; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run" "$out"
chmod 700 "$work/run"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run ORVELLE_DATA_DIR=$work/data
unset XDG_DATA_HOME XDG_CONFIG_HOME WAYLAND_DISPLAY QT_QPA_PLATFORM

start_virtual_desktop 1280x800
# A calm wallpaper, so the translucent windows show as they do on a real desktop.
convert -size 1280x800 gradient:'#6f8fb0'-'#22364c' "$work/wallpaper.png"
hsetroot -fill "$work/wallpaper.png" >/dev/null
"$orvelle" >"$work/orvelle.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  xdotool search --name '^Calendar- running$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --name '^Calendar- running$' >/dev/null || { cat "$work/orvelle.log" >&2; exit 1; }
sleep 2  # the compositor draws the translucent windows a moment after they map
# The windows stand at the desktop's top right: the picture is that corner, 16:9 as the software
# centres show it.
import -window root "$work/root.png"
convert "$work/root.png" -gravity NorthEast -crop 800x450+0+0 +repage -strip "$out/desktop.png"
echo "$out/desktop.png"
