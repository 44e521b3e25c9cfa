#!/usr/bin/env bash
# The start-at-log-in entry names the program as installed, also after the program's file was
# replaced by an upgrade while it ran, and is an entry the desktop's validator accepts.
# usage: autostart.sh PROBE_BINARY SOURCE_DIR
set -uo pipefail
probe=$1
source_dir=$2
source "$source_dir/orvelle/app/tests/e2e-lib.sh"
source "$(dirname "$0")/install-lib.sh"
work=$(mktemp -d "/tmp/orvelle autostart-XXXXXX")  # a blank in the path, as in many homes
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
export HOME=$work/home XDG_CONFIG_HOME=$work/config ORVELLE_DATA_DIR=$work/data
entry=$XDG_CONFIG_HOME/autostart/orvelle.desktop
exec_line() { grep '^Exec=' "$entry"; }
want="Exec=\"$work/bin/orvelle\""

for how in installed replaced; do
  rm -f "$entry"
  cp "$probe" "$work/bin/orvelle"
  if [ "$how" = replaced ]; then "$work/bin/orvelle" --replaced; else "$work/bin/orvelle"; fi
  check "$how: the entry starts $work/bin/orvelle" test "$(exec_line)" = "$want"
done
if command -v desktop-file-validate >/dev/null; then
  check "the entry passes desktop-file-validate" desktop-file-validate "$entry"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
