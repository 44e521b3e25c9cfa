#!/usr/bin/env bash
# The installation as a user gets it: the tree installed into a temporary prefix, its files where
# the desktop and other projects look for them, and its orvelle started from there under a
# private X display with a fresh home. Exit 77 skips (a tool is missing).
# usage: installed_e2e.sh PREFIX SOURCE_DIR BUILD_DIR [SHOT_FOLDER]
set -uo pipefail
prefix=$1
source_dir=$2
build_dir=$3
shots=${4:-}
source "$source_dir/scripts/lib/virtual-desktop.sh"
source "$source_dir/orvelle/app/tests/e2e-lib.sh"
source "$(dirname "$0")/install-lib.sh"
skip_unless_tools Xvfb openbox xcompmgr xdotool xwininfo python3 readelf ldd

orvelle=$prefix/bin/orvelle
[ -x "$orvelle" ] || { echo "FAILED: $orvelle is not installed"; exit 1; }
libdir=$(cd "$prefix" && ls -d lib lib/*-linux-gnu* 2>/dev/null | while read -r d; do [ -e "$d/libquillet.so" ] && echo "$d"; done | head -1)

# The layout: programs, the runner out of the PATH, private libraries apart from the published one.
check "orvelle and quillet are in bin/" test -x "$prefix/bin/orvelle" -a -x "$prefix/bin/quillet"
check "pellmor is in libexec/orvelle/, not in bin/" test -x "$prefix/libexec/orvelle/pellmor" -a ! -e "$prefix/bin/pellmor"
check "the data is in share/orvelle/" test -f "$prefix/share/orvelle/Setting.xml" -a -d "$prefix/share/orvelle/skins"
check "libquillet is in the library folder" test -n "$libdir"
soname=$(readelf -d "$prefix/$libdir/libquillet.so" 2>/dev/null | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
check "libquillet has a versioned SONAME" test "$soname" = libquillet.so.0 -a -e "$prefix/$libdir/$soname"
check "vantrel is private: in lib/orvelle/, no link for the linker, no headers" \
  bash -c "ls '$prefix/$libdir'/orvelle/libvantrel.so.* >/dev/null && ! ls '$prefix/$libdir'/libvantrel* '$prefix/$libdir'/orvelle/libvantrel.so 2>/dev/null && test ! -e '$prefix/include/vantrel'"
check "only Quillet's headers are installed" bash -c "test \"\$(ls '$prefix/include')\" = quillet"
check "Quillet's internal headers stay private" test ! -e "$prefix/include/quillet/internal"
check "Quillet's export header is installed" test -f "$prefix/include/quillet/quillet_export.h"

# Every installed program and library finds its libraries by itself, none of them in the build tree.
elves=$(find "$prefix" -type f \( -perm -u+x -o -name '*.so*' \) -exec sh -c 'head -c4 "$1" | grep -q ELF && echo "$1"' _ {} \;)
resolved() {
  local f out ok=0
  for f in $elves; do
    out=$(env -u LD_LIBRARY_PATH ldd "$f" 2>&1)
    # The prefix may lie inside the build tree: a library of the build tree outside it is the fault.
    if grep -q 'not found' <<<"$out" || grep -F "=> $build_dir/" <<<"$out" | grep -vqF "=> $prefix/"; then
      echo "$f:"
      echo "$out"
      ok=1
    fi
  done
  return $ok
}
check "every installed program and library resolves its libraries from the installation" resolved
no_build_rpath() { ! readelf -d $elves 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build_dir"; }
check "no RUNPATH points into the build tree" no_build_rpath

work=$(mktemp -d /tmp/orvelle-installed-XXXXXX)
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_virtual_desktop
  rm -rf "$work"
}
trap cleanup EXIT
fresh_home
start_virtual_desktop 1024x768 || skip_test "the virtual display did not start"
check_installed_orvelle_runs "$prefix/share/orvelle"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
