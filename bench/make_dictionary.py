#!/usr/bin/env python3
"""Builds a large dictionary for the speed and identity checks: every line of
the core lexicon (data/lexicon/*.tsv) and then plausible entries for WordNet
lemmas (index.verb, index.adj, index.adv, index.noun, in that order) until the
dictionary holds KEYS distinct keys. A lemma of two or three words becomes a
contiguous expression key ("a+b+"); a lemma that is already a core key gets one
more sense after the core ones. Compiled with the dictionary tool.

Usage: make_dictionary.py EJDICT BASE [KEYS]   (KEYS defaults to 60000)
Prints the expanded-memory units the index needs (blocks + 1)."""
import glob
import os
import re
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORDNET = "/usr/share/wordnet"
WORD = re.compile(r"^[a-z][a-z'-]*$")

# pos, attr, subj, obj, comp, codes, japanese (a verb's starts with its class)
SHAPES = {
    "noun": ("noun", "0x0010", "-", "-", "-", "-", "もの"),
    "verb": ("verb", "2", "0x0006", "-", "-", "75,76", "4使用する"),
    "adj": ("adjective", "-", "-", "-", "-", "-", "良い"),
    "adv": ("adverb", "-", "-", "-", "-", "60", "よく"),
}


def core_lines():
    for path in sorted(glob.glob(os.path.join(TOP, "data", "lexicon", "*.tsv"))):
        with open(path, encoding="utf-8") as source:
            for line in source:
                if line.strip() and not line.startswith("#"):
                    yield line.rstrip("\n")


def lemmas(part):
    path = os.path.join(WORDNET, "index." + part)
    if not os.path.exists(path):
        return
    with open(path, encoding="latin-1") as index:
        for line in index:
            if line.startswith(" "):
                continue
            words = line.split(" ", 1)[0].split("_")
            if len(words) > 3 or not all(WORD.match(w) for w in words):
                continue
            key = words[0] if len(words) == 1 else "+".join(words) + "+"
            if len(key) <= 31:
                yield key, words


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    ejdict, base = sys.argv[1], sys.argv[2]
    wanted = int(sys.argv[3]) if len(sys.argv) == 4 else 60000
    lines = list(core_lines())
    keys = {line.split("\t", 1)[0] for line in lines}
    extra = set()
    for part in ("verb", "adj", "adv", "noun"):
        for key, words in lemmas(part):
            if len(keys) >= wanted:
                break
            if (key, part) in extra:
                continue
            extra.add((key, part))
            pos, attr, subj, obj, comp, codes, japanese = SHAPES[part]
            base_form = key if part == "verb" and len(words) == 1 else "-"
            lines.append("\t".join((key, pos, attr, subj, obj, comp, codes, base_form, japanese)))
            keys.add(key)
    with tempfile.NamedTemporaryFile("w", suffix=".tsv", encoding="utf-8", delete=False) as tsv:
        tsv.write("# key\tpos\tattr\tsubj\tobj\tcomp\tcodes\tbase_form\tjapanese\n")
        tsv.write("\n".join(lines) + "\n")
    try:
        subprocess.run([ejdict, "build", base, tsv.name], check=True, stdout=subprocess.DEVNULL)
    finally:
        os.unlink(tsv.name)
    blocks = (os.path.getsize(base + ".DBA") - 8 + 65517) // 65518
    print(blocks + 1)


main()
