# Builds Morvane for 64-bit Arm Linux (a Raspberry Pi 3, 4 or 5 running a
# 64-bit Debian or Raspberry Pi OS) on an amd64 Debian machine, with Debian's
# cross compiler and the arm64 Qt packages installed beside the amd64 ones
# (multiarch). scripts/cross-arm64.sh installs both and uses this file:
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The arm64 libraries live under the machine's own /usr, in the multiarch
# folders; the library architecture above makes find_package and
# find_library look in /usr/lib/aarch64-linux-gnu and never at the amd64 ones.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_PREFIX_PATH /usr/lib/aarch64-linux-gnu/cmake)

# Qt 5's moc, uic and rcc come from qtbase5-dev-tools, which runs on the
# build machine; Qt 6 finds its build-machine tools through the amd64 Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Test programs are arm64: ctest runs them through the emulator, which finds
# the arm64 loader and libraries in the multiarch folders.
find_program(MORVANE_ARM64_EMULATOR qemu-aarch64-static)
if(MORVANE_ARM64_EMULATOR)
  # Cached: packaging/check-package.sh reads it to run the packaged program.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVANE_ARM64_EMULATOR}
    CACHE FILEPATH "Runs the build's arm64 programs on this machine")
endif()

# The Debian package is for arm64, whatever this machine is.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64 CACHE STRING "Architecture of the Debian package")
