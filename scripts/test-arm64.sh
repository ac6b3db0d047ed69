#!/bin/sh
# test-arm64.sh [DIR] [CMAKE OPTIONS...]: builds Morvane for arm64 with
# scripts/cross-arm64.sh (in DIR, build/arm64 unless given) and runs its test
# suite on this amd64 machine under qemu-user, with the offscreen platform as
# everywhere else. The Direwolf tests start this machine's own (amd64)
# Direwolf and talk to it over loopback, as Morvane on a Pi talks to the
# Direwolf beside it. Installs what is missing first (scripts/packages.txt for
# the tools the tests start, scripts/packages-arm64.txt for the build).
#   scripts/test-arm64.sh                          Qt 5
#   scripts/test-arm64.sh build/arm64-qt6 -DMORVANE_QT=6
# MORVANE_CTEST_ARGS adds ctest options, e.g. "-LE direwolf" or "-R tst_kiss".
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build/arm64}
[ $# -gt 0 ] && shift
"$top/scripts/install-deps.sh"
"$top/scripts/cross-arm64.sh" "$dir" "$@"

# What cannot run under qemu-user here, and why. qemu-user emulates one
# program; a test program that starts another arm64 program of the build
# needs the kernel to hand that one to qemu as well, which only a binfmt_misc
# handler for arm64 does (Debian's qemu-user-static registers one where the
# machine has binfmt_misc; a container usually has none). Where the handler
# is there, these run too.
excluded=""
why=""
if ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null; then
  # starts morvane --version, --help and --profile as an operator would
  excluded="$excluded tst_morvaneprocess"
  # starts the build's guardprobe program for each hang it checks
  excluded="$excluded tst_testguards"
  # starts the build's node simulator, morvane-nodesim
  excluded="$excluded tst_nodesim"
  why="no binfmt_misc handler for arm64 on this machine"
fi
# The AT-SPI checks (python3 on this machine's accessibility bus) start the
# arm64 morvane and node simulator from python, which needs the same handler.
if [ -n "$why" ]; then
  for t in $(ctest --test-dir "$dir" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    if any(word.endswith("python3") for word in test.get("command", [])):
        print(test["name"])'); do
    excluded="$excluded $t"
  done
  echo "Not run under emulation ($why):$excluded"
fi
regex=""
for t in $excluded; do
  regex="${regex:+$regex|}^$t\$"
done

# Emulated programs run several times slower than on a Pi; the timeouts grow
# to match, and no test is left out for being slow.
multiplier=${MORVANE_TIMEOUT_MULTIPLIER:-4}
start=$(date +%s)
status=0
# In a PID namespace of its own: whatever a test signals stays among the
# suite's own processes, should an emulated program ever lose track of a
# child's pid.
namespace="--pid --fork --kill-child --mount-proc"
# Without root, a user namespace makes the PID namespace possible.
[ "$(id -u)" -eq 0 ] || namespace="--user --map-root-user $namespace"
unshare $namespace \
  ctest --test-dir "$dir" -j "${MORVANE_JOBS:-6}" --output-on-failure \
    --timeout-multiplier "$multiplier" ${regex:+-E "$regex"} ${MORVANE_CTEST_ARGS:-} || status=$?
echo "arm64 suite under qemu-user: $(( $(date +%s) - start )) s"
exit "$status"
