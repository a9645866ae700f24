#!/usr/bin/env bash
# Runs ej /A on the bundled sample in a work folder of the build tree, with
# the default dictionary, and shows the Japanese output file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$build/sample
mkdir -p "$work"
cp "$top/samples/SAMPLE.TXT" "$work/SAMPLE.TXT"
if [ -f "$build/dict/EJDIC.DBA" ]; then
  cp "$build/dict/EJDIC.DBA" "$build/dict/EJDIC.DBB" "$work/"
fi
printf '1\r\nEJDIC\r\n16\r\nSAMPLE.TXT\r\nSAMPLE.JPN\r\n' >"$work/CONFIG.EJ"
rm -f "$work/SAMPLE.JPN"
cd "$work"
"$build/ej" /A SAMPLE.TXT SAMPLE.JPN
if [ -f SAMPLE.JPN ]; then
  echo "--- $work/SAMPLE.JPN ---"
  iconv -f CP932 -t UTF-8 SAMPLE.JPN
fi
