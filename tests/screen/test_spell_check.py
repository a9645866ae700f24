"""The spell-check run of the real program: ej /S over a DOS-style file in a
terminal emulator at 80x25, and the report file byte for byte.

Usage: test_spell_check.py PATH_TO_EJ (or the EJ environment variable).
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_interactive_choice import Terminal, record, sjis, write_dictionary  # noqa: E402


def main():
    ej = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("EJ")
    assert ej and os.path.exists(ej), "path of the built ej required"
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        known = [b"I", b"a", b"dog", b"have", b"met", b"the"]
        entries = [(b"$$$$$", record(1, b""))] + [(k, record(1, b"x")) for k in sorted(known)]
        write_dictionary(folder, "EJDIC", entries)
        with open(os.path.join(folder, "CONFIG.EJ"), "wb") as f:
            f.write(b"1\r\nEJDIC\r\n4\r\nIN.TXT\r\nOUT.TXT\r\n")
        cases = [
            (b"I met Xyzzy.\r\nI have a dog.\r\nThe dog met Quux",
             b"\nXyzzy\n" + sjis("＊＊＊ 上記の単語が未登録です ＊＊＊") + b"\nI met Xyzzy .\n"
             b"\nQuux\n" + sjis("＊＊＊ 上記の単語が未登録です ＊＊＊") + b"\nThe dog met Quux \n"),
            (b"I have a dog.\r\n", b"\n" + sjis("＊＊＊ 未登録単語はありません ＊＊＊") + b"\n"),
        ]
        for english, expected in cases:
            with open(os.path.join(folder, "IN.TXT"), "wb") as f:
                f.write(english)
            term = Terminal([ej, "/S", "IN.TXT", "OUT.TXT"], folder)
            status = term.wait_exit(timeout=20)
            check(status == 0, "exit status %r" % status)
            check(any("終了しました." in row for row in term.rows()),
                  "the run ends with the closing message:\n" + term.dump())
            with open(os.path.join(folder, "OUT.TXT"), "rb") as f:
                out = f.read()
            check(out == expected, "report for %r:\n%r\nexpected\n%r" % (english, out, expected))

        # Piped, the report scrolls by as plain text.
        with open(os.path.join(folder, "IN.TXT"), "wb") as f:
            f.write(cases[0][0])
        piped = subprocess.run([ej, "/S", "IN.TXT"], cwd=folder, capture_output=True,
                               stdin=subprocess.DEVNULL, timeout=20)
        text = piped.stdout.decode("utf-8", "replace")
        check(piped.returncode == 0, "piped exit status %r" % piped.returncode)
        check("\x1b" not in text, "no escape sequences in a pipe")
        check("#  1" in text and "#  3" in text and "Xyzzy" in text, "piped text:\n" + text)

    if failures:
        for f in failures:
            print("FAILED:", f)
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
