#!/usr/bin/env python3
"""Writes the large English texts of the speed and identity checks into a
folder: WORDNET.TXT (the quoted example sentences of WordNet's glosses, one
per line, each ending in an end mark, duplicates dropped) and GPL3.TXT (the
GPL-3 licence text). Usage: make_corpus.py FOLDER"""
import os
import re
import sys

WORDNET = "/usr/share/wordnet"
LICENCE = "/usr/share/common-licenses/GPL-3"


def examples():
    seen = set()
    for part in ("adj", "adv", "noun", "verb"):
        path = os.path.join(WORDNET, "data." + part)
        if not os.path.exists(path):
            continue
        with open(path, encoding="latin-1") as data:
            for line in data:
                if line.startswith("  ") or "|" not in line:
                    continue  # the licence lines at the top
                for text in re.findall(r'"([^"]+)"', line.split("|", 1)[1]):
                    text = text.strip()
                    if not text or text in seen:
                        continue
                    seen.add(text)
                    if text[-1] not in ".!?:;":
                        text += "."
                    yield text


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    lines = list(examples())
    if not lines:
        sys.exit("no WordNet data under " + WORDNET)
    with open(os.path.join(folder, "WORDNET.TXT"), "w", encoding="latin-1") as out:
        out.write("\n".join(lines) + "\n")
    with open(LICENCE, encoding="latin-1") as text:
        licence = text.read()
    with open(os.path.join(folder, "GPL3.TXT"), "w", encoding="latin-1") as out:
        out.write(licence)
    print(f"{len(lines)} example sentences, {len(licence.split())} licence words")


main()
