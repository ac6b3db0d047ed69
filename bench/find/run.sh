#!/bin/sh
# run.sh [BUILD_DIR]: runs the built find benchmark offscreen and prints how
# long a search of a full pane (50,000 lines) takes: a miss, a text on every
# line, with and without match case, and the find bar's whole step (search,
# highlights, count). Builds nothing: build the bench_find target first.
set -eu
build=${1:-$(dirname "$0")/../../build}
program=$(find "$build" -name bench_find -type f -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$program" ]; then
  echo "bench_find not found under $build; build the bench_find target first" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen exec "$program"
