"""Escape during a batch translation, in a terminal emulator at 80x25: the
analysis asks on row 25 whether to quit; "n" and Return erase the question
and the run goes on, Return on the preset "y" ends the program with the
closing message and leaves the sentence under analysis unwritten.

Usage: test_quit_prompt.py PATH_TO_EJ --build BUILD_DIR (the default
dictionary is taken from BUILD_DIR/dict).
"""
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_interactive_choice import Terminal  # noqa: E402

PROMPT = "翔文堂を終了しますか (y/n) ［y］"
SENTENCES = 10000


def argument(name):
    if name in sys.argv:
        return sys.argv[sys.argv.index(name) + 1]
    return None


def sentence_number(term):
    match = re.search(r"(\d+) 番目", term.rows()[0])
    return int(match.group(1)) if match else 0


def wait_until(term, condition, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return True
        if not term.pump(0.05):
            break
    return condition()


def main():
    ej = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("EJ")
    assert ej and os.path.exists(ej), "path of the built ej required"
    build = argument("--build") or os.path.dirname(os.path.abspath(ej))
    dictionary = os.path.join(build, "dict")
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
        return condition

    if not os.path.exists(os.path.join(dictionary, "EJDIC.DBA")):
        print("FAILED: no default dictionary in", dictionary)
        sys.exit(1)

    with tempfile.TemporaryDirectory() as folder:
        for name in ("EJDIC.DBA", "EJDIC.DBB"):
            shutil.copy(os.path.join(dictionary, name), folder)
        with open(os.path.join(folder, "CONFIG.EJ"), "wb") as f:
            f.write(b"1\r\nEJDIC\r\n100\r\nIN.TXT\r\nOUT.TXT\r\n")
        with open(os.path.join(folder, "IN.TXT"), "wb") as f:
            f.write(b"He reads a book in the park.\r\n" * SENTENCES)

        term = Terminal([ej, "/A", "IN.TXT", "OUT.TXT"], folder)
        check(wait_until(term, lambda: sentence_number(term) >= 2),
              "the run shows its sentences:\n" + term.dump())

        # Escape: the question on row 25; the run waits for the answer.
        term.send(b"\x1b")
        asked = check(term.wait_for(PROMPT), "Escape asks on row 25:\n" + term.dump())
        if asked:
            check(term.rows()[24].startswith(PROMPT), "the question is row 25:\n" + term.dump())
            check(not term.screen.cursor.hidden, "the cursor is shown for the answer")
            check((term.screen.cursor.x, term.screen.cursor.y) == (29, 24),
                  "the answer field is column 30 of row 25: %r" %
                  ((term.screen.cursor.x, term.screen.cursor.y),))
            waiting_at = sentence_number(term)
            term.pump(0.5)
            check(sentence_number(term) == waiting_at, "the run waits while the question is open")

            # "n" is echoed in the field; Return takes it and the run goes on.
            term.send(b"n")
            check(term.cell(29, 24) == "n", "the answer is echoed:\n" + term.dump())
            term.send(b"\r")
            check(wait_until(term, lambda: sentence_number(term) > waiting_at + 1),
                  "the run goes on after n:\n" + term.dump())
            check(PROMPT not in "\n".join(term.rows()), "the question is erased:\n" + term.dump())

            # Escape again and Return on the preset "y": the program ends.
            term.send(b"\x1b")
            check(term.wait_for(PROMPT), "Escape asks again:\n" + term.dump())
            stopped_at = sentence_number(term)
            term.send(b"\r")
            status = term.wait_exit(timeout=20)
            check(status == 0, "exit status %r" % status)
            check(any("終了しました." in row for row in term.rows()),
                  "the closing message:\n" + term.dump())
            with open(os.path.join(folder, "OUT.TXT"), "rb") as f:
                lines = f.read().split(b"\n")[:-1]
            expected = "彼は、公園で本を読む。".encode("cp932")
            check(stopped_at - 1 <= len(lines) < SENTENCES,
                  "the output holds the sentences before the one under analysis: %d of %d "
                  "(quit at %d)" % (len(lines), SENTENCES, stopped_at))
            check(all(line == expected for line in lines),
                  "every written line is a whole sentence: %r" % lines[:3])
        else:
            term.process.kill()
            term.wait_exit(timeout=5)

    if failures:
        for f in failures:
            print("FAILED:", f)
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
