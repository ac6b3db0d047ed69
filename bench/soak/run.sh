#!/bin/sh
# run.sh [BUILD_DIR] [--lines N] [--timeout S] [--read-buffer BYTES]: runs the soak benchmark
# in private surroundings (own HOME, settings and runtime folder, no session
# bus, offscreen) and prints its figures. Builds nothing: build the bench_soak
# target first (it brings morvane-nodesim with it).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build
case "${1:-}" in
  ""|--*) ;;
  *) build=$1; shift ;;
esac
program=$(find "$build" -name bench_soak -type f -perm -u+x 2>/dev/null | head -n 1)
nodesim=$(find "$build" -name morvane-nodesim -type f -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$program" ] || [ -z "$nodesim" ]; then
  echo "bench_soak or morvane-nodesim not found under $build; build the bench_soak target first" >&2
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
