#!/bin/sh
# build.sh DIR [CMAKE OPTIONS...]: configures (once) and builds Morvane in DIR.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$dir" -- -k 0
