#!/bin/sh
# sanitize.sh BUILD_DIR: builds Morvane and its whole test suite with
# AddressSanitizer and UndefinedBehaviorSanitizer in BUILD_DIR (configured
# there once) and runs the suite. Every sanitizer report ends its test
# program with an error, so any report fails the run; so does a build error
# (what builds is still run first).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
dir=$1

"$top/scripts/install-deps.sh"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DMORVANE_SANITIZE=ON -DMORVANE_TESTS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  cmake "$dir" >/dev/null
fi
built=0
cmake --build "$dir" -- -k 0 || built=$?

# Leak checking stays on: the suite's programs end without reports from Qt's
# own allocations, so any leak reported is one of ours.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions="$top/tests/fuzz/lsan.supp"
tested=0
ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure || tested=$?
if [ "$built" -ne 0 ]; then
  echo "sanitize.sh: the build failed; the tests above are those that built" >&2
  exit 1
fi
exit "$tested"
