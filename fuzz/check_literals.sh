#!/usr/bin/env bash
# Checks that the Shift-JIS copies of sjis_literals.py hold the same bytes as
# g++ makes of the originals: every source of src/ is compiled twice with
# g++, the original with -fexec-charset=CP932 and the copy without it, and
# the read-only data and code of the two objects must be equal.
#   fuzz/check_literals.sh [SOURCE...]   (default: every src/**/*.cpp)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$top"
mapfile -t sources < <(if [ $# -gt 0 ]; then printf '%s\n' "$@"; else find src -name '*.cpp' | sort; fi)
# Headers are converted too, so the copies include converted headers.
while IFS= read -r h; do
  /usr/bin/python3 fuzz/sjis_literals.py "$h" "$work/copy/$h"
done < <(find src -name '*.h')
failed=0
for src in "${sources[@]}"; do
  /usr/bin/python3 fuzz/sjis_literals.py "$src" "$work/copy/$src"
  flags=(-std=c++20 -O0 -g0 -c -w)
  g++ "${flags[@]}" -finput-charset=UTF-8 -fexec-charset=CP932 -I"$top/src" "$top/$src" -o "$work/a.o"
  g++ "${flags[@]}" -finput-charset=UTF-8 -I"$work/copy/src" "$work/copy/$src" -o "$work/b.o"
  for o in a b; do
    objdump -s -j .rodata -j .rodata.str1.1 -j .rodata.str1.8 -j .text "$work/$o.o" 2>/dev/null |
      tail -n +3 > "$work/$o.dump" || true
  done
  if cmp -s "$work/a.dump" "$work/b.dump"; then
    echo "same   $src"
  else
    echo "DIFFER $src"; failed=1
  fi
done
exit $failed
