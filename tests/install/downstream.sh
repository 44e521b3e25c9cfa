#!/usr/bin/env bash
# Another project uses the installed Quillet: once through find_package(Quillet) and its imported
# target, once through pkg-config; both load a calendar and print its agenda.
# usage: downstream.sh PREFIX SOURCE_DIR
set -uo pipefail
prefix=$1
source_dir=$2
source "$source_dir/orvelle/app/tests/e2e-lib.sh"
source "$(dirname "$0")/install-lib.sh"
skip_unless_tools cmake c++ pkg-config
project=$source_dir/tests/downstream
work=$(mktemp -d /tmp/quillet-downstream-XXXXXX)
trap 'rm -rf "$work"' EXIT
export TZ=UTC
unset LD_LIBRARY_PATH CMAKE_PREFIX_PATH PKG_CONFIG_PATH
agenda_is_right() {  # agenda_is_right PROGRAM: the range's occurrences, in order, nothing else
  "$1" "$project/standup.ics" 2027-01-01 2027-02-01 >"$work/out.txt" && diff -u "$project/standup.expected" "$work/out.txt"
}

# The project knows nothing of this tree but the prefix it was installed into.
configured() {
  cmake -S "$project" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log"; return 1; }
}
check "find_package(Quillet) finds the installation" configured
built() { cmake --build "$work/cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log"; return 1; }; }
check "the project builds against Quillet::quillet" built
check "its agenda of the calendar is right" agenda_is_right "$work/cmake/agenda"

pc=$(find "$prefix" -name quillet.pc -path '*/pkgconfig/*' | head -1)
check "quillet.pc is installed" test -n "$pc"
export PKG_CONFIG_PATH=$(dirname "$pc")
check "pkg-config knows its version" test "$(pkg-config --modversion quillet)" = "$(sed -n 's/^Version: //p' "$pc")"
libdir=$(pkg-config --variable=libdir quillet)
with_pkg_config() {
  # shellcheck disable=SC2046
  c++ -std=c++20 -o "$work/agenda-pc" "$project/agenda.cpp" $(pkg-config --cflags --libs quillet) \
    -Wl,-rpath,"$libdir" 2>&1
}
check "a program builds with pkg-config's flags" with_pkg_config
check "and prints the same agenda" agenda_is_right "$work/agenda-pc"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
