#!/usr/bin/env bash
# Runs a test program inside a private session bus with its own, unlocked keyring daemon, so the
# tests never see the keyring of whoever runs them. Exit 77 (skipped) when the tools are missing,
# except under CI, where a missing tool is a failure.
set -u
program=$1
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "keyring tests: $tool is missing (scripts/setup installs it)" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export KEYRING_PROGRAM=$program
exec dbus-run-session -- bash -c '
  # The login keyring is made and unlocked with a known password read from standard input.
  printf "known" | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  ORVELLE_TEST_KEYRING=1 exec "$KEYRING_PROGRAM"
'
