# What the end-to-end scripts share: counting checks, finding windows, waiting, starting orvelle.
# The caller sets `orvelle` (the binary) and `work` (its scratch folder with data/ in it).
passed=0
failed=0
pid=
check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}
window_of() { xdotool search --name "$1" 2>/dev/null | head -1; }
wait_until() {  # wait_until TENTHS CONDITION...
  local i tenths=$1
  shift
  for i in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
has_window() { [ -n "$(window_of "$1")" ]; }
lacks_window() { [ -z "$(window_of "$1")" ]; }
require_tools() {  # require_tools TOOL...: says which one is missing, and fails (the caller exits 77)
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; return 1; }
  done
}
wait_window() { wait_until "${2:-100}" has_window "$1"; }      # wait_window TITLE-REGEX [tenths]
wait_no_window() { wait_until "${2:-100}" lacks_window "$1"; }  # wait_no_window TITLE-REGEX [tenths]
start_orvelle() {
  local first= data=${ORVELLE_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Tamblin/Quillet}
  [ -f "$data/install.ini" ] || first=1
  "$orvelle" >>"$work/stdout.txt" 2>&1 &
  pid=$!
  wait_window '^Calendar- running$' || return 1
  # A first start offers the calendar wizard, which would hold the input of every other window.
  if [ -n "$first" ] && wait_window '^Add Calendar$' 150; then
    xdotool windowactivate --sync "$(window_of '^Add Calendar$')" key Escape 2>/dev/null
    wait_no_window '^Add Calendar$' 50
  fi
  return 0
}
stop_orvelle() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}
scratch_user() {  # scratch_user PREFIX: a fresh home, data and runtime folder under $work
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  mkdir -p "$work/home" "$work/data" "$work/run"
  chmod 700 "$work/run"
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run ORVELLE_DATA_DIR=$work/data
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_DOCUMENTS_DIR WAYLAND_DISPLAY QT_QPA_PLATFORM
}
end_scratch_user() {  # stops orvelle and the virtual desktop, removes $work
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_virtual_desktop
  rm -rf "$work"
}
menu_sync() {  # right-click the month window and pick "Sync with Google Calendar"
  local win X Y WIDTH HEIGHT SCREEN
  win=$(window_of '^Calendar- running$')
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 40)) $((Y + 30)) click 3
  sleep 0.6
  xdotool key Down Down Down Down Down Return  # Goto today, Goto, New event..., Calendar browser..., Sync with Google Calendar
}
set_wallpaper() {  # a gradient: without a wallpaper the compositor leaves stale pixels behind
  command -v hsetroot >/dev/null || return 0
  convert -size 1024x768 gradient:'#6d8aa6'-'#27394b' "$work/wall.png" && hsetroot -fill "$work/wall.png" >/dev/null 2>&1
}
screen_pixels() {  # screen_pixels X Y W H: the screen's pixels there, one "R G B" line each (0..255)
  import -window root png:- 2>/dev/null | convert - -crop "${3}x${4}+${1}+${2}" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p'
}
count_near() {  # count_near R G B TOLERANCE < pixels: how many are that colour, each channel within TOLERANCE
  awk -v r="$1" -v g="$2" -v b="$3" -v t="$4" \
    'function d(x) { return x < 0 ? -x : x } d($1 - r) <= t && d($2 - g) <= t && d($3 - b) <= t { n++ } END { print n + 0 }'
}
window_height() {  # window_height TITLE-REGEX
  local X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$(window_of "$1")" 2>/dev/null)"
  echo "${HEIGHT:-0}"
}
cell_of() {  # cell_of DATE: the middle of the date's number in the month window, as its layout places it
  python3 - "$work/data/skins/Trans(white_small)/skin.xml" "$work/data/Setting.xml" "$1" <<'PY2'
import datetime, re, sys
skin = open(sys.argv[1], encoding="utf-8").read()
cal = skin[skin.index('windowName="CalendarForm"'):]
day = cal[cal.index("<Day>"):cal.index("</Day>")]
size = int(re.search(r'size="(\d+)"', day).group(1))
space = int(re.search(r"<Dayspace>(\d+)</Dayspace>", day).group(1))
ox, oy = map(int, re.search(r'<Offset X="(-?\d+)" Y="(-?\d+)"', day).groups())
sunday = "<IsStartFromSunday>True</IsStartFromSunday>" in open(sys.argv[2], encoding="utf-8").read()
d = datetime.date.fromisoformat(sys.argv[3])
first = d.replace(day=1)
lead = first.isoweekday() % 7 if sunday else first.isoweekday() - 1
index = lead + d.day - 1
row, col, h = index // 7, index % 7 + 1, size * 150 // 100
print(col * space + ox + space // 2 - 3, oy + row * h + h // 2)
PY2
}
event_rgb() {  # the month window's colour of a day with events in the shown skin, as "R G B"
  awk '/windowName="CalendarForm"/{f=1} f&&/<HolidayColor>/{print; exit}' "$work/data/skins/Trans(white_small)/skin.xml" |
    sed 's/.*\$FF\(..\)\(..\)\(..\).*/\1 \2 \3/' | while read -r r g b; do echo $((16#$r)) $((16#$g)) $((16#$b)); done
}
cell_ink() {  # cell_ink DATE R G B: pixels of that colour in the date's cell of the month window
  local x y X Y WIDTH HEIGHT SCREEN
  read -r x y < <(cell_of "$1")
  eval "$(xdotool getwindowgeometry --shell "$(window_of 'Calendar- running')")"
  screen_pixels $((X + x - 11)) $((Y + y - 8)) 24 16 | count_near "$2" "$3" "$4" 40
}
event_ink() { [ "$(cell_ink "$1" $(event_rgb))" -ge 4 ]; }  # event_ink DATE
no_event_ink() { [ "$(cell_ink "$1" $(event_rgb))" -eq 0 ]; }
white_ink() { [ "$(cell_ink "$1" 255 255 255)" -ge 4 ]; }  # white_ink DATE: its digits are painted at all
click_day() {  # click_day DATE: a click on the date's cell of the month window
  local x y X Y WIDTH HEIGHT SCREEN
  read -r x y < <(cell_of "$1")
  eval "$(xdotool getwindowgeometry --shell "$(window_of 'Calendar- running')")"
  xdotool mousemove $((X + x)) $((Y + y)) click 1
  sleep 0.8
}
# The screen, a window's digest, the month window's menu, the mouse out of the way, a window
# brought up; `shots` names the folder pictures are kept in (none: not kept).
shot() {  # shot NAME: the screen, kept when a shot folder was given
  [ -n "${shots:-}" ] && import -window root "$shots/$1.png" 2>/dev/null
  return 0
}
window_md5() {  # window_md5 TITLE-REGEX: a digest of what the window shows now
  local win
  win=$(window_of "$1")
  [ -n "$win" ] && import -window "$win" png:- 2>/dev/null | md5sum | cut -d' ' -f1
}
menu_entry() {  # menu_entry DOWNS: right-click the month window and pick the DOWNS-th entry
  local win X Y WIDTH HEIGHT SCREEN
  win=$(window_of '^Calendar- running$')
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + 40)) $((Y + 30)) click 3
  sleep 0.7
  for _ in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}
park_mouse() { xdotool mousemove 1020 760; sleep 0.7; }
activate() { xdotool windowactivate --sync "$(window_of "$1")" 2>/dev/null; sleep 0.3; }
