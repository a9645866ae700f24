#!/usr/bin/env bash
# Fuzzes each target of fuzz/targets for N minutes with libFuzzer (clang) and
# prints, per target, the executions, the crashes found and the coverage
# (edges and features as libFuzzer counts them).
#
#   scripts/fuzz.sh [-m MINUTES] [-p PARALLEL] [TARGET...]
#
# MINUTES per target (default 10, fractions allowed), PARALLEL targets at a
# time (default 1; the build itself uses EJ_JOBS, default 2). Without TARGET
# names every target runs. The build goes to build-fuzz/; the growing corpus
# of each target to build-fuzz/corpus/NAME (seeded from fuzz/corpus/NAME, which
# is not changed), crash inputs to build-fuzz/crashes/NAME/, logs to
# build-fuzz/logs/. After a crash the target is started again for the time
# left, so one run can report several. To keep a crash as a regression test,
# fix it and copy the input into fuzz/corpus/NAME/ under a name that says
# what it was.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=10
parallel=1
while getopts "m:p:" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    p) parallel=$OPTARG ;;
    *) echo "usage: $0 [-m MINUTES] [-p PARALLEL] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is not installed" >&2; exit 2; }
build=$top/build-fuzz
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$top/fuzz" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"${EJ_JOBS:-2}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
mkdir -p "$build/logs" "$build/results"

# fuzz_one NAME: runs one target for $seconds and writes its figures to
# results/NAME as "executions crashes edges features corpus".
fuzz_one() {
  local name=$1
  local exe=$build/fuzz_$name corpus=$build/corpus/$name crashes=$build/crashes/$name
  local log=$build/logs/$name.log
  mkdir -p "$corpus" "$crashes"
  : > "$log"
  local end=$(( $(date +%s) + seconds )) executions=0 found=0 left runs=0
  while left=$(( end - $(date +%s) )); [ "$left" -gt 2 ] && [ "$runs" -lt 20 ]; do
    runs=$((runs + 1))
    local status=0
    # Seeds are read from fuzz/corpus; new inputs go to the build's corpus.
    "$exe" -max_total_time="$left" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" "$corpus" "$top/fuzz/corpus/$name" > "$build/logs/$name.run" 2>&1 \
      || status=$?
    cat "$build/logs/$name.run" >> "$log"
    local n
    n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.run" | grep -o '[0-9]*$' | tail -1)
    if [ -z "$n" ]; then  # ended by a crash before its final statistics
      n=$(grep -o '^#[0-9]*' "$build/logs/$name.run" | tr -d '#' | tail -1)
    fi
    executions=$((executions + ${n:-0}))
    [ "$status" -ne 0 ] && found=$((found + 1))
  done
  local edges features
  edges=$(grep -o 'cov: [0-9]*' "$log" | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  features=$(grep -o 'ft: [0-9]*' "$log" | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  echo "$executions $found $edges $features $(ls "$corpus" | wc -l)" > "$build/results/$name"
}

running=0
for name in "${targets[@]}"; do
  [ -x "$build/fuzz_$name" ] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
  fuzz_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

printf '%-18s %14s %8s %8s %9s %8s\n' target executions crashes edges features corpus
total=0
crashed=0
for name in "${targets[@]}"; do
  read -r executions found edges features size < "$build/results/$name"
  printf '%-18s %14d %8d %8d %9d %8d\n' "$name" "$executions" "$found" "$edges" "$features" "$size"
  total=$((total + executions))
  crashed=$((crashed + found))
done
echo "$total executions in all, $crashed crashes (inputs in $build/crashes/)"
[ "$crashed" -eq 0 ]
