#!/usr/bin/env bash
# Runs ej /A on the bundled sample in a work folder of the build tree with
# the default set-up of build/dict (the dictionaries and the order that its
# CONFIG.EJ names), and shows the Japanese output file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$build/sample
mkdir -p "$work"
cp "$top/samples/SAMPLE.TXT" "$work/SAMPLE.TXT"
# The same dictionaries in the same order, named from the work folder.
tr -d '\r' <"$build/dict/CONFIG.EJ" | awk '
  NR == 1 { count = $1; printf "%s\r\n", count; next }
  NR <= 1 + 2 * count { if ((NR - 2) % 2 == 0) printf "../dict/%s\r\n", $1; else printf "%s\r\n", $1; next }
  END { printf "SAMPLE.TXT\r\nSAMPLE.JPN\r\n" }' >"$work/CONFIG.EJ"
rm -f "$work/SAMPLE.JPN"
cd "$work"
"$build/ej" /A SAMPLE.TXT SAMPLE.JPN
if [ -f SAMPLE.JPN ]; then
  echo "--- $work/SAMPLE.JPN ---"
  iconv -f CP932 -t UTF-8 SAMPLE.JPN
fi
