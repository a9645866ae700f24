#!/usr/bin/env bash
# Translates every English sentence of a table (English TAB Japanese, UTF-8)
# in one batch run of the real program with the given dictionaries, and
# compares each output line with the expected Japanese. Prints every
# mismatch; the exit status is 1 when there is one.
#
#   run_sentences.sh EJ TABLE WORKDIR DICT_BASE...
#
# Each DICT_BASE (a path without extension) is copied into WORKDIR and named
# in CONFIG.EJ in the order given, with 8 expanded-memory units, or one per
# index block where the index has more blocks (a block is 65,518 bytes after
# the 8-byte header).
set -euo pipefail
ej=$1 table=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
config="$#"$'\r\n'
for base in "$@"; do
  name=$(basename "$base")
  cp "$base.DBA" "$base.DBB" "$work/"
  units=$((($(stat -c %s "$base.DBA") - 8 + 65517) / 65518))
  ((units < 8)) && units=8
  config+="$name"$'\r\n'"$units"$'\r\n'
done
config+=$'IN.TXT\r\nOUT.JPN\r\n'
printf '%s' "$config" >"$work/CONFIG.EJ"
grep -v '^#' "$table" | grep -v '^[[:space:]]*$' >"$work/cases.tsv"
cut -f1 "$work/cases.tsv" >"$work/IN.TXT"
cut -f2 "$work/cases.tsv" >"$work/expected.txt"
(cd "$work" && "$ej" /A IN.TXT OUT.JPN >screen.txt 2>&1) || true
if [ ! -f "$work/OUT.JPN" ]; then
  echo "no output file; the program printed:" && cat "$work/screen.txt"
  exit 1
fi
iconv -f CP932 -t UTF-8 "$work/OUT.JPN" | tr -d '\r' >"$work/actual.txt"
status=0
line=0
while IFS=$'\t' read -r english expected; do
  line=$((line + 1))
  actual=$(sed -n "${line}p" "$work/actual.txt")
  if [ "$actual" != "$expected" ]; then
    printf '%s\n  expected: %s\n  actual:   %s\n' "$english" "$expected" "$actual"
    status=1
  fi
done <"$work/cases.tsv"
exit $status
