#!/usr/bin/env bash
# Runs one fuzz target, seeded with the .ics files of the shared corpus (read in place, never
# copied into the repository).
#   quillet/fuzz/run.sh BUILD_DIR parse|roundtrip [libFuzzer options...]
# The growing corpus lives in BUILD_DIR/fuzz-corpus/TARGET, crashes in BUILD_DIR/fuzz-artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
target=$2
shift 2
shared=${ORVELLE_CORPUS_DIR:-$here/../../../shared/corpus}

# libFuzzer reads every file below a seed folder; the seed folder holds links to the .ics files only.
seeds=$build/fuzz-seeds
if [ ! -d "$seeds" ]; then
  mkdir -p "$seeds"
  if [ -d "$shared" ]; then
    find "$shared" -name '*.ics' -type f | while read -r f; do
      ln -s "$f" "$seeds/$(echo "${f#$shared/}" | tr '/' '_')"
    done
  fi
fi
mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-artifacts/$target"
exec "$build/bin/quillet_fuzz_$target" \
  -dict="$here/ical.dict" -max_len=32768 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/fuzz-artifacts/$target/" \
  "$@" "$build/fuzz-corpus/$target" "$seeds" "$here/regressions"
