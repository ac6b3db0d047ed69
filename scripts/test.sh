#!/bin/sh
# Installs what is missing, builds Morvane and its tests, and runs the whole
# suite; ends with CTest's summary.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc)
"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$top/build/test" -j "$jobs" --output-on-failure
