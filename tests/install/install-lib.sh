# What the install and package tests share: skipping, and starting an installed orvelle on a
# private X display with a fresh home. Source orvelle/app/tests/e2e-lib.sh and
# scripts/lib/virtual-desktop.sh first; the caller sets `orvelle` and `work`.

# skip_test REASON: exit 77, the skip code ctest is told about.
skip_test() {
  echo "SKIP: $1"
  exit 77
}

# skip_unless_tools TOOL...: a missing tool is a skip (scripts/setup installs them all).
skip_unless_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip_test "$tool is not installed (scripts/setup installs it)"
  done
}

# A home of its own, nothing of the caller's environment pointing at a data folder, a build tree
# or a library folder: the installed program must find everything by itself.
fresh_home() {
  mkdir -p "$work/home" "$work/run"
  chmod 700 "$work/run"
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run
  unset ORVELLE_DATA_DIR ORVELLE_SHARE_DIR XDG_DATA_HOME XDG_CONFIG_HOME XDG_DOCUMENTS_DIR \
    WAYLAND_DISPLAY QT_QPA_PLATFORM LD_LIBRARY_PATH
  data=$HOME/.local/share/Tamblin/Quillet
}

is_viewable() { xwininfo -id "$(window_of "$1")" 2>/dev/null | grep -q 'Map State: IsViewable'; }
has_log() { grep -qF -- "$1" "$data/app.log" 2>/dev/null; }

# check_installed_orvelle_runs: the first start provisions the data folder from share/orvelle/ of
# the installation and shows the month window; a sync run starts the runner of the installation,
# whose report (an error: the service's address refuses) comes back to the month window.
check_installed_orvelle_runs() {
  local share=$1
  check "the installed orvelle shows its month window" start_orvelle
  check "the data folder is made in the fresh home" test -d "$data"
  # The settings and the calendar list are adapted to the user at once; the others stay as shipped.
  check "the settings and the calendar list are provisioned" test -s "$data/Setting.xml" -a -s "$data/callist.xml"
  local name
  for name in color.ini category.ini "skins/Trans(white_small)/skin.xml" img/today.png; do
    check "$name is provisioned from the installation" cmp -s "$share/$name" "$data/$name"
  done
  check "the event list window is shown" wait_until 50 is_viewable '^Events$'
  [ -n "${shots:-}" ] && sleep 1 && import -window root "$shots/installed-desktop.png" 2>/dev/null
  stop_orvelle

  # A public calendar of the service needs no account; the service's address refuses at once.
  python3 - "$data/callist.xml" "$data/public.ics" <<'PY'
import sys
path, ics = sys.argv[1:]
text = open(path, encoding="utf-8").read()
entry = ('  <Cal Name="Holidays" LocalPath="%s" GoogleName="holidays%%40example.com" IsActive="True" '
         'CalendarType="GooglePublic"><CalendarColor>3381759</CalendarColor></Cal>\r\n' % ics)
open(path, "w", encoding="utf-8").write(text.replace("</CalList>", entry + "</CalList>"))
PY
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//install test//EN\r\nEND:VCALENDAR\r\n' >"$data/public.ics"
  export VANTREL_SERVICE_URL=http://127.0.0.1:9 VANTREL_LOGIN_URL=http://127.0.0.1:9
  start_orvelle
  sleep 1
  menu_sync
  check "the menu starts a sync run" wait_until 50 has_log "Begin to sync"
  check "the installed runner was started" bash -c "! grep -q 'Exec sync failed' '$data/app.log'"
  check "its report reaches the month window" wait_until 300 has_log "Sync finished:"
  check "the report is the runner's, about the calendar" grep -q "^Holidays sync error:" "$data/app.log"
  check "the runner asked the service for the calendar" grep -q "holidays%40example.com" "$data/quilletlog.txt"
  stop_orvelle
  if [ "$failed" -gt 0 ]; then
    echo "--- app.log"; tail -n 30 "$data/app.log"
    echo "--- quilletlog.txt"; tail -n 30 "$data/quilletlog.txt"
  fi
}
