#!/usr/bin/env bash
# End to end: synchronisation of a private Google calendar at the local stand-in of the service,
# started from the month window's menu and by the sync timer, with the real orvelle and pellmor on
# a private X display; then the same with the stand-in stopped. Exit 77 skips (no X tools).
# usage: sync_e2e.sh ORVELLE_BINARY SOURCE_DIR [SHOT_FOLDER]
set -uo pipefail
orvelle=$1
source_dir=$2
shots=${3:-}
bin=$(dirname "$orvelle")
gservice=$bin/gservice
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$(dirname "$0")/e2e-lib.sh"
require_tools Xvfb openbox xcompmgr xdotool xwininfo python3 curl convert import || exit 77
[ -x "$bin/pellmor" ] && [ -x "$gservice" ] || { echo "SKIP: pellmor or gservice is not built"; exit 77; }

scratch_user orvelle-sync-e2e
mkdir -p "$work/state"
service_pid=
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  end_scratch_user
}
trap cleanup EXIT
has_log() { grep -qF -- "$1" "$work/data/app.log" 2>/dev/null; }
wait_log() { wait_until "${2:-100}" has_log "$1"; }  # wait_log TEXT [tenths]
start_service() {
  coproc SERVICE { exec "$gservice" --port 0 --state "$work/state"; }
  service_pid=$SERVICE_PID
  read -r port <&"${SERVICE[0]}"
  base=http://127.0.0.1:$port
  export VANTREL_SERVICE_URL=$base VANTREL_LOGIN_URL=$base VANTREL_TIMEOUT_MS=4000 VANTREL_RETRY_TIMEOUT_MS=4000
}
stop_service() {
  kill "$service_pid" 2>/dev/null
  wait "$service_pid" 2>/dev/null
  service_pid=
}
admin() { curl -sf "$@"; }
add_event() {  # add_event TITLE: an event at the service today, 10:00-11:00 UTC
  local today
  today=$(date -u +%Y-%m-%d)
  admin -H 'Content-Type: application/atom+xml' --data-binary @- "$base/admin/events?calendar=$google_name" >/dev/null <<XML
<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gd='http://schemas.google.com/g/2005'><title>$1</title><gd:when startTime='${today}T10:00:00.000Z' endTime='${today}T11:00:00.000Z'/></entry>
XML
}
set_setting() {  # set_setting ELEMENT VALUE
  sed -i "s|<$1>[^<]*</$1>|<$1>$2</$1>|; s|<$1 */>|<$1>$2</$1>|" "$work/data/Setting.xml"
}

start_virtual_desktop 1024x768 || { echo "SKIP: the virtual display did not start"; exit 77; }
set_wallpaper  # the colour checks below read the screen

# The stand-in with Alice's account and her calendar "Work", holding one event today.
start_service
admin -d email=alice@example.com -d password='s3cret word' "$base/admin/accounts" >/dev/null
calendar=$(admin -d owner=alice@example.com -d title=Work "$base/admin/calendars")
check "the stand-in made the calendar" test -n "$calendar"
google_name=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$calendar")
check "the stand-in took the event" add_event "Stand-in meeting"

# A first start provisions the data folder; then Work is added to the list as the wizard would,
# and Alice's password is stored as the wizard would store it.
start_orvelle
stop_orvelle
python3 - "$work/data/callist.xml" "$work/data/work.ics" "$google_name" <<'PY'
import sys
path, ics, name = sys.argv[1:]
text = open(path, encoding="utf-8").read()
entry = ('  <Cal Name="Work" LocalPath="%s" GoogleName="%s" IsActive="True" Account="alice@example.com" '
         'CalendarType="GooglePrivate"><CalendarColor>3381759</CalendarColor></Cal>\r\n' % (ics, name))
open(path, "w", encoding="utf-8").write(text.replace("</CalList>", entry + "</CalList>"))
PY
# The wizard leaves the calendar's file behind when it adds a calendar. The holidays are emptied:
# only the synchronised event colours a day.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//EN\r\nEND:VCALENDAR\r\n' >"$work/data/work.ics"
holidays=$(grep -o 'LocalPath="[^"]*US Holidays.ics"' "$work/data/callist.xml" | sed 's/LocalPath="//; s/"$//')
[ -f "$holidays" ] && cp "$work/data/work.ics" "$holidays"
mkdir -p "$HOME/.config/Tamblin/Profile"
chmod 700 "$HOME/.config/Tamblin" "$HOME/.config/Tamblin/Profile"
python3 - "$HOME/.config/Tamblin/Profile/account.ini" <<'PY'
import sys
def encode(data):
    out, bits, count = [], 0, 0
    for c in data.encode():
        bits, count = (bits << 8) | c, count + 8
        while count >= 6:
            count -= 6
            out.append(chr(60 + ((bits >> count) & 63)))
        bits &= (1 << count) - 1
    if count:
        out.append(chr(60 + ((bits << (6 - count)) & 63)))
    return "".join(out)
open(sys.argv[1], "w").write("[Profile]\nuser=alice@example.com\ndata=%s\n" % encode("s3cret word"))
PY
chmod 600 "$HOME/.config/Tamblin/Profile/account.ini"
set_setting SyncGoogleInterval 0

# Sync from the month window's menu. The stand-in answers the sign-in slowly, so the status window
# can be seen.
admin -d path=/accounts/ClientLogin -d stall=2500 -d times=1 "$base/admin/faults" >/dev/null
start_orvelle
sleep 1
today=$(date +%F)
check "before the sync today's cell is not in the event colour" no_event_ink "$today"
menu_sync
check "the menu entry logs Begin to sync" wait_log "Begin to sync" 30
check "the status window appears" wait_window '^Syncing$' 30
status=$(window_of '^Syncing$')
month=$(window_of '^Calendar- running$')
if [ -n "$status" ]; then
  eval "$(xdotool getwindowgeometry --shell "$month" | sed 's/^/M_/')"
  eval "$(xdotool getwindowgeometry --shell "$status" | sed 's/^/S_/')"
  check "it stands beside the month window, tops level" \
    test "$((S_X + S_WIDTH + 1))" -eq "$M_X" -a "$S_Y" -eq "$M_Y"
  [ -n "$shots" ] && import -window root "$shots/sync-status.png" 2>/dev/null
fi
check "the password is on no command line" bash -c "! grep -qa 's3cre[t]' /proc/[0-9]*/cmdline 2>/dev/null"
check "the status window goes when the run is over" wait_no_window '^Syncing$' 150
# The first sync of a file the wizard left empty may send its (empty) side as well.
check "the tray tip reports success" wait_log "Tray balloon: Sync completed: Work" 50
grep -a 'Tray' "$work/data/app.log"
check "the local file holds the stand-in's event" grep -q "SUMMARY:Stand-in meeting" "$work/data/work.ics"
check "the month window paints today, which now has the event, in the event colour" wait_until 30 event_ink "$today"
[ -n "$shots" ] && import -window root "$shots/sync-done.png" 2>/dev/null
check "the event list is still shown after the reload" bash -c "xwininfo -id \$(xdotool search --name '^Events$' | head -1) | grep -q IsViewable"
[ -n "$shots" ] && sleep 3 && import -window root "$shots/sync-later.png" 2>/dev/null

# The stand-in stopped: the run ends, and the tray hint says what failed.
stop_service
menu_sync
second_run() { [ "$(grep -c 'Begin to sync' "$work/data/app.log")" -ge 2 ]; }
check "with the stand-in stopped a run starts" wait_until 50 second_run
check "the tray hint reports the failure" wait_log "Tray hint: Sync completed at" 300
check "and names the calendar" grep -q "Tray hint: .*Work sync error:" "$work/data/app.log"
check "the status window has gone" wait_no_window '^Syncing$' 50
grep -a 'Tray' "$work/data/app.log"
check "the failure is not called a success" bash -c "! grep -q 'Tray balloon: Sync completed: Work sync error' '$work/data/app.log'"
stop_orvelle

# Orvelle closed while a run goes on: the runner finishes its files all the same.
start_service
check "the stand-in took the second event" add_event "Late meeting"
admin -d path=/accounts/ClientLogin -d stall=2500 -d times=1 "$base/admin/faults" >/dev/null
start_orvelle
sleep 1
menu_sync
check "a run is under way" wait_window '^Syncing$' 30
stop_orvelle
check "closing orvelle leaves the runner to finish the file" \
  wait_until 100 grep -q 'SUMMARY:Late meeting' "$work/data/work.ics"
check "its report, finding no window, is logged" \
  wait_until 50 grep -q 'SendMsg Error' "$work/data/quilletlog.txt"

# The sync timer, one minute after the start, with a new event at the service.
check "the stand-in took the third event" add_event "Timer meeting"
set_setting SyncGoogleInterval 1
start_orvelle
sleep 5
check "no run at start-up" bash -c "! grep -q 'Begin to sync' '$work/data/app.log'"
check "the timer starts a run by itself a minute later" wait_log "Tray balloon: Sync completed: Work(local) is updated." 900
check "the timer's run brought the new event" grep -q "SUMMARY:Timer meeting" "$work/data/work.ics"
stop_orvelle

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
