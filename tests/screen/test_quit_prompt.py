"""Escape during a batch translation, in a terminal emulator at 80x25: the
analysis asks on row 25 whether to quit; "n" and Return erase the question
and the run goes on, Return on the preset "y" ends the program with the
closing message and leaves the sentence under analysis unwritten. The
default dictionary is taken from the build folder's dict/."""

import os
import re
import shutil

import harness
from harness import Session, paths, read_bytes, write_text

PROMPT = "翔文堂を終了しますか (y/n) ［y］"
SENTENCES = 10000


def sentence_number(term):
    match = re.search(r"(\d+) 番目", term.screen.row(1))
    return int(match.group(1)) if match else 0


class QuitPrompt(harness.TestCase):
    def test_n_goes_on_and_the_preset_y_ends_the_run(self):
        build = paths.build or os.path.dirname(os.path.abspath(paths.ej))
        dictionary = os.path.join(build, "dict")
        self.assertTrue(os.path.exists(os.path.join(dictionary, "EJDIC.DBA")),
                        "no default dictionary in " + dictionary)
        folder = self.folder()
        for name in ("EJDIC.DBA", "EJDIC.DBB"):
            shutil.copy(os.path.join(dictionary, name), folder)
        write_text(folder, "CONFIG.EJ", b"1\r\nEJDIC\r\n99\r\nIN.TXT\r\nOUT.TXT\r\n")
        write_text(folder, "IN.TXT", b"He reads a book in the park.\r\n" * SENTENCES)

        with Session([paths.ej, "/A", "IN.TXT", "OUT.TXT"], cwd=folder) as term:
            self.assertTrue(term.wait_until(lambda: sentence_number(term) >= 2),
                            "the run shows its sentences:\n" + term.screen.dump())

            # Escape: the question on row 25; the run waits for the answer.
            term.send(b"\x1b", pause=0.15)
            term.wait_for(PROMPT, timeout=10)
            term.settle()
            screen = term.screen
            self.assertTrue(screen.row(25).startswith(PROMPT),
                            "the question is row 25:\n" + screen.dump())
            self.assertFalse(screen.cursor_hidden, "the cursor is shown for the answer")
            self.assertEqual(screen.cursor, (25, 30), "the answer field is column 30 of row 25")
            waiting_at = sentence_number(term)
            term.pump(0.5)
            self.assertEqual(sentence_number(term), waiting_at,
                             "the run waits while the question is open")

            # "n" is echoed in the field; Return takes it and the run goes on.
            term.send(b"n", pause=0.15)
            self.assertEqual(term.screen.char_at(25, 30).data, "n",
                             "the answer is echoed:\n" + term.screen.dump())
            term.send(b"\r", pause=0.15)
            self.assertTrue(term.wait_until(lambda: sentence_number(term) > waiting_at + 1),
                            "the run goes on after n:\n" + term.screen.dump())
            self.assertNotIn(PROMPT, term.screen.text(), "the question is erased")

            # Escape again and Return on the preset "y": the program ends.
            term.send(b"\x1b", pause=0.15)
            term.wait_for(PROMPT, timeout=10)
            term.settle()
            stopped_at = sentence_number(term)
            term.send(b"\r", pause=0.15)
            self.assertEqual(term.wait_exit(timeout=20), 0)
            self.assertIn("終了しました.", term.screen.text(), "the closing message")
        lines = read_bytes(folder, "OUT.TXT").split(b"\n")[:-1]
        expected = "彼は、公園で本を読む。".encode("cp932")
        self.assertTrue(stopped_at - 1 <= len(lines) < SENTENCES,
                        "the output holds the sentences before the one under analysis: "
                        "%d of %d (quit at %d)" % (len(lines), SENTENCES, stopped_at))
        self.assertTrue(all(line == expected for line in lines),
                        "every written line is a whole sentence: %r" % lines[:3])


if __name__ == "__main__":
    harness.main()
