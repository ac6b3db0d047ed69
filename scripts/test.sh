#!/bin/sh
# Installs what is missing, checks that the libraries include only what they
# link (scripts/check-layers.sh) and that the translations are complete and
# up to date with the sources (scripts/check-translations.sh), then builds and runs everything that checks
# Morvane: the fuzz targets (clang, build/fuzz, 30 s each), the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer (build/asan), the
# whole suite built with Qt 6 (build/test-qt6) and the whole suite in the
# ordinary build with Qt 5 (build/test), whose CTest summary ends the output.
# The fuzz and sanitizer builds use Qt 5, the run command's Qt: the two
# builds differ in a handful of lines chosen by Qt's version, each covered by
# the Qt 6 suite. Fails when either check or any of the four fails.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

mkdir -p "$top/build"
status=0
echo "== Layers (scripts/check-layers.sh)"
"$top/scripts/check-layers.sh" || { echo "== layer check FAILED"; status=1; }

echo "== Translations (scripts/check-translations.sh)"
"$top/scripts/check-translations.sh" || { echo "== translation check FAILED"; status=1; }

echo "== Fuzzing (scripts/fuzz.sh build/fuzz 30)"
"$top/scripts/fuzz.sh" "$top/build/fuzz" 30 || { echo "== fuzzing FAILED"; status=1; }

echo "== Sanitizers (scripts/sanitize.sh build/asan)"
"$top/scripts/sanitize.sh" "$top/build/asan" >"$top/build/sanitize.log" 2>&1 \
  || { tail -n 80 "$top/build/sanitize.log"; echo "== sanitizer run FAILED (log: build/sanitize.log)"; status=1; }
grep -E 'tests passed|tests failed' "$top/build/sanitize.log" | tail -n 1 | sed 's/^/   sanitizer build: /' || true

echo "== Test suite with Qt 6 (build/test-qt6)"
"$top/scripts/build.sh" "$top/build/test-qt6" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_QT=6 || status=1
ctest --test-dir "$top/build/test-qt6" -j "$(nproc)" --output-on-failure >"$top/build/test-qt6.log" 2>&1 \
  || { cat "$top/build/test-qt6.log"; echo "== Qt 6 test suite FAILED (log: build/test-qt6.log)"; status=1; }
grep -E 'tests passed|tests failed' "$top/build/test-qt6.log" | tail -n 1 | sed 's/^/   Qt 6 build: /' || true

echo "== Test suite with Qt 5 (build/test)"
"$top/scripts/build.sh" "$top/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_QT=5 || status=1
ctest --test-dir "$top/build/test" -j "$(nproc)" --output-on-failure || status=1
exit "$status"
