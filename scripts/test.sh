#!/bin/sh
# Installs what is missing, then builds and runs everything that checks
# Morvane: the fuzz targets (clang, build/fuzz, 30 s each), the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), and the
# whole suite in the ordinary build (build/test), whose CTest summary ends
# the output. Fails when any of the three fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

mkdir -p "$top/build"
status=0
echo "== Fuzzing (scripts/fuzz.sh build/fuzz 30)"
"$top/scripts/fuzz.sh" "$top/build/fuzz" 30 || { echo "== fuzzing FAILED"; status=1; }

echo "== Sanitizers (scripts/sanitize.sh build/asan)"
"$top/scripts/sanitize.sh" "$top/build/asan" >"$top/build/sanitize.log" 2>&1 \
  || { tail -n 80 "$top/build/sanitize.log"; echo "== sanitizer run FAILED (log: build/sanitize.log)"; status=1; }
grep -E 'tests passed|tests failed' "$top/build/sanitize.log" | tail -n 1 | sed 's/^/   sanitizer build: /' || true

echo "== Test suite (build/test)"
"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
ctest --test-dir "$top/build/test" -j "$(nproc)" --output-on-failure || status=1
exit "$status"
