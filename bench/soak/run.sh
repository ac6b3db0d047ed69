#!/bin/sh
# run.sh [BUILD_DIR] [--lines N] [--timeout S] [--read-buffer BYTES]: runs the soak benchmark
# in private surroundings (own HOME, settings and runtime folder, no session
# bus, offscreen) and prints its figures. Builds nothing: build the bench_soak
# target first (it brings morvane-nodesim with it).
set -eu
exec "$(dirname "$0")/../run-private.sh" bench_soak "$@"
