#!/bin/sh
# skip_guard_test.sh PROBE GUARD: a skipping Google Test program and a script that exits 77 fail
# in a CI run and stay skips outside one.
probe=$1 guard=$2 failed=0
expect() {  # expect NAME WANTED-CODE OUTPUT-PART CI-VALUE COMMAND...
  name=$1 want=$2 part=$3 ci=$4
  shift 4
  if [ -n "$ci" ]; then out=$(CI=$ci "$@" 2>&1); else out=$(env -u CI "$@" 2>&1); fi
  rc=$?
  if [ "$rc" -eq "$want" ] && { [ -z "$part" ] || printf '%s' "$out" | grep -qF -- "$part"; }; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit $rc, wanted $want and \"$part\")"
    printf '%s\n' "$out" | tail -5
    failed=1
  fi
}
expect "a skipped Google Test fails under CI" 1 "skipped in a CI run (CI is set): the probe always skips" true "$probe"
expect "CI=false is no CI run" 0 "[  SKIPPED ] 1 test" false "$probe"
expect "a skipped Google Test passes as a skip outside CI" 0 "[  SKIPPED ] 1 test" "" "$probe"
expect "a skipped script fails under CI" 1 "FAILED: the test skipped in a CI run" 1 "$guard" sh -c 'exit 77'
expect "a skipped script skips outside CI" 77 "" "" "$guard" sh -c 'exit 77'
expect "a failing script still fails" 3 "" true "$guard" sh -c 'exit 3'
exit $failed
