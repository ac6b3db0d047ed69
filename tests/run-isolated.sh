#!/bin/sh
# run-isolated.sh plain|keyring TEST [ARGS...]
# Runs one test program with a private home, settings, data and runtime folder,
# so it never reads or writes the settings or keyring of the person running it.
set -eu
mode=$1; shift
tmp=$(mktemp -d "${TMPDIR:-/tmp}/morvane-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache"
mkdir -m 700 "$tmp/run"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
       XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" \
       QT_QPA_PLATFORM=offscreen MORVANE_TEST_TMP="$tmp"
# The checks read the program's English texts, whatever the desktop's
# language; a test of another language says which in MORVANE_TEST_LANGUAGE.
export LANGUAGE="${MORVANE_TEST_LANGUAGE:-en}"
unset DISPLAY WAYLAND_DISPLAY
if [ "$mode" = keyring ]; then
  # A throwaway Secret Service: gnome-keyring on a private session bus,
  # unlocked with a password that is thrown away with the folder.
  dbus-run-session -- sh -c '
    printf %s morvane-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' sh "$@"
  exit $?
fi
# No session bus at all: a credential store is unavailable.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus"
"$@"
