#!/bin/sh
# run.sh [BUILD_DIR [MEGABYTES] [stream] [longline] [trickle]]: runs the built
# stream benchmark offscreen and prints its figures: a node stream of
# MEGABYTES (default 20), 10 MB of text without line ends against ordinary
# lines, and a trickle of frames at 20 and 200 a second for 20 s each
# (BENCH_TRICKLE_SECONDS changes it); all three when none is named. Builds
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
