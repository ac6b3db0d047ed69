#!/bin/sh
# sanitize.sh BUILD_DIR: builds Morvane and its whole test suite with
# AddressSanitizer and UndefinedBehaviorSanitizer in BUILD_DIR (configured
# there once) and runs the suite. Any sanitizer report fails the run, from a
# test program or from a process it starts; so does a build error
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

# Leak checking stays on. The one thing Qt leaks in every GUI test, the
# offscreen platform's screen, is suppressed by Qt frames of its own making,
# so any leak reported is one of ours. Reports go to files, so that one from
# a helper process that a test starts (the node simulator) is not lost.
reports="$(cd "$dir" && pwd)/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$top/scripts/lsan-qt.supp:print_suppressions=0"
# UBSan (a runtime of its own with g++) ignores log_path: its reports go to
# stderr, and halt_on_error ends the process that made them with an error.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
tested=0
ctest --test-dir "$dir" -j "$(nproc)" --output-on-failure || tested=$?

status=0
if [ -n "$(ls -A "$reports")" ]; then
  for f in "$reports"/*; do
    echo "==== sanitizer report $f"
    head -n 60 "$f"
  done
  echo "sanitize.sh: $(ls "$reports" | wc -l) sanitizer report(s), kept in $reports" >&2
  status=1
fi
if [ "$tested" -ne 0 ]; then
  status=1
fi
if [ "$built" -ne 0 ]; then
  echo "sanitize.sh: the build failed; the tests above are those that built" >&2
  status=1
fi
exit "$status"
