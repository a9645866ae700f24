#!/usr/bin/env bash
# Runs the whole test suite twice: in a normal build and under
# AddressSanitizer + UndefinedBehaviorSanitizer with leak checking. Any failed
# test or sanitizer report fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
jobs=${EJ_JOBS:-2}

run_suite() {
  local dir=$1; shift
  echo "=== $(basename "$dir"): configure and build"
  cmake -S "$top" -B "$dir" "${generator[@]}" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $(basename "$dir"): tests"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

run_suite "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=23
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=exitcode=23
run_suite "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DEJ_SANITIZE=ON
echo "all tests passed (normal and sanitized builds)"
