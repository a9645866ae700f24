#!/usr/bin/env bash
# Runs ej /A on the bundled sample in a work folder of the build tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
work=$build/sample
mkdir -p "$work"
cp "$top/samples/SAMPLE.TXT" "$work/SAMPLE.TXT"
if [ -f "$build/dict/EJDIC.DBA" ]; then
  cp "$build/dict/EJDIC.DBA" "$build/dict/EJDIC.DBB" "$work/"
fi
printf '1\r\nEJDIC\r\n16\r\nSAMPLE.TXT\r\nSAMPLE.JPN\r\n' >"$work/CONFIG.EJ"
cd "$work"
"$build/ej" /A SAMPLE.TXT SAMPLE.JPN
echo
if [ -f SAMPLE.JPN ]; then
  echo "--- $work/SAMPLE.JPN ---"
  iconv -f CP932 -t UTF-8 SAMPLE.JPN
fi
