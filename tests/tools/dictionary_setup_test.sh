#!/usr/bin/env bash
# The default dictionary folder: the set-up makes a user dictionary holding
# only the placeholder and a CONFIG.EJ that puts it first; a word the user
# registers there wins over the shipped entries of its key while the shipped
# words stay reachable; running the set-up again (as every build does) leaves
# the user's dictionary as it is.
#
#   dictionary_setup_test.sh EJ EJDICT SOURCE_DIR WORKDIR
set -euo pipefail
ej=$1 ejdict=$2 source=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
setup() {
  cmake -DEJDICT="$ejdict" -DDICT_DIR="$work" -DUSER_SOURCE="$source/data/general/user.tsv" \
        -P "$source/tools/import/setup_dictionaries.cmake" >/dev/null
}
printf 'cat\tnoun\t0x0004\t-\t-\t-\t-\t-\t猫\ndog\tnoun\t0x0004\t-\t-\t-\t-\t-\t犬\n' >"$work/shipped.tsv"
"$ejdict" build "$work/EJDIC" "$source/data/lexicon/endings.tsv" \
  "$source/data/lexicon/function_words.tsv" "$source/data/lexicon/verbs.tsv" "$work/shipped.tsv" >/dev/null

setup
printf '2\r\nUSER\r\n5\r\nEJDIC\r\n2\r\nSAMPLE.TXT\r\nSAMPLE.JPN\r\n' >"$work/expected.ej"
cmp -s "$work/CONFIG.EJ" "$work/expected.ej" || fail "CONFIG.EJ: $(cat -A "$work/CONFIG.EJ")"
"$ejdict" dump "$work/USER" >"$work/user_dump.txt"
head -1 "$work/user_dump.txt" | grep -q "語数 1," || fail "user dictionary header: $(head -1 "$work/user_dump.txt")"
[ "$(grep -vc '^#' "$work/user_dump.txt")" = 1 ] || fail "user dictionary holds more than the placeholder"
grep -q '^\$\$\$\$\$	noun	0x003E' "$work/user_dump.txt" || fail "no placeholder in the user dictionary"

# The user registers dog; the next build's set-up must not replace it.
printf '$$$$$\tnoun\t0x003E\t-\t-\t-\t-\t-\t-\ndog\tnoun\t0x0004\t-\t-\t-\t-\t-\tワンちゃん\n' >"$work/mine.tsv"
"$ejdict" build "$work/USER" "$work/mine.tsv" >/dev/null
cp "$work/USER.DBA" "$work/USER.DBA.before"
cp "$work/USER.DBB" "$work/USER.DBB.before"
setup
cmp -s "$work/USER.DBA" "$work/USER.DBA.before" || fail "the set-up replaced USER.DBA"
cmp -s "$work/USER.DBB" "$work/USER.DBB.before" || fail "the set-up replaced USER.DBB"

printf 'The dog runs.\nThe cat runs.\n' >"$work/IN.TXT"
sed -i 's/SAMPLE.TXT/IN.TXT/; s/SAMPLE.JPN/OUT.JPN/' "$work/CONFIG.EJ"
(cd "$work" && "$ej" /A IN.TXT OUT.JPN >/dev/null 2>&1) || true
[ -f "$work/OUT.JPN" ] || fail "no output"
actual=$(iconv -f CP932 -t UTF-8 "$work/OUT.JPN" | tr -d '\r')
printf -v wanted 'ワンちゃんは、走る。\n猫は、走る。'
[ "$actual" = "$wanted" ] || fail "translation: $actual"
echo "ok"
