#!/usr/bin/env bash
# The real orvelle on a virtual desktop with a large amount of events, for two sets of calendars:
# five of 4,000 generated events each (20,000 in all) and one of 100,000. For each run: the time
# from process start to the month window mapped, the time until every calendar has been read and
# handed to the windows, and the resident memory once loaded. Paging is the manager benchmark's
# (orvelle_manager_bench: the 20,000 set and the 100,000-event calendar), which the script runs
# last when it is built.
#
#   bench/desktop_scale.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
for exe in "$build/bin/orvelle" "$build/bin/quillet_gen"; do
  [[ -x $exe ]] || { echo "desktop_scale.sh: $exe is missing; build orvelle and quillet_gen first" >&2; exit 1; }
done
source scripts/lib/virtual-desktop.sh
work=$(mktemp -d /tmp/orvelle-scale-XXXXXX)
trap 'stop_virtual_desktop; rm -rf "$work"' EXIT
export TZ=UTC
start_virtual_desktop 1280x800

# prepare SET COUNT EVENTS: a data folder SET with COUNT calendars of EVENTS events each
prepare() {
  local set=$1 count=$2 events=$3
  mkdir -p "$work/$set/data" "$work/$set/home" "$work/$set/run"
  chmod 700 "$work/$set/run"
  cp data/Setting.xml "$work/$set/data/"
  : >"$work/$set/data/install.ini"
  {
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<CalList>'
    for c in $(seq 1 "$count"); do
      "$build/bin/quillet_gen" "$events" "$work/$set/cal$c.ics" "$c" >/dev/null
      echo "  <Cal Name=\"Cal $c\" LocalPath=\"$work/$set/cal$c.ics\" IsActive=\"True\" CalendarType=\"Local\" />"
    done
    echo '</CalList>'
  } >"$work/$set/data/callist.xml"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure SET LABEL
measure() {
  local set=$1 label=$2 shown=() loaded=() rss=() start now pid log
  for i in $(seq 1 "$runs"); do
    log=$work/$set/stderr.$i
    start=$(date +%s%N)
    HOME=$work/$set/home XDG_RUNTIME_DIR=$work/$set/run ORVELLE_DATA_DIR=$work/$set/data ORVELLE_REPORT_LOADED=1 \
      "$build/bin/orvelle" >/dev/null 2>"$log" &
    pid=$!
    local mapped=""
    until [[ -n $mapped && -n ${done_at:-} ]]; do
      now=$(date +%s%N)
      if [[ -z $mapped ]] && xdotool search --onlyvisible --name 'Calendar- running' >/dev/null 2>&1; then
        mapped=$(((now - start) / 1000000))
      fi
      if [[ -z ${done_at:-} ]] && grep -q 'every calendar loaded' "$log" 2>/dev/null; then
        done_at=$(((now - start) / 1000000))
      fi
      (((now - start) / 1000000 > 60000)) && { echo "desktop_scale.sh: no window or no load after 60 s" >&2; break; }
      sleep 0.005
    done
    shown+=("$mapped")
    loaded+=("$done_at")
    unset done_at
    sleep 1
    rss+=($(($(awk '/VmRSS/{print $2}' "/proc/$pid/status") / 1024)))
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  echo "$label; runs: $runs"
  echo "  start to month window mapped, ms: ${shown[*]} (median $(median "${shown[@]}"))"
  echo "  start to every calendar loaded, ms: ${loaded[*]} (median $(median "${loaded[@]}"))"
  echo "  resident memory once loaded, MB: ${rss[*]} (median $(median "${rss[@]}"))"
}

prepare small 5 4000
prepare large 1 100000
measure small "5 calendars x 4,000 events"
measure large "1 calendar x 100,000 events ($(($(stat -c %s "$work/large/cal1.ics") / 1048576)) MB)"
if [[ -x $build/bin/orvelle_manager_bench ]]; then
  echo "paging (CPU time per month of 42 days; the Plain rows are the query over every event):"
  "$build/bin/orvelle_manager_bench" --benchmark_filter='PageMonths|Refresh|MonthGrid' 2>/dev/null |
    awk '/^BM_/ { printf "  %-32s %s %s\n", $1, $4, $5 }'
fi
