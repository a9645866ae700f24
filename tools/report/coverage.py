#!/usr/bin/python3
"""Coverage of the default dictionaries on real English text.

Runs the real program's spell check (ej /S) with the dictionaries of a
dictionary folder (build/dict: CONFIG.EJ and the files it names) over
WordNet's example sentences (the quoted examples in the glosses of data.*)
and over further text files, and prints for each the share of word tokens
that the lookup finds and the 50 most frequent words it does not.

With --judge N it also picks N random running words (fixed seed; every
running word of the text has the same chance) from WordNet's examples, or
from the sentences of --judge-text FILE, and prints each with its sentence
and the sentence's translation (ej /A), for judging by eye whether the
Japanese sense is right in context.

  coverage.py --ej build/ej --dict build/dict [--wordnet DIR] [TEXT...]
              [--judge N] [--seed S] [--judge-text FILE]
"""
import argparse
import collections
import os
import random
import re
import subprocess
import sys
import tempfile

BANNER = "＊＊＊ 上記の単語が未登録です ＊＊＊"
PUNCT = re.compile(r"[\s.,;:!?\"()\[\]{}<>/`]+")


def wordnet_examples(folder):
    """The quoted example sentences of every gloss, in file order."""
    examples = []
    for pos in ("noun", "verb", "adj", "adv"):
        with open(os.path.join(folder, "data." + pos), encoding="latin-1") as f:
            for line in f:
                if line.startswith("  ") or " | " not in line:
                    continue
                gloss = line.split(" | ", 1)[1]
                examples.extend(m.strip() for m in re.findall(r'"([^"]+)"', gloss))
    return [e for e in examples if re.search("[A-Za-z]", e)]


def as_lines(sentences):
    """One sentence a line, each closed by an end mark so the reader stops."""
    out = []
    for s in sentences:
        s = s.replace('"', ' " ').replace("`", "").replace("\u2019", "'").replace("\u201c", '"').replace("\u201d", '"')
        if not re.search(r"[.!?]$", s):
            s += "."
        out.append(s)
    return out


def tokens(text):
    return [t for t in PUNCT.split(text) if re.search("[A-Za-z]", t)]


def work_folder(dict_dir):
    work = tempfile.mkdtemp(prefix="ej-coverage-")
    for name in os.listdir(dict_dir):
        if name.endswith((".DBA", ".DBB")) or name == "CONFIG.EJ":
            os.symlink(os.path.abspath(os.path.join(dict_dir, name)), os.path.join(work, name))
    return work


def run_ej(ej, work, mode, text):
    with open(os.path.join(work, "IN.TXT"), "wb") as f:
        f.write(text.encode("cp932", errors="replace"))
    out = os.path.join(work, "OUT.TXT")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run([ej, mode, "IN.TXT", "OUT.TXT"], cwd=work, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    with open(out, "rb") as f:
        return f.read().decode("cp932", errors="replace")


def unfound_words(report):
    """The unregistered words of a spell-check report, in order."""
    words, pending, in_sentence = [], [], False
    for line in report.replace("\r", "").split("\n"):
        if line == BANNER:
            words.extend(pending)
            pending, in_sentence = [], True
        elif in_sentence:
            if line == "":
                in_sentence = False
        elif line:
            pending.append(line)
    return [w for w in words if re.search("[A-Za-z]", w)]


def coverage(ej, work, name, lines):
    text = "\n".join(lines) + "\n"
    total = tokens(text)
    missing = unfound_words(run_ej(ej, work, "/S", text))
    caps = sum(1 for t in total if len(t) > 1 and t.isupper())
    caps_missing = sum(1 for t in missing if len(t) > 1 and t.isupper())
    share = 100.0 * (len(total) - len(missing)) / max(1, len(total))
    share_nocaps = 100.0 * (len(total) - caps - (len(missing) - caps_missing)) / max(
        1, len(total) - caps)
    print(f"== {name}: {len(lines)} lines, {len(total)} word tokens, {len(missing)} not found")
    print(f"   found: {share:.2f}%   (without all-capital words: {share_nocaps:.2f}%)")
    print("   50 most frequent words not found:")
    common = collections.Counter(missing).most_common(50)
    for i in range(0, len(common), 5):
        print("   " + "  ".join(f"{w} {n}" for w, n in common[i:i + 5]))
    return share


def text_sentences(text):
    """The sentences of a running text: paragraphs joined, cut after an end
    mark (or an end mark and a closing bracket or quote) followed by a space
    and a capital, a quote, a bracket or a digit."""
    out = []
    for paragraph in re.split(r"\n\s*\n", text):
        flat = " ".join(paragraph.split())
        for s in re.split(r"(?:(?<=[.!?])|(?<=[.!?][)\"]))\s+(?=[A-Z0-9\"(])", flat):
            if re.search("[A-Za-z]", s) and len(tokens(s)) >= 3:
                out.append(s)
    return as_lines(out)


def judge(ej, work, sentences, count, seed):
    # Every running word has the same chance: a word is drawn from the
    # whole text, then shown in its sentence.
    rng = random.Random(seed)
    running = [(w, s) for s in sentences for w in tokens(s)]
    picks = [running[rng.randrange(len(running))] for _ in range(count)]
    print(f"== {count} random running words (seed {seed}): word | sentence | translation")
    for i, (word, sentence) in enumerate(picks):
        # One run a sentence: a sentence that the reader splits (The U.S. ...)
        # gives more than one line, which would shift a batch's lines.
        japanese = run_ej(ej, work, "/A", sentence + "\n").replace("\r", "").strip()
        print(f"{i + 1:3d} {word} | {sentence} | {' '.join(japanese.split(chr(10)))}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--ej", required=True)
    parser.add_argument("--dict", required=True, help="folder with CONFIG.EJ and the dictionaries")
    parser.add_argument("--wordnet", default="/usr/share/wordnet")
    parser.add_argument("--judge", type=int, default=0)
    parser.add_argument("--seed", type=int, default=13)
    parser.add_argument("--judge-text", help="judge on the sentences of this text instead of WordNet's examples")
    parser.add_argument("texts", nargs="*")
    args = parser.parse_args()
    ej = os.path.abspath(args.ej)
    work = work_folder(args.dict)
    examples = as_lines(wordnet_examples(args.wordnet))
    coverage(ej, work, "WordNet example sentences", examples)
    for path in args.texts:
        with open(path, encoding="utf-8", errors="replace") as f:
            coverage(ej, work, path, as_lines([l.strip() for l in f if l.strip()]))
    if args.judge:
        judged = examples
        if args.judge_text:
            with open(args.judge_text, encoding="utf-8", errors="replace") as f:
                judged = text_sentences(f.read())
        judge(ej, work, judged, args.judge, args.seed)
    subprocess.run(["rm", "-rf", work], check=False)


if __name__ == "__main__":
    sys.exit(main())
