#!/bin/sh
# cross-arm64.sh [DIR] [CMAKE OPTIONS...]: builds Morvane for 64-bit Arm
# (a Raspberry Pi with a 64-bit Debian or Raspberry Pi OS) on an amd64
# Debian 12 machine, in DIR (build/arm64 unless given). First installs what
# it needs when missing: the arm64 architecture in dpkg, Debian's cross
# compiler, the arm64 Qt 5 and Qt 6 packages beside the amd64 ones, and the
# emulator the arm64 tests run under (scripts/packages-arm64.txt).
#   scripts/cross-arm64.sh                         Qt 5, build/arm64
#   scripts/cross-arm64.sh build/arm64-qt6 -DMORVANE_QT=6
# Ends with the Debian package, DIR/morvane_VERSION_arm64.deb.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build/arm64}
[ $# -gt 0 ] && shift

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

updated=""
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg"
  $sudo dpkg --add-architecture arm64
  apt update -qq
  updated=yes
fi
missing=""
for pkg in $(grep -v '^\s*#' "$top/scripts/packages-arm64.txt" | grep -v '^\s*$'); do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $pkg"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  [ -n "$updated" ] || apt update -qq
  apt install -y -qq --no-install-recommends $missing
fi

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" "$@" >/dev/null
fi
# At most six compile jobs unless MORVANE_JOBS says otherwise.
cmake --build "$dir" -- -k 0 -j "${MORVANE_JOBS:-6}"
cmake --build "$dir" --target package
