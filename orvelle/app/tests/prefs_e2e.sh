#!/usr/bin/env bash
# End to end: the settings dialog of the real orvelle on a private X display. OK applies a new skin
# and window mode at once and stores both; Escape leaves Setting.xml as it was. Exit 77 skips.
# usage: prefs_e2e.sh ORVELLE_BINARY SOURCE_DIR
set -uo pipefail
orvelle=$1
source_dir=$2
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$(dirname "$0")/e2e-lib.sh"
require_tools Xvfb openbox xcompmgr xdotool xprop import convert || exit 77

scratch_user orvelle-prefs-e2e
trap end_scratch_user EXIT

start_virtual_desktop 1024x768 || { echo "SKIP: the virtual display did not start"; exit 77; }
set_wallpaper

settings=$work/data/Setting.xml
month='^Calendar- running$'
# The mean brightness (0..1) of a window's picture as it is on the screen.
brightness() { import -window "$(window_of "$1")" "$work/shot.png" 2>/dev/null && convert "$work/shot.png" -colorspace gray -format '%[fx:mean]' info:; }
brighter() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b + 0.1) }'; }
open_settings() {
  local win
  win=$(window_of "$month")
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 40)) $((Y + 30)) click 3
  sleep 0.7
  # Up from the end: Exit, About..., Help, Arrange windows, Windows, Edit skin..., Setting...
  xdotool key --delay 60 Up Up Up Up Up Up Up Return
  wait_window '^Setting$' 50 || return 1
  xdotool windowactivate --sync "$(window_of '^Setting$')" 2>/dev/null
  sleep 0.5
}
has_state() { [[ $(xprop -id "$(window_of "$1")" _NET_WM_STATE 2>/dev/null) == *"$2"* ]]; }
lacks() { ! has_state "$@"; }

check "the month window is mapped" start_orvelle
sleep 1.5
before_month=$(brightness "$month")
before_events=$(brightness '^Events$')

# Escape closes the dialog and writes nothing.
check "Setting... opens the settings dialog" open_settings
stored=$(md5sum <"$settings")
xdotool key Escape
check "Escape closes the dialog" wait_no_window '^Setting$' 30
sleep 0.5
check "after Escape Setting.xml is byte for byte unchanged" test "$(md5sum <"$settings")" = "$stored"

# Another skin and another window mode, chosen by keyboard, then OK.
check "Setting... opens the dialog again" open_settings
xdotool key shift+Tab Down   # to the page list, then "Appearance"
sleep 0.3
xdotool key Tab Down space   # into the window modes at "Normal", down to "Always at the top", chosen
sleep 0.2
xdotool key Tab Up           # the skin list: from Trans(white_small) up to Paper(light)
sleep 0.2
xdotool key Return
check "OK closes the dialog" wait_no_window '^Setting$' 30
sleep 1.5
check "Setting.xml holds the new skin" grep -q '<StyleName>Paper(light)</StyleName>' "$settings"
check "Setting.xml holds the new window mode" grep -q '<Topmost>True</Topmost>' "$settings"
check "the desktop mode is off in Setting.xml" grep -q '<Desktop>False</Desktop>' "$settings"
check "the month window now stays on top" has_state "$month" _NET_WM_STATE_ABOVE
check "the month window no longer lies below" lacks "$month" _NET_WM_STATE_BELOW
check "the event list now stays on top" has_state '^Events$' _NET_WM_STATE_ABOVE
after_month=$(brightness "$month")
after_events=$(brightness '^Events$')
echo "brightness of the month window: $before_month -> $after_month, of the event list: $before_events -> $after_events"
check "the month window repainted in the light skin" brighter "$after_month" "$before_month"
check "the event list repainted in the light skin" brighter "$after_events" "$before_events"
check "Setting.xml is its owner's only" test "$(stat -c %a "$settings")" = 600

echo "passed: $passed, failed: $failed"
[ "$failed" -eq 0 ]
