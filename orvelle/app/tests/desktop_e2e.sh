#!/usr/bin/env bash
# End to end: the real orvelle on a private X display with a window manager and a compositor, a
# fresh data folder, and the checks a user would make by looking. Exit 77 skips (no X tools).
# usage: desktop_e2e.sh ORVELLE_BINARY SOURCE_DIR
set -uo pipefail
orvelle=$1
source_dir=$2
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$(dirname "$0")/e2e-lib.sh"
require_tools Xvfb openbox xcompmgr xdotool xprop xwininfo python3 convert import tesseract || exit 77

scratch_user orvelle-e2e
trap end_scratch_user EXIT
net_wm_state() { xprop -id "$(window_of "${1:-Calendar- running}")" _NET_WM_STATE 2>/dev/null; }
states_of() {  # states_of TITLE-REGEX STATE...
  local s
  s=$(net_wm_state "$1")
  shift
  for want in "$@"; do [[ $s == *"$want"* ]] || return 1; done
}
is_viewable() { xwininfo -id "$(window_of "$1")" 2>/dev/null | grep -q 'Map State: IsViewable'; }
has_states() {  # has_states STATE...
  local s
  s=$(net_wm_state)
  for want in "$@"; do [[ $s == *"$want"* ]] || return 1; done
}
on_all_workspaces() {
  xprop -id "$(window_of 'Calendar- running')" _NET_WM_DESKTOP 2>/dev/null | grep -q '= 4294967295$'
}
lacks_state() { [[ $(net_wm_state) != *"$1"* ]]; }
set_setting() {  # set_setting ELEMENT VALUE
  sed -i "s|<$1>[^<]*</$1>|<$1>$2</$1>|; s|<$1 */>|<$1>$2</$1>|" "$work/data/Setting.xml"
}

start_virtual_desktop 1024x768 || { echo "SKIP: the virtual display did not start"; exit 77; }
set_wallpaper  # the colour checks below read the screen

# First start on an empty data folder: provisioned, shown, logged.
check "the month window is mapped" start_orvelle
check "its caption is exactly Calendar- running" test -n "$(window_of '^Calendar- running$')"
sleep 1
check "the data folder was provisioned with the skins" test -f "$work/data/skins/Trans(white_small)/skin.xml"
check "app.log holds the start-up lines" grep -q 'Application start:version is' "$work/data/app.log"
check "app.log holds the first refresh" grep -q 'MONITOR:refresh is done: time' "$work/data/app.log"
check "desktop mode: below, off the task bar and pager" \
  has_states _NET_WM_STATE_BELOW _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER
check "desktop mode: on every workspace" on_all_workspaces
check "desktop mode: not above" lacks_state _NET_WM_STATE_ABOVE
check "the event list window is mapped" is_viewable '^Events$'
check "the to-do window is mapped" is_viewable '^To-do$'
check "the event list lies below other windows" states_of '^Events$' _NET_WM_STATE_BELOW _NET_WM_STATE_SKIP_TASKBAR
check "the to-do window lies below other windows" states_of '^To-do$' _NET_WM_STATE_BELOW _NET_WM_STATE_SKIP_TASKBAR


# "New event..." from the month window's menu: a summary typed and OK pressed lands in the calendar's file.
cal=$(grep -o 'LocalPath="[^"]*default.ics"' "$work/data/callist.xml" | sed 's/LocalPath="//; s/"$//')
win=$(window_of 'Calendar- running')
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 40)) $((Y + 30)) click 3
sleep 0.7
xdotool key Down Down Down Return  # Goto today, Goto, New event...
check "New event... opens the event editor" wait_window '^Event($| )' 50
editor=$(window_of '^Event($| )')
if [ -n "$editor" ]; then
  xdotool windowactivate --sync "$editor" 2>/dev/null
  xdotool type --delay 20 "E2E planning"
  xdotool key Return
  sleep 1
fi
check "the new event is saved in the calendar's file" grep -q 'SUMMARY:E2E planning' "$cal"
check "the editor wrote its line to app.log" grep -q 'new event:finish to save file' "$work/data/app.log"
check "the editor closed after OK" test -z "$(window_of '^Event($| )')"

# A second copy ends at once, without a window.
before=$(xdotool search --name 'Calendar- running' | wc -l)
timeout 10 "$orvelle" >/dev/null 2>&1
second=$?
check "a second start ends at once with 0" test "$second" -eq 0
check "a second start opens no window" test "$(xdotool search --name 'Calendar- running' | wc -l)" -eq "$before"

# The next-month button moves the month on: next month's day with an event is painted in the
# skin's event colour, a day without one is not. Every calendar is emptied first but for that one
# event, so that only it colours a day.
this_month=$(date +%Y-%m)
next_month=$(date -d "$this_month-15 +1 month" +%Y-%m)
today=$(date +%F)
# A day of this month for the event list, itself and the next day not today; a day of next month
# whose cell is neither where this month marks today nor where it paints that day.
for x in 03 04 05 06 07; do [ "$this_month-$x" != "$today" ] && [ "$(date -d "$this_month-$x +1 day" +%F)" != "$today" ] && break; done
listed=$this_month-$x
for d in 10 11 12; do
  [ "$(cell_of "$next_month-$d")" != "$(cell_of "$today")" ] && [ "$(cell_of "$next_month-$d")" != "$(cell_of "$listed")" ] && break
done
marked=$next_month-$d
plain=$(date -d "$marked +7 days" +%F)
grep -o 'LocalPath="[^"]*\.ics"' "$work/data/callist.xml" | sed 's/LocalPath="//; s/"$//' | while read -r c; do
  [ -f "$c" ] && printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//EN\r\nEND:VCALENDAR\r\n' >"$c"
done
event() {  # event UID DAY: one event at 10:00 of DAY (yyyymmdd)
  printf 'BEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%sT100000\r\nDTEND:%sT110000\r\nSUMMARY:%s\r\nEND:VEVENT\r\n' "$1" "$2" "$2" "$1"
}
{
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//EN\r\n'
  event listed "${listed//-/}"
  event marked "${marked//-/}"
  printf 'END:VCALENDAR\r\n'
} >"$cal"
sleep 1.5  # the file watcher reloads the calendars

# A click on a day makes the event list start on it: from the day with an event the list holds
# it, from the day after it does not, and the window is shorter by that row.
click_day "$listed"
with_event=$(window_height '^Events$')
click_day "$(date -d "$listed +1 day" +%F)"
without_event=$(window_height '^Events$')
check "the list from $listed holds a row more than the list from the day after ($with_event > $without_event)" \
  test "$with_event" -gt "$without_event"
click_day "$listed"
check "a click back on $listed brings the row back" test "$(window_height '^Events$')" -eq "$with_event"
[ -n "${ORVELLE_E2E_SHOTS:-}" ] && import -window root "$ORVELLE_E2E_SHOTS/list.png"

skin="$work/data/skins/Trans(white_small)/skin.xml"
check "before the change no event colour where next month's $marked will be" no_event_ink "$marked"
offset=$(awk '/windowName="CalendarForm"/{f=1} f&&/<NextButton>/{n=1} n&&/<Offset/{print; exit}' "$skin")
bx=$(sed -n 's/.*X="\([0-9]*\)".*/\1/p' <<<"$offset")
by=$(sed -n 's/.*Y="\([0-9]*\)".*/\1/p' <<<"$offset")
offset=$(awk '/windowName="CalendarForm"/{f=1} f&&/<PreButton>/{n=1} n&&/<Offset/{print; exit}' "$skin")
px=$(sed -n 's/.*X="\([0-9]*\)".*/\1/p' <<<"$offset")
py=$(sed -n 's/.*Y="\([0-9]*\)".*/\1/p' <<<"$offset")
month_button() {  # month_button X Y: a click on the month window's button there
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$(window_of 'Calendar- running')")"
  xdotool mousemove $((X + $1 + 4)) $((Y + $2 + 4)) click 1
  sleep 0.7
}
month_button "$bx" "$by"
check "after the next-month button $marked is painted in the event colour" event_ink "$marked"
check "and $plain, a day without events, in the plain colour only" no_event_ink "$plain"
check "$plain is painted at all (the check sees the digits)" white_ink "$plain"
[ -n "${ORVELLE_E2E_SHOTS:-}" ] && import -window root "$ORVELLE_E2E_SHOTS/next-month.png"

# A move nobody asked for (as some window managers make when they map a window) is undone.
win=$(window_of '^Events$')
eval "$(xdotool getwindowgeometry --shell "$win")"
placed="$X,$Y"
xdotool windowmove "$win" 0 0
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
check "a move the user did not make is undone" test "$X,$Y" = "$placed"

# A drag moves the month window for good.
win=$(window_of 'Calendar- running')
eval "$(xdotool getwindowgeometry --shell "$win")"
before_y=$Y
xdotool mousemove $((X + 60)) $((Y + 6)) mousedown 1
for step in 1 2 3 4; do sleep 0.2; xdotool mousemove $((X + 60 - 10 * step)) $((Y + 6 + 50 * step)); done
sleep 0.2
xdotool mouseup 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
dragged_y=$Y
check "a drag moves the month window" test "$dragged_y" -ge $((before_y + 150))
stop_orvelle
check "the window's position was saved" grep -q '^NormPos=' "$work/data/formpos.ini"
check "the dragged position is the one saved" \
  bash -c "grep -A5 '^\[CalendarForm\]' '$work/data/formpos.ini' | grep -q '^NormPos=[0-9-]*,$dragged_y,'"

# Topmost mode after a restart.
set_setting Desktop False
set_setting Topmost True
start_orvelle
sleep 0.5
check "topmost mode: above, not below" has_states _NET_WM_STATE_ABOVE
check "topmost mode: not below" lacks_state _NET_WM_STATE_BELOW
stop_orvelle
set_setting Topmost False
set_setting Desktop True

# A reminder due in this minute pops up an alert titled "Alarm".
[ "$(date +%S)" -gt 50 ] && sleep 11
at=$(date -d '+15 minutes' +%Y%m%dT%H%M00)
until_=$(date -d '+75 minutes' +%Y%m%dT%H%M00)
cal=$(grep -o 'LocalPath="[^"]*default.ics"' "$work/data/callist.xml" | sed 's/LocalPath="//; s/"$//')
cat >"$cal" <<ICS
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//e2e//EN
BEGIN:VEVENT
UID:e2e-reminder
DTSTAMP:20260101T000000Z
DTSTART:$at
DTEND:$until_
SUMMARY:Dentist
BEGIN:VALARM
ACTION:DISPLAY
TRIGGER:-PT15M
DESCRIPTION:Leave for the dentist
END:VALARM
END:VEVENT
END:VCALENDAR
ICS
start_orvelle
check "a due reminder pops up an alert titled Alarm" wait_window '^Alarm$' 40
alert_says() {  # alert_says TEXT: the alert's words, read off the screen, hold TEXT
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$(window_of '^Alarm$')" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] || return 1
  import -window root png:- 2>/dev/null |
    convert - -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -colorspace Gray -resize 400% "$work/alert.png"
  tesseract "$work/alert.png" - 2>/dev/null | tr '\n' ' ' | grep -qiF -- "$1"
}
check "the alert shows the reminder's text" wait_until 30 alert_says "Leave for the dentist"
stop_orvelle

# The weather window with the stand-in as its source: it appears under the to-do list, fetches the
# forecast, and the month window's hint over tomorrow (a day without events) carries the weather.
weatherstand=$(dirname "$orvelle")/weatherstand
if [ -x "$weatherstand" ]; then
  "$weatherstand" --port 0 >"$work/weatherstand.port" 2>/dev/null &
  wspid=$!
  for _ in $(seq 1 50); do [ -s "$work/weatherstand.port" ] && break; sleep 0.1; done
  export ORVELLE_WEATHER_URL=http://127.0.0.1:$(head -1 "$work/weatherstand.port")
  for c in "$cal" "$(grep -o 'LocalPath="[^"]*US Holidays.ics"' "$work/data/callist.xml" | sed 's/LocalPath="//; s/"$//')"; do
    [ -f "$c" ] && printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//EN\r\nEND:VCALENDAR\r\n' >"$c"
  done
  # The month window goes back to its first place: where the drag above left it, the list windows
  # cover its days.
  rm -f "$work/data/formpos.ini"
  set_setting DisplayWeather True
  set_setting weatherserver api.open-meteo.com
  set_setting cityname 'Berlin, DE'
  set_setting latitude 52.52
  set_setting longitude 13.41
  start_orvelle
  check "the weather window is mapped" wait_window '^Weather$' 50
  sleep 2
  check "the weather window lies below other windows" states_of '^Weather$' _NET_WM_STATE_BELOW _NET_WM_STATE_SKIP_TASKBAR
  check "the forecast arrived from the stand-in" grep -q 'Weather forecast: 7 days from' "$work/data/app.log"
  tooltip_shown() {
    local w
    for w in $(xdotool search --onlyvisible --class orvelle 2>/dev/null); do
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
    done
    return 1
  }
  no_tooltip() { ! tooltip_shown; }
  hover() {  # hover DATE: rests the pointer on the date's cell of the month window
    local x y
    read -r x y < <(cell_of "$1")
    win=$(window_of 'Calendar- running')
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + 2)) $((Y + 2))
    sleep 0.5
    xdotool mousemove $((X + x)) $((Y + y))
    sleep 1
  }
  tomorrow=$(date -d tomorrow +%F)
  later=$(date -d '+9 days' +%F)
  # Near the end of a month tomorrow or the later day lies in the next one: the month window is
  # moved to the month of each day before the pointer rests on it.
  shown=$(date +%Y-%m)
  show_month_of() {
    if [[ ${1:0:7} > $shown ]]; then month_button "$bx" "$by"; elif [[ ${1:0:7} < $shown ]]; then month_button "$px" "$py"; fi
    shown=${1:0:7}
  }
  show_month_of "$later"
  hover "$later"
  check "no hint over a day past the forecast that has no events" no_tooltip
  show_month_of "$tomorrow"
  hover "$tomorrow"
  check "a hint shows over tomorrow, a day without events" wait_until 30 tooltip_shown
  check "tomorrow's hint carries the weather" grep -q "Weather hint for $tomorrow: Weather:" "$work/data/app.log"
  import -window root "$work/weather.png" 2>/dev/null && [ -n "${ORVELLE_E2E_SHOTS:-}" ] && cp "$work/weather.png" "$ORVELLE_E2E_SHOTS/"
  stop_orvelle
  kill "$wspid" 2>/dev/null
  wait "$wspid" 2>/dev/null
  unset ORVELLE_WEATHER_URL
else
  check "the weather stand-in is built ($weatherstand)" false
fi

# A malformed settings file: one clear message, the program ends, the file stays as it was.
printf '<setting><GeneralSetting>' >"$work/data/Setting.xml"
before=$(md5sum <"$work/data/Setting.xml")
"$orvelle" >>"$work/stdout.txt" 2>&1 &
pid=$!
check "a malformed Setting.xml is reported in a message box" wait_window '^Orvelle$' 50
box=$(window_of '^Orvelle$')
[ -n "$box" ] && xdotool windowactivate --sync "$box" key --clearmodifiers Return 2>/dev/null
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && kill "$pid"  # the box did not take the key: no hanging test
wait "$pid" 2>/dev/null
status=$?
pid=
check "the program then ends with an error status" test "$status" -eq 1
check "the malformed Setting.xml is left as it was" test "$(md5sum <"$work/data/Setting.xml")" = "$before"
check "app.log names the file" grep -q 'Setting.xml' "$work/data/app.log"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
