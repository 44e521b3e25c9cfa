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
wait_window() { wait_until "${2:-100}" has_window "$1"; }      # wait_window TITLE-REGEX [tenths]
wait_no_window() { wait_until "${2:-100}" lacks_window "$1"; }  # wait_no_window TITLE-REGEX [tenths]
start_orvelle() {
  local first= data=${ORVELLE_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Tamblin/Quillet}
  [ -f "$data/install.ini" ] || first=1
  "$orvelle" >>"$work/stdout.txt" 2>&1 &
  pid=$!
  wait_window '^Calendar- running$' || return 1
  # A first start offers the calendar wizard, which would hold the input of every other window.
  if [ -n "$first" ] && wait_window '^Add Calendar$' 50; then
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
