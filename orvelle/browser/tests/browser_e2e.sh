#!/usr/bin/env bash
# End to end: the real orvelle on a private X display. Shift + click on the month window opens the
# calendar browser; an event dragged one hour later in the week view is in its calendar file once
# the mouse is released, and Ctrl+Z puts the old time back in the file.
# usage: browser_e2e.sh ORVELLE_BINARY SOURCE_DIR. Exit 77 skips, unless CI is set.
set -uo pipefail
orvelle=$1
source_dir=$2
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$source_dir/orvelle/app/tests/e2e-lib.sh"
unavailable() {
  if [ -n "${CI:-}" ]; then echo "FAILED: $1 (CI is set: the end-to-end test must run)"; exit 1; fi
  echo "SKIP: $1"
  exit 77
}
for tool in Xvfb openbox xcompmgr xdotool xprop xdpyinfo convert; do
  command -v "$tool" >/dev/null || unavailable "$tool is not installed (scripts/setup installs it)"
done

scratch_user orvelle-browser-e2e
export TZ=UTC
trap end_scratch_user EXIT

start_virtual_desktop 1280x800 || unavailable "the virtual display did not start"

# The first start provisions the data folder; then one calendar of our own, in a colour nothing
# else on the screen has, with one event today from 9:00 to 10:00.
check "orvelle starts" start_orvelle
stop_orvelle
today=$(date -u +%Y%m%d)
ics=$work/data/e2e.ics
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//EN\r\nBEGIN:VEVENT\r\nUID:e2e-1\r\nDTSTART:%sT090000\r\nDTEND:%sT100000\r\nSUMMARY:Drag me\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' "$today" "$today" >"$ics"
cat >"$work/data/callist.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<CalList>
<Cal Name="E2E" LocalPath="$ics" GoogleName="" IsActive="True" CalendarType="Local" IsReadOnly="False"><CalendarColor>16711935</CalendarColor></Cal>
</CalList>
XML
check "orvelle starts with the test calendar" start_orvelle
sleep 1

month=$(window_of '^Calendar- running$')
eval "$(xdotool getwindowgeometry --shell "$month")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 20)) keydown shift click 1 keyup shift
check "Shift + click opens the browser" wait_window '^Calendar$' 50
browser=$(window_of '^Calendar$')
if [ -z "$browser" ]; then
  echo "browser window missing; stopping here"
  echo "passed $passed, failed $((failed))"
  exit 1
fi
xdotool windowactivate --sync "$browser" 2>/dev/null || xdotool windowfocus --sync "$browser"
sleep 0.5
xdotool key --window "$browser" ctrl+2
sleep 1

# The event's box: the pixels of the calendar's colour right of the side panels.
eval "$(xdotool getwindowgeometry --shell "$browser")"
bx=$X by=$Y
import -window root "$work/shot.png"
box=$(convert "$work/shot.png" -crop "$((WIDTH - 200))x${HEIGHT}+$((bx + 200))+$by" +repage \
        -fuzz 20% -fill white +opaque '#FF00FF' -format '%@' info: 2>/dev/null)
echo "event box: $box"
check "the event is shown in the week view" test -n "$box" -a "${box%%x*}" -gt 10
w=${box%%x*}; rest=${box#*x}; h=${rest%%+*}; rest=${rest#*+}; ox=${rest%%+*}; oy=${rest#*+}
cx=$((bx + 200 + ox + w / 2)) cy=$((by + oy + h / 2))
xdotool mousemove "$cx" "$cy" mousedown 1
for step in 8 16 24 32 40 48 56 64; do xdotool mousemove "$cx" $((cy + step)); sleep 0.05; done
check "nothing is written while the mouse is held" grep -q "DTSTART:${today}T090000" "$ics"
xdotool mouseup 1
has_new_time() { grep -q "DTSTART:${today}T100000" "$ics" && grep -q "DTEND:${today}T110000" "$ics"; }
check "the file holds the new time once the drag ends" wait_until 50 has_new_time
xdotool key --window "$browser" ctrl+z
has_old_time() { grep -q "DTSTART:${today}T090000" "$ics" && grep -q "DTEND:${today}T100000" "$ics"; }
check "Ctrl+Z puts the old time back in the file" wait_until 50 has_old_time

echo "passed $passed, failed $failed"
[ "$failed" -eq 0 ]
