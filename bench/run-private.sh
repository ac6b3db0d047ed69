#!/bin/sh
# run-private.sh PROGRAM [BUILD_DIR] [ARGS...]: runs a built benchmark that
# drives Morvane against the node simulator, in private surroundings (its own
# HOME, settings and runtime folder, no session bus, offscreen), so it never
# touches your settings or keyring. Builds nothing.
set -eu
name=$1
shift
build=$(cd "$(dirname "$0")/.." && pwd)/build
case "${1:-}" in
  ""|--*) ;;
  *) build=$1; shift ;;
esac
program=$(find "$build" -name "$name" -type f -perm -u+x 2>/dev/null | head -n 1)
nodesim=$(find "$build" -name morvane-nodesim -type f -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$program" ] || [ -z "$nodesim" ]; then
  echo "$name or morvane-nodesim not found under $build; build the $name target first" >&2
  exit 1
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/morvane-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache"
mkdir -m 700 "$tmp/run"
unset DISPLAY WAYLAND_DISPLAY
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
  XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" TMPDIR="$tmp" \
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent QT_QPA_PLATFORM=offscreen \
  "$program" --nodesim "$nodesim" "$@"
