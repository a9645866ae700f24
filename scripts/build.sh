#!/usr/bin/env bash
# Builds everything (program, tools, default dictionary) and runs the main
# job: a batch translation of the bundled sample with the default dictionary.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${EJ_BUILD_DIR:-$top/build}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${EJ_JOBS:-2}"
"$top/scripts/sample.sh" "$build"
