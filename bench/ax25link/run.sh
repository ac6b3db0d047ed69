#!/bin/sh
# run.sh [BUILD_DIR]: runs the built AX.25 link benchmark in private
# surroundings (own HOME, settings and runtime folder, no session bus,
# offscreen): a 20,000-byte file each way by YAPP over Morvane's own link
# (KISS) and over Direwolf's (AGWPE), with no loss and with one transmission
# in ten lost, in two real Direwolf instances at 9600 baud. About ten
# minutes; prints the times and their ratios. Builds nothing: build the
# bench_ax25link target first (a build with the tests, which lend it the rig).
set -eu
exec "$(dirname "$0")/../run-private.sh" bench_ax25link "$@"
