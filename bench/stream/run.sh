#!/bin/sh
# run.sh [BUILD_DIR [MEGABYTES]]: runs the built stream benchmark offscreen on a
# node stream of MEGABYTES (default 20) and prints its figures. Builds
# nothing: build the bench_stream target first.
set -eu
build=${1:-$(dirname "$0")/../../build}
[ $# -gt 0 ] && shift
program=$(find "$build" -name bench_stream -type f -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$program" ]; then
  echo "bench_stream not found under $build; build the bench_stream target first" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen exec "$program" "$@"
