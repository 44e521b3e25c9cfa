#!/usr/bin/env bash
# End to end: calendars in and out through the real orvelle on a private X display. The first start
# offers the calendar wizard; "Add calendar..." adds a local file whose event then shows in the month
# window and the event list; "Manage calendars..." removes it, first cancelled, then for good.
# Exit 77 skips (no X tools).
# usage: calendars_e2e.sh ORVELLE_BINARY SOURCE_DIR [SHOT_FOLDER]
set -uo pipefail
orvelle=$1
source_dir=$2
shots=${3:-}
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$(dirname "$0")/e2e-lib.sh"
require_tools Xvfb openbox xcompmgr xdotool xwininfo import md5sum || exit 77

scratch_user orvelle-cal-e2e
mkdir -p "$work/cal"
trap end_scratch_user EXIT

listed() { grep -qF "LocalPath=\"$ics\"" "$work/data/callist.xml"; }
not_listed() { ! listed; }

# An all-day event today in a calendar file of the user's own.
ics=$work/cal/Trip.ics
today=$(date +%Y%m%d)
tomorrow=$(date -d tomorrow +%Y%m%d)
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//e2e//EN\r\nBEGIN:VEVENT\r\nUID:e2e-trip-1\r\nDTSTAMP:%sT000000Z\r\nDTSTART;VALUE=DATE:%s\r\nDTEND;VALUE=DATE:%s\r\nSUMMARY:E2E Lisbon trip\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
  "$today" "$today" "$tomorrow" >"$ics"

start_virtual_desktop 1024x768 || { echo "SKIP: the virtual display did not start"; exit 77; }
set_wallpaper

# The first start offers the wizard once the windows are up; Cancel leaves the list as installed.
"$orvelle" >>"$work/stdout.txt" 2>&1 &
pid=$!
check "the month window is mapped" wait_window '^Calendar- running$'
check "the first start opens the calendar wizard" wait_window '^Add Calendar$' 100
shot first-run-wizard
activate '^Add Calendar$'
xdotool key Escape
check "Cancel closes the first-run wizard" wait_no_window '^Add Calendar$' 50
installed=$(md5sum <"$work/data/callist.xml")

park_mouse
month_before=$(window_md5 '^Calendar- running$')
events_before=$(window_md5 '^Events$')

# "Add calendar...": Local calendar, the file's path, Finish.
menu_entry 9  # Goto today, Goto, New event..., Calendar browser..., Sync, Lock all, Refresh, Manage calendars..., Add calendar...
check "Add calendar... opens the wizard" wait_window '^Add Calendar$' 50
activate '^Add Calendar$'
xdotool key Return  # "Local calendar" is chosen: Next
sleep 0.5
xdotool type --delay 10 "$ics"
shot wizard-local
xdotool key Return  # Finish
check "Finish closes the wizard" wait_no_window '^Add Calendar$' 50
check "the calendar is in callist.xml" wait_until 50 listed
entry=$(grep -F "LocalPath=\"$ics\"" "$work/data/callist.xml")
check "it is listed as a local calendar named Trip" \
  test -n "$(grep -F 'Name="Trip"' <<<"$entry" | grep -F 'CalendarType="Local"' | grep -F 'IsActive="True"')"
check "the file is left as it was" grep -q 'SUMMARY:E2E Lisbon trip' "$ics"
park_mouse
shot added
month_added=$(window_md5 '^Calendar- running$')
events_added=$(window_md5 '^Events$')
check "the month window shows the new event's day" test "$month_added" != "$month_before"
check "the event list shows the new event" test "$events_added" != "$events_before"

# "Manage calendars...": remove it, then Cancel: nothing changed.
added=$(md5sum <"$work/data/callist.xml")
manage_remove() {
  menu_entry 8
  wait_window '^Manage calendars$' 50 || return 1
  activate '^Manage calendars$'
  xdotool key End
  sleep 0.2
  xdotool key alt+r
  sleep 0.7
  xdotool key alt+y
  sleep 0.5
}
manage_remove
check "Manage calendars... opens the list dialog" has_window '^Manage calendars$'
shot manage-removed
xdotool key Escape
check "Cancel closes the list dialog" wait_no_window '^Manage calendars$' 50
check "after Cancel callist.xml is unchanged" test "$(md5sum <"$work/data/callist.xml")" = "$added"
park_mouse
check "after Cancel the event list still shows the event" test "$(window_md5 '^Events$')" = "$events_added"

# Remove it again, and OK.
manage_remove
xdotool key Return  # OK
check "OK closes the list dialog" wait_no_window '^Manage calendars$' 50
check "after OK the calendar is gone from callist.xml" wait_until 50 not_listed
check "the list is the installed one again" test "$(md5sum <"$work/data/callist.xml")" = "$installed"
park_mouse
check "the month window is as before" test "$(window_md5 '^Calendar- running$')" = "$month_before"
check "the event list is as before" test "$(window_md5 '^Events$')" = "$events_before"
check "the calendar file stays on disk" test -f "$ics"

echo "passed $passed, failed $failed"
[ "$failed" -eq 0 ]
