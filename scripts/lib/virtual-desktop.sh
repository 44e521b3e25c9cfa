# A private X display with a window manager and a compositor, for the demo run and the end-to-end
# tests. Source it, then: start_virtual_desktop [WIDTHxHEIGHT]; ...; stop_virtual_desktop.
# Sets DISPLAY; VD_PIDS holds what it started.

start_virtual_desktop() {
  local size=${1:-1280x800}
  local n lock i started=
  VD_PIDS=()
  # A free display number: no lock file and no socket of a running server. A server that does
  # not come up (a number taken a moment ago) is given up for the next number.
  local first=$((91 + $$ % 40))
  for n in $(seq "$first" 140) $(seq 91 "$first"); do
    lock=/tmp/.X$n-lock
    [ -e "$lock" ] || [ -e /tmp/.X11-unix/X$n ] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp +extension Composite +extension RANDR >/dev/null 2>&1 &
    local xpid=$!
    export DISPLAY=":$n"
    for i in $(seq 1 100); do
      xdpyinfo >/dev/null 2>&1 && { started=1; break; }
      kill -0 "$xpid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -n "$started" ]; then
      VD_PIDS+=("$xpid")
      break
    fi
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  done
  [ -n "$started" ] || { echo "virtual desktop: no X server could be started" >&2; return 1; }
  # A plain grey-blue desktop, so transparent windows are judged against something.
  if command -v xsetroot >/dev/null; then xsetroot -solid '#4a6076' 2>/dev/null || true; fi
  openbox >/dev/null 2>&1 &
  VD_PIDS+=($!)
  # The compositor now and then fails to connect to a server that has just come up: try again.
  local cm
  for i in 1 2 3 4 5; do
    xcompmgr -n >/dev/null 2>&1 &
    cm=$!
    sleep 0.3
    kill -0 "$cm" 2>/dev/null && break
  done
  VD_PIDS+=("$cm")
  # Ready when the window manager has announced itself; the compositor takes a moment more.
  for i in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  sleep 0.5
}

stop_virtual_desktop() {
  local p
  for p in "${VD_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  for p in "${VD_PIDS[@]:-}"; do [ -n "$p" ] && wait "$p" 2>/dev/null || true; done
  VD_PIDS=()
}
