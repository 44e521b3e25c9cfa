#!/usr/bin/env bash
# Start-up of the real orvelle on a virtual desktop: time from process start to the month window
# mapped, and the resident memory of the running program, over five calendars of 4,000 generated
# events each (20,000 in all). usage: bench/desktop_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
source scripts/lib/virtual-desktop.sh
work=$(mktemp -d /tmp/orvelle-startup-XXXXXX)
trap 'stop_virtual_desktop; rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/home" "$work/run"
chmod 700 "$work/run"
cp data/Setting.xml "$work/data/"
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<CalList>'
  for c in 1 2 3 4 5; do
    "$build/bin/quillet_gen" 4000 "$work/cal$c.ics" "$c" >/dev/null
    echo "  <Cal Name=\"Cal $c\" LocalPath=\"$work/cal$c.ics\" IsActive=\"True\" CalendarType=\"Local\" />"
  done
  echo '</CalList>'
} >"$work/data/callist.xml"
: >"$work/data/install.ini"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run ORVELLE_DATA_DIR=$work/data
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
start_virtual_desktop 1280x800

times=()
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$build/bin/orvelle" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name 'Calendar- running' >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
  sleep 1.5
  rss=$(awk '/VmRSS/{print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "events: 20000 in 5 calendars; runs: $runs"
echo "start to month window mapped, ms: ${times[*]} (median ${sorted[$((runs / 2))]})"
echo "resident memory after start-up: $((rss / 1024)) MB"
