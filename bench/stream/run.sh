#!/bin/sh
# run.sh [BUILD_DIR [MEGABYTES] [stream] [resize] [pending] [longline] [tabs]
# [trickle]]: runs the built stream benchmark offscreen, and the same
# benchmark on the earlier tree's pane code (bench_stream_before) when it was
# built, then prints every figure of both side by side. MEGABYTES (default 20)
# is the size of the node stream; the trickle runs at 20 and 200 frames a
# second for 20 s each (BENCH_TRICKLE_SECONDS changes it); every mode when
# none is named. Builds nothing: build the bench_stream targets first.
set -eu
build=${1:-$(dirname "$0")/../../build}
[ $# -gt 0 ] && shift
find_program() {
  find "$build" -name "$1" -type f -perm -u+x 2>/dev/null | head -n 1
}
after=$(find_program bench_stream)
before=$(find_program bench_stream_before)
if [ -z "$after" ]; then
  echo "bench_stream not found under $build; build the bench_stream target first" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if [ -n "$before" ]; then
  echo "== before: $before"
  QT_QPA_PLATFORM=offscreen "$before" "$@" | tee "$out/before"
fi
echo "== after: $after"
QT_QPA_PLATFORM=offscreen "$after" "$@" | tee "$out/after"
touch "$out/before"
echo
echo "== figures, before and after"
awk -F '\t' '
  FNR == 1 { file++ }
  $1 != "figure" { next }
  file == 1 { before[$2] = $3 }
  file == 2 { names[++n] = $2; after[$2] = $3; unit[$2] = $4; target[$2] = $5 }
  END {
    printf "%-52s %12s %12s  %-6s %s\n", "figure", "before", "after", "unit", "target"
    for (i = 1; i <= n; i++) {
      k = names[i]
      b = (k in before) ? before[k] : "-"
      printf "%-52s %12s %12s  %-6s %s\n", k, b, after[k], unit[k], target[k]
    }
  }' "$out/before" "$out/after"
