#!/bin/sh
# Runs a test program; its skip (exit 77) stays a skip, except in a CI run (CI set and not
# "false" or "0"), where a skipped check must fail the run instead of passing unseen.
"$@"
rc=$?
if [ "$rc" -eq 77 ]; then
  case "${CI:-}" in
    "" | false | 0) ;;
    *) echo "FAILED: the test skipped in a CI run (CI=$CI); install what it needs or fix why it skips"; exit 1 ;;
  esac
fi
exit "$rc"
