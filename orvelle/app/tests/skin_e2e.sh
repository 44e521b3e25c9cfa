#!/usr/bin/env bash
# End to end: the skin editor of the real orvelle on a private X display. A new colour for the
# month window's day numbers shows on the desktop at once; OK stores it in the data folder's
# skin.xml, Escape puts window and file back as they were. Exit 77 skips.
# usage: skin_e2e.sh ORVELLE_BINARY SOURCE_DIR
set -uo pipefail
orvelle=$1
source_dir=$2
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$(dirname "$0")/e2e-lib.sh"
require_tools Xvfb openbox xcompmgr xdotool import convert || exit 77

scratch_user orvelle-skin-e2e
trap end_scratch_user EXIT
# An installation of our own, to see that the editor never writes into it.
cp -r "$source_dir/data" "$work/share"
export ORVELLE_SHARE_DIR=$work/share

start_virtual_desktop 1024x768 || { echo "SKIP: the virtual display did not start"; exit 77; }
set_wallpaper

month='^Calendar- running$'
skin_name='Trans(white_small)'
skin=$work/data/skins/$skin_name/skin.xml
installed=$work/share/skins/$skin_name/skin.xml
installed_sum=$(md5sum <"$installed")

# The pixels of the month window's second week row (full in every month) that are plainly of one
# colour: the day numbers of that row, as the skin places them (Day/Offset 4,66, Dayspace 26,
# size 11, so rows 16 pixels high). The window's own picture is read, its translucent pixels
# darkened, so the colour is told by its channels' proportions.
day_pixels() {  # day_pixels red|blue
  import -window "$(window_of "$month")" "$work/month.png" 2>/dev/null || { echo 0; return; }
  convert "$work/month.png" -crop 190x16+22+82 +repage -depth 8 txt:- |
    awk -v want="$1" -F'[(),]' 'NR > 1 {
      r = $3 + 0; g = $4 + 0; b = $5 + 0
      if (want == "red" && r >= 120 && 3 * g <= r && 3 * b <= r) n++
      if (want == "blue" && b >= 120 && 3 * r <= b && 3 * g <= b) n++
    } END { print n + 0 }'
}
many() { [ "$(day_pixels "$1")" -ge 15 ]; }
none() { [ "$(day_pixels "$1")" -eq 0 ]; }
open_skin_editor() {
  local win X Y WIDTH HEIGHT SCREEN
  win=$(window_of "$month")
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 40)) $((Y + 30)) click 3
  sleep 0.7
  # Up from the end: Exit, About..., Help, Arrange windows, Windows, Edit skin...
  xdotool key --delay 60 Up Up Up Up Up Up Return
  wait_window '^Skin$' 50 || return 1
  xdotool windowactivate --sync "$(window_of '^Skin$')" 2>/dev/null
  sleep 0.5
}
# In the element list: down to "Days"; then through Left, Top, font and size to the colour, and a
# colour by its first letter.
pick_day_color() {  # pick_day_color LETTER
  xdotool key --delay 80 Down Down Down Down Down Down
  sleep 0.3
  xdotool key --delay 80 Tab Tab Tab Tab Tab "$1"
  sleep 0.8
}

check "the month window is mapped" start_orvelle
sleep 1.5
check "the day numbers are not red before" none red

check "Edit skin... opens the skin editor" open_skin_editor
pick_day_color r
check "the month window shows red day numbers at once" many red
[ -n "${SKIN_E2E_SHOTS:-}" ] && import -window root "$SKIN_E2E_SHOTS/skin-e2e-editor.png"
xdotool key Return
check "OK closes the skin editor" wait_no_window '^Skin$' 30
sleep 1
check "the data folder's skin.xml holds the red day font" grep -q 'color="$FFFF0000" fontName="Tahoma" style="1" shadow="true"' "$skin"
check "the month window keeps its red day numbers" many red

stored=$(md5sum <"$skin")
check "Edit skin... opens the skin editor again" open_skin_editor
pick_day_color b
check "the month window shows blue day numbers at once" many blue
xdotool key Escape
check "Escape closes the skin editor" wait_no_window '^Skin$' 30
sleep 1
check "after Escape the day numbers are red again" many red
check "after Escape no day number is blue" none blue
check "after Escape skin.xml is byte for byte as before" test "$(md5sum <"$skin")" = "$stored"
check "the installed skin is untouched" test "$(md5sum <"$installed")" = "$installed_sum"

echo "passed: $passed, failed: $failed"
[ "$failed" -eq 0 ]
