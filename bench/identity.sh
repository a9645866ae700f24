#!/usr/bin/env bash
# Byte-identity check of a change: runs `ej /A` and `ej /S` of two builds on
# the large texts (WordNet's example sentences, the GPL-3 text) with large
# dictionaries and compares the output files, the screen text (standard output
# when it is not a terminal) and the exit status; `ej /A --explain` is run as
# well, so that the explanation of every sentence is compared too.
#
#   bench/identity.sh REF_BUILD NEW_BUILD [WORK]
#
# REF_BUILD is a build folder of the commit to compare against (its ej is run
# once per case; the results are kept in WORK and reused), NEW_BUILD the build
# under test. WORK (default /tmp/ej-identity) holds the texts and the
# dictionaries: BIG (60,000 keys, bench/make_dictionary.py) and, when
# NEW_BUILD/dict has it, the general dictionary set USER/EJGEN1/EJGEN2.
# Non-zero when any case differs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ref=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
work=${3:-/tmp/ej-identity}
mkdir -p "$work"
work=$(cd "$work" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=python3

[ -f "$work/WORDNET.TXT" ] || "$python" "$top/bench/make_corpus.py" "$work"
[ -f "$work/BIG.DBA" ] || "$python" "$top/bench/make_dictionary.py" "$new/tools/ejdict" "$work/BIG" >/dev/null
setups=(big)
if [ -f "$new/dict/EJGEN1.DBA" ] && [ -f "$new/dict/EJGEN2.DBA" ]; then
  for base in USER EJGEN1 EJGEN2; do
    for ext in DBA DBB; do
      [ -f "$work/$base.$ext" ] || cp "$new/dict/$base.$ext" "$work/$base.$ext"
    done
  done
  setups+=(general)
fi

units() {  # expanded-memory units for an index: its blocks and one to spare
  echo $(( ($(stat -c %s "$work/$1.DBA") - 8 + 65517) / 65518 + 1 ))
}

config() {  # CONFIG.EJ of a setup, run from a case folder inside WORK
  case $1 in
    big) printf '1\r\n../../BIG\r\n%s\r\nIN.TXT\r\nOUT.JPN\r\n' "$(units BIG)" ;;
    general) printf '3\r\n../../USER\r\n%s\r\n../../EJGEN1\r\n%s\r\n../../EJGEN2\r\n%s\r\nIN.TXT\r\nOUT.JPN\r\n' \
      "$(units USER)" "$(units EJGEN1)" "$(units EJGEN2)" ;;
  esac
}

# run BUILD FOLDER SETUP MODE TEXT [OPTION]: the output file, screen and
# status in FOLDER
run_case() {
  local folder=$2
  rm -rf "$folder"
  mkdir -p "$folder"
  config "$3" >"$folder/CONFIG.EJ"
  cp "$work/$5" "$folder/IN.TXT"
  local status=0
  (cd "$folder" && TERM=dumb "$1/ej" "/$4" ${6:+"$6"} IN.TXT OUT.JPN </dev/null >screen 2>&1) ||
    status=$?
  echo "$status" >"$folder/status"
  rm -f "$folder/IN.TXT" "$folder/CONFIG.EJ"
}

failed=0
for setup in "${setups[@]}"; do
  for mode in A S A--explain; do
    for text in WORDNET.TXT GPL3.TXT; do
      name="$setup-$mode-${text%.TXT}"
      option=
      [ "$mode" = A--explain ] && option=--explain
      [ -f "$work/ref/$name/status" ] ||
        run_case "$ref" "$work/ref/$name" "$setup" "${mode:0:1}" "$text" "$option"
      start=$(date +%s.%N)
      run_case "$new" "$work/new/$name" "$setup" "${mode:0:1}" "$text" "$option"
      seconds=$(echo "$(date +%s.%N) - $start" | bc)
      if diff -r -q "$work/ref/$name" "$work/new/$name" >/dev/null; then
        printf 'same       %-24s %6.2f s\n' "$name" "$seconds"
      else
        printf 'DIFFERENT  %-24s %6.2f s\n' "$name" "$seconds"
        diff -r -q "$work/ref/$name" "$work/new/$name" || true
        failed=1
      fi
    done
  done
done
exit $failed
