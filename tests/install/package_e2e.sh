#!/usr/bin/env bash
# The Debian package: scripts/package makes it from the build tree; apt-get installs it, its
# orvelle starts from /usr under a private X display with a fresh home, and apt-get removes it
# again, leaving none of its files behind. Installing needs root: elsewhere the test skips after
# checking the package itself, except under CI (CI set), where a skip with the tools present fails.
# usage: package_e2e.sh BUILD_DIR SOURCE_DIR [SHOT_FOLDER]
set -uo pipefail
build_dir=$1
source_dir=$2
shots=${3:-}
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$source_dir/orvelle/app/tests/e2e-lib.sh"
source "$(dirname "$0")/install-lib.sh"
skip_unless_tools cpack dpkg-deb dpkg-shlibdeps file apt-get dpkg-query

work=$(mktemp -d /tmp/orvelle-package-XXXXXX)
installed_here=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_virtual_desktop
  [ -n "$installed_here" ] && apt-get remove --purge -y -qq orvelle >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The package itself.
made() { BUILD_DIR=$build_dir PACKAGE_NO_SETUP=1 "$source_dir/scripts/package" "$work/out" >"$work/package.log" 2>&1 || { cat "$work/package.log"; return 1; }; }
check "scripts/package makes the package" made
deb=$(ls "$work"/out/orvelle_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "$passed passed, $failed failed"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check "its dependencies are computed from the libraries" bash -c "grep -q 'libqt6widgets6' <<<'$depends' && grep -q 'libc6' <<<'$depends'"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
has_file() { grep -qx "./usr/$1" <<<"$contents"; }
for f in bin/orvelle bin/quillet libexec/orvelle/pellmor share/orvelle/Setting.xml \
  share/applications/org.orvelle.Orvelle.desktop share/metainfo/org.orvelle.Orvelle.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.orvelle.Orvelle.svg share/man/man1/orvelle.1.gz include/quillet/iCalendar.h; do
  check "the package holds /usr/$f" has_file "$f"
done
check "nothing of it lies outside /usr" bash -c "! grep -v '^\./usr/\|^\./$' <<<'$contents' | grep -q ."

# Installing and removing it.
ci_or_skip() {
  if [ -n "${CI:-}" ]; then
    echo "FAILED: $1 (CI is set and apt-get is here: the package must be installed)"
    exit 1
  fi
  echo "$passed passed, $failed failed"
  skip_test "$1"
}
[ "$(id -u)" -eq 0 ] || ci_or_skip "installing the package needs root (run the tests as root to install it)"
# One install of the package on a machine at a time, whichever tree's tests run.
exec 9>/tmp/orvelle-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' orvelle 2>/dev/null | grep -q 'install ok installed'; then
  ci_or_skip "a package orvelle is installed already; it is left alone"
fi
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt_get install --simulate -qq "$deb" >"$work/simulate.log" 2>&1 ||
  { cat "$work/simulate.log"; ci_or_skip "apt-get cannot install the package here (see above)"; }
installed_here=1
installs() { apt_get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }; }
check "apt-get installs the package" installs
check "the menu entry, the program and the runner are in place" \
  test -x /usr/bin/orvelle -a -x /usr/libexec/orvelle/pellmor -a -f /usr/share/applications/org.orvelle.Orvelle.desktop
dpkg-query -L orvelle >"$work/files.txt" 2>/dev/null
check "another project builds with the packaged Quillet" bash "$(dirname "$0")/downstream.sh" /usr "$source_dir"

if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xcompmgr >/dev/null && command -v xdotool >/dev/null; then
  orvelle=/usr/bin/orvelle
  fresh_home
  if start_virtual_desktop 1024x768; then
    check_installed_orvelle_runs /usr/share/orvelle
    stop_virtual_desktop
  else
    check "the virtual display starts" false
  fi
else
  echo "note: the X tools are missing; the installed orvelle is not started"
fi

removes() { apt_get remove --purge -y -qq orvelle >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }; }
check "apt-get removes the package" removes && installed_here=
check "dpkg knows it no more" bash -c "! dpkg-query -W -f='\${Status}' orvelle 2>/dev/null | grep -q 'install ok installed'"
left_behind() {  # the package's files (not the folders it shares with others) are gone
  local f left=0
  while read -r f; do
    [ -e "$f" ] && [ ! -d "$f" ] && { echo "left behind: $f"; left=1; }
  done <"$work/files.txt"
  return $left
}
check "none of its files is left behind" left_behind
check "nor its own folders" test ! -e /usr/share/orvelle -a ! -e /usr/libexec/orvelle -a ! -e /usr/include/quillet

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
