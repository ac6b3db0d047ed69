#!/bin/sh
# run.sh [BUILD_DIR] [--rounds N]: runs the built transfer benchmark
# in private surroundings (own HOME, settings and runtime folder, no session
# bus, offscreen) and prints its figures. Builds nothing: build the bench_transfer
# target first (it brings morvane-nodesim with it).
set -eu
exec "$(dirname "$0")/../run-private.sh" bench_transfer "$@"
