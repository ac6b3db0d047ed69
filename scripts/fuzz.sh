#!/bin/sh
# fuzz.sh BUILD_DIR [SECONDS]: builds the libFuzzer targets with clang in
# BUILD_DIR (configured there once) and runs each for SECONDS (default 30) on
# a scratch copy of its seed corpus, as many at a time as there are cores.
# Prints one line per target with its number of executions; fails when a
# target crashed or broke an invariant, naming the input that did it (kept
# under BUILD_DIR/fuzz-run/<target>/). The committed corpus is never written.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
dir=$1
seconds=${2:-30}
targets="fuzz_agwframes fuzz_kissframes fuzz_demux fuzz_linedecoder fuzz_portlist fuzz_yapp_receive fuzz_yapp_send fuzz_hostparams fuzz_monitorfield fuzz_datalink"

"$top/scripts/install-deps.sh"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DMORVANE_FUZZ=ON -DMORVANE_TESTS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  cmake "$dir" >/dev/null
fi
dir=$(cd "$dir" && pwd)
cmake --build "$dir" --target $targets

run="$dir/fuzz-run"
rm -rf "$run"
mkdir -p "$run"
# Reports must end the run so that libFuzzer keeps the input; Qt's caches
# that live until exit are not leaks of an input.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0

fuzz_one() {
  t=$1
  work="$run/$t"
  # Streams long enough for several full reads; single values stay short.
  case $t in
    fuzz_agwframes | fuzz_kissframes | fuzz_demux | fuzz_linedecoder | fuzz_yapp_*) maxlen=12288 ;;
    *) maxlen=4096 ;;
  esac
  mkdir -p "$work/corpus"
  cp "$top/tests/fuzz/corpus/$t/"* "$work/corpus/"
  set +e
  # An input that takes a minute is a hang; ten seconds is what one takes
  # on a machine busy with builds (seen: 2 ms alone, past 10 s under load).
  "$top/tests/run-isolated.sh" plain "$dir/tests/fuzz/$t" \
    -max_total_time="$seconds" -print_final_stats=1 -timeout=60 -rss_limit_mb=2048 -max_len="$maxlen" \
    -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1
  echo $? >"$work/rc"
}

jobs=$(nproc)
running=0
for t in $targets; do
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

failed=0
for t in $targets; do
  work="$run/$t"
  rc=$(cat "$work/rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  if [ "$rc" -eq 0 ]; then
    echo "$t: ${runs:-0} executions, no crash"
  else
    failed=1
    input=$(sed -n 's/.*Test unit written to //p' "$work/log" | tail -n 1)
    echo "$t: CRASHED after ${runs:-?} executions, input: ${input:-none saved}, log: $work/log"
    grep -E 'ERROR:|runtime error:|invariant broken|SUMMARY:' "$work/log" | head -n 5 | sed 's/^/  /'
  fi
done
exit "$failed"
