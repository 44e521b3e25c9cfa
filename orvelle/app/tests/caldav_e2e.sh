#!/usr/bin/env bash
# End to end: the wizard's route "CalDAV account" through the real orvelle on a private X display,
# against a Radicale started here on 127.0.0.1: the account's calendar is found, ticked, added and
# downloaded, and its event shows in the month window. Exit 77 skips (no X tools or no Radicale),
# except under CI, where a missing Radicale fails.
# usage: caldav_e2e.sh ORVELLE_BINARY SOURCE_DIR [SHOT_FOLDER]
set -uo pipefail
orvelle=$1
source_dir=$2
shots=${3:-}
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$(dirname "$0")/e2e-lib.sh"
require_tools Xvfb openbox xcompmgr xdotool xwininfo import md5sum curl python3 || exit 77
if ! command -v radicale >/dev/null; then
  [ -n "${CI:-}" ] && { echo "FAILED: radicale is not installed (scripts/setup installs it)"; exit 1; }
  echo "SKIP: radicale is not installed (scripts/setup installs it)"
  exit 77
fi

scratch_user orvelle-caldav-e2e
radicale_pid=
stop_all() {
  [ -n "$radicale_pid" ] && kill "$radicale_pid" 2>/dev/null && wait "$radicale_pid" 2>/dev/null
  end_scratch_user
}
trap stop_all EXIT

# Radicale with one user and a calendar holding an all-day event today.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'alice:s3cret\n' >"$work/users"
printf '[server]\nhosts = 127.0.0.1:%s\n[auth]\ntype = htpasswd\nhtpasswd_filename = %s/users\nhtpasswd_encryption = plain\ndelay = 0\n[storage]\nfilesystem_folder = %s/radicale\n[logging]\nlevel = warning\n' \
  "$port" "$work" "$work" >"$work/radicale.conf"
radicale -C "$work/radicale.conf" >"$work/radicale.log" 2>&1 &
radicale_pid=$!
base=http://127.0.0.1:$port
answers() { curl -s -o /dev/null -u alice:s3cret -X PROPFIND -H 'Depth: 0' "$base/alice/"; }
check "Radicale answers" wait_until 100 answers
curl -s -o /dev/null -u alice:s3cret -X MKCALENDAR -H 'Content-Type: application/xml' \
  --data '<c:mkcalendar xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop><d:displayname>Team trips</d:displayname></d:prop></d:set></c:mkcalendar>' \
  "$base/alice/trips/"
today=$(date +%Y%m%d)
tomorrow=$(date -d tomorrow +%Y%m%d)
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//e2e//e2e//EN\r\nBEGIN:VEVENT\r\nUID:e2e-dav-1\r\nDTSTAMP:%sT000000Z\r\nDTSTART;VALUE=DATE:%s\r\nDTEND;VALUE=DATE:%s\r\nSUMMARY:E2E Porto trip\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
  "$today" "$today" "$tomorrow" | curl -s -o /dev/null -w '%{http_code}' -u alice:s3cret -X PUT \
  -H 'Content-Type: text/calendar' --data-binary @- "$base/alice/trips/e2e-dav-1.ics" >"$work/put.txt"
check "the server holds the event" grep -q 201 "$work/put.txt"

start_virtual_desktop 1024x768 || { echo "SKIP: the virtual display did not start"; exit 77; }
set_wallpaper
unset DBUS_SESSION_BUS_ADDRESS  # this desktop has no keyring
check "the month window is mapped" start_orvelle
park_mouse
month_before=$(window_md5 '^Calendar- running$')

# "Add calendar...": CalDAV account, the server and account, Find calendars, tick, Finish.
menu_entry 9
check "Add calendar... opens the wizard" wait_window '^Add Calendar$' 50
activate '^Add Calendar$'
xdotool key Down Down Down  # Google personal, Google public, CalDAV account
shot caldav-start
xdotool key Return  # Next
sleep 0.5
xdotool type --delay 10 "$base"
xdotool key Tab
xdotool type --delay 10 alice
xdotool key Tab
xdotool type --delay 10 s3cret
shot caldav-account
xdotool key Tab space  # Find calendars
sleep 3
shot caldav-found
xdotool key Home space  # tick the first calendar
sleep 0.3
shot caldav-ticked
xdotool key Return  # Finish
# No keyring on this bus-less desktop: the password goes to the private file, and the user is told.
check "the user is told where the password is kept" wait_window '^Orvelle$' 150
shot caldav-password-note
xdotool key Return
check "Finish closes the wizard" wait_no_window '^Add Calendar$' 150
check "the password is kept in the private account file" grep -q 'CalDAV' "${XDG_CONFIG_HOME:-$HOME/.config}/Tamblin/Profile/account.ini"
listed() { grep -q 'CalendarType="CalDAV"' "$work/data/callist.xml"; }
check "the calendar is in callist.xml as a CalDAV calendar" wait_until 50 listed
entry=$(grep 'CalendarType="CalDAV"' "$work/data/callist.xml")
check "its address and account are listed" \
  test -n "$(grep -F "Link=\"$base/alice/trips/\"" <<<"$entry" | grep -F 'Account="alice"')"
check "no password lies in callist.xml" test -z "$(grep -F s3cret "$work/data/callist.xml")"
path=$(sed -n 's/.*LocalPath="\([^"]*\)".*/\1/p' <<<"$entry")
check "its file holds the server's event" grep -q 'SUMMARY:E2E Porto trip' "$path"
park_mouse
shot caldav-added
check "the month window shows the event's day" test "$(window_md5 '^Calendar- running$')" != "$month_before"

echo "passed $passed, failed $failed"
[ "$failed" -eq 0 ]
