#!/usr/bin/env bash
# Makes the pictures of the user guide (data/help/*.png) from the real program: Orvelle runs on a
# private X display with a window manager, a compositor and a wallpaper, on a fresh data folder, and
# each window and dialog is opened as a user would open it and photographed.
# usage: make_help_shots.sh [BUILD_BIN_DIR [OUT_DIR]]   (defaults: build/bin, data/help)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
out=$(mkdir -p "${2:-$root/data/help}" && cd "${2:-$root/data/help}" && pwd)
for tool in Xvfb openbox xcompmgr xdotool import convert hsetroot; do
  command -v "$tool" >/dev/null || { echo "make_help_shots: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
source "$root/scripts/lib/virtual-desktop.sh"
source "$root/orvelle/app/tests/e2e-lib.sh"
orvelle=$bin/orvelle

scratch_user orvelle-helpshots
export LC_ALL=C.UTF-8
weather_pid=
cleanup() {
  [ -n "$weather_pid" ] && kill "$weather_pid" 2>/dev/null
  end_scratch_user
}
trap cleanup EXIT

start_virtual_desktop 1024x768
set_wallpaper

# The forecast comes from the local stand-in, so the weather window has something to show.
if [ -x "$bin/weatherstand" ]; then
  "$bin/weatherstand" --port 0 >"$work/weather-port" 2>/dev/null &
  weather_pid=$!
  for _ in $(seq 1 50); do [ -s "$work/weather-port" ] && break; sleep 0.1; done
  export ORVELLE_WEATHER_URL=http://127.0.0.1:$(head -1 "$work/weather-port")
fi

# A first start provisions the data folder; the second shows the weather window too.
start_orvelle || { echo "make_help_shots: orvelle did not start" >&2; exit 1; }
sleep 1
stop_orvelle
# The chime's sound as an installed system would name it, not this build's folder.
sed -i 's|<DisplayWeather>[^<]*</DisplayWeather>|<DisplayWeather>True</DisplayWeather>|;
        s|<ReminderWav>[^<]*</ReminderWav>|<ReminderWav>/usr/share/orvelle/media/notify.wav</ReminderWav>|' "$work/data/Setting.xml"
start_orvelle || { echo "make_help_shots: orvelle did not start" >&2; exit 1; }
sleep 3

# Small files: the pictures ship in every installation.
shrink() { convert "$1" -strip -colors 160 "PNG8:$1"; }
shot_window() {  # shot_window TITLE-REGEX FILE
  local w
  w=$(window_of "$1")
  [ -n "$w" ] || { echo "make_help_shots: no window $1" >&2; return 1; }
  import -window "$w" -frame "$out/$2" 2>/dev/null
  shrink "$out/$2"
}
month_menu() {  # month_menu [KEY COUNT]: opens the month window's menu and walks to an entry
  local win
  win=$(window_of '^Calendar- running$')
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 40)) $((Y + 30)) click 3
  sleep 0.7
  [ $# -eq 2 ] && xdotool key --delay 60 $(printf "$1 %.0s" $(seq 1 "$2"))
  return 0
}

# The desktop windows: the right-hand part of the screen, where they stand after a first start.
import -window root -crop 260x600+764+0 +repage "$out/desktop.png"
shrink "$out/desktop.png"

month_menu
import -window root -crop 270x420+754+0 +repage "$out/month-menu.png"
shrink "$out/month-menu.png"
xdotool key Escape
sleep 0.3

# The settings dialog, one picture per page: the list is walked by keyboard.
month_menu Up 7  # from the end: Exit, About..., Help, Arrange windows, Windows, Edit skin..., Setting...
xdotool key Return
wait_window '^Setting$' 50
dialog=$(window_of '^Setting$')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key shift+Tab
pages=(general appearence weather event todo google)
for i in "${!pages[@]}"; do
  [ "$i" -gt 0 ] && xdotool key Down
  sleep 0.4
  shot_window '^Setting$' "setting-${pages[$i]}.png"
done
xdotool key Escape
wait_no_window '^Setting$' 30

month_menu Down 3  # Goto today, Goto, New event...
xdotool key Return
wait_window '^Event($| )' 50
sleep 0.5
shot_window '^Event($| )' event-editor.png
xdotool key Escape
wait_no_window '^Event($| )' 30

month_menu Up 2
xdotool key Return
wait_window '^About Orvelle$' 50
sleep 0.5
shot_window '^About Orvelle$' about.png
xdotool key Escape

ls -l "$out"/*.png
