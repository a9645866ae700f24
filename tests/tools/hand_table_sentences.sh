#!/usr/bin/env bash
# Builds one dictionary from the core lexicon and the hand-checked tables of
# the general dictionary (data/general/frequent*.tsv), as the first general
# dictionary holds them, and translates a table of sentences with it.
#
#   hand_table_sentences.sh EJ EJDICT SOURCE_DIR TABLE WORKDIR
set -euo pipefail
ej=$1 ejdict=$2 top=$3 table=$4 work=$5
rm -rf "$work"
mkdir -p "$work/dict"
"$ejdict" build "$work/dict/EJHAND" "$top"/data/lexicon/*.tsv "$top"/data/general/frequent*.tsv \
  >/dev/null
exec bash "$top/tests/tools/run_sentences.sh" "$ej" "$table" "$work/run" "$work/dict/EJHAND"
