"""A batch translation as the user sees it: ej /A in a terminal emulator at
80x25, each sentence shown under the English band of row 1 and the Japanese
band of row 13, and the output file with one Japanese line per sentence."""

import os
import subprocess

import harness
from harness import Session, paths

# An intransitive verb followed by a noun fits no verb pattern: these
# sentences are translated word by word.
LEXICON = "\n".join("\t".join(fields) for fields in [
    ("$$$$$", "noun", "-", "-", "-", "-", "-", "-", "-"),
    ("he", "pronoun", "2", "-", "-", "-", "-", "-", "彼は"),
    ("Tom", "noun", "2", "-", "-", "-", "-", "-", "トム"),
    ("sleeps", "verb", "2", "-", "-", "-", "76", "sleep", "1眠る"),
    ("slept", "verb", "2", "-", "-", "-", "77", "sleep", "1眠る"),
    ("hello", "interjection", "-", "-", "-", "-", "-", "-", "こんにちは"),
]) + "\n"

SENTENCES = [
    ("Hello {Bob}!", "Hello Bob !", "こんにちはBob。"),
    ("He sleeps Tom.", "He sleeps Tom .", "彼は、トム眠る。"),
    ("He slept Tom.", "He slept Tom .", "彼は、トム眠った。"),
]


class BatchTranslation(harness.TestCase):
    def prepared_folder(self):
        # The dictionary tool is always built with the program: a missing one
        # is a broken build, which must fail here rather than pass as skipped.
        self.assertTrue(paths.ejdict, "the dictionary tool is not built")
        folder = self.folder()
        harness.write_text(folder, "tiny.tsv", LEXICON, encoding="utf-8")
        subprocess.run([paths.ejdict, "build", "EJDIC", "tiny.tsv"], cwd=folder, check=True,
                       capture_output=True)
        harness.write_config(folder, [("EJDIC", 4)], "IN.TXT", "OUT.JPN")
        harness.write_text(folder, "IN.TXT", " ".join(s[0] for s in SENTENCES) + "\r\n")
        return folder

    def check_sentence_screen(self, screen, number, english, japanese):
        text = screen.text()
        # Row 1: the English band, 80 columns of reverse green, with the
        # sentence number near the middle and the product name at the right.
        self.assertTrue(screen.text_at(1, 1, "英　語"), text)
        self.assertTrue(screen.text_at(1, 35, "%3d 番目" % number), text)
        self.assertTrue(screen.text_at(1, 64, "翔文堂"), text)
        for column in (1, 40, 80):
            cell = screen.char_at(1, column)
            self.assertEqual((cell.fg, cell.reverse), ("green", True), column)
        # Row 3: the English sentence.
        self.assertEqual(screen.row(3), english, text)
        # Row 13: the Japanese band, 80 columns of reverse cyan.
        self.assertTrue(screen.text_at(13, 1, "日本語"), text)
        for column in (1, 40, 80):
            cell = screen.char_at(13, column)
            self.assertEqual((cell.fg, cell.reverse), ("cyan", True), column)
        self.assertEqual(screen.row(14), "", text)
        # Row 15: the Japanese sentence; nothing else below the band.
        self.assertEqual(screen.row(15), japanese, text)
        for row in list(range(4, 13)) + list(range(16, 26)):
            self.assertEqual(screen.row(row), "", "row %d:\n%s" % (row, text))

    def test_each_sentence_under_the_two_bands(self):
        folder = self.prepared_folder()
        with Session([paths.ej, "/A", "IN.TXT", "OUT.JPN"], cwd=folder) as s:
            self.assertEqual(s.wait_exit(), 0, s.stderr_text())
            # The note of row 25 is written before each sentence is analysed:
            # the screen just before the next note shows the sentence before.
            before_notes = s.screens_before("翻訳中".encode("utf-8"))
            self.assertEqual(len(before_notes), len(SENTENCES))
            shown = before_notes[1:] + [s.screens_before(b"\x1b[2J")[-1]]
            for number, (screen, (_, english, japanese)) in enumerate(zip(shown, SENTENCES), 1):
                with self.subTest(sentence=number):
                    self.check_sentence_screen(screen, number, english, japanese)
        out = harness.read_bytes(folder, "OUT.JPN").decode("cp932")
        self.assertEqual(out, "".join(s[2] + "\n" for s in SENTENCES))


if __name__ == "__main__":
    harness.main()
