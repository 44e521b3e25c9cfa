#!/usr/bin/env bash
# The CalDAV backend against Radicale beside the Google backend against its stand-in: the first
# sync of 5,000 events and a sync with no change, each in a process of its own (time, peak memory,
# requests). Run from the build folder's parent: bench/caldav_sync.sh [build] [events]
set -euo pipefail
build=${1:-build}
events=${2:-5000}
for phase in first nochange; do
  nice -n 15 "$build/bin/caldav_sync_memory" "$events" "$phase"
  nice -n 15 "$build/bin/vantrel_sync_memory" "$events" "$phase"
done
