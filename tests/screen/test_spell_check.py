"""The spell-check run of the real program: ej /S over a DOS-style file in a
terminal emulator at 80x25, and the report file byte for byte."""

import subprocess

import harness
from harness import Session, paths, read_bytes, record, write_dictionary, write_text


def sjis(text):
    return text.encode("cp932")


class SpellCheck(harness.TestCase):
    def test_the_report_on_the_screen_and_in_a_pipe(self):
        folder = self.folder()
        known = [b"I", b"a", b"dog", b"have", b"met", b"the"]
        entries = [(b"$$$$$", record(1))] + [(k, record(1, japanese="x")) for k in sorted(known)]
        write_dictionary(folder, "EJDIC", entries)
        write_text(folder, "CONFIG.EJ", b"1\r\nEJDIC\r\n4\r\nIN.TXT\r\nOUT.TXT\r\n")
        cases = [
            (b"I met Xyzzy.\r\nI have a dog.\r\nThe dog met Quux",
             b"\nXyzzy\n" + sjis("＊＊＊ 上記の単語が未登録です ＊＊＊") + b"\nI met Xyzzy .\n"
             b"\nQuux\n" + sjis("＊＊＊ 上記の単語が未登録です ＊＊＊") + b"\nThe dog met Quux \n"),
            (b"I have a dog.\r\n", b"\n" + sjis("＊＊＊ 未登録単語はありません ＊＊＊") + b"\n"),
        ]
        for english, expected in cases:
            with self.subTest(english=english):
                write_text(folder, "IN.TXT", english)
                with Session([paths.ej, "/S", "IN.TXT", "OUT.TXT"], cwd=folder) as term:
                    self.assertEqual(term.wait_exit(timeout=20), 0)
                    self.assertIn("終了しました.", term.screen.text(),
                                  "the run ends with the closing message")
                self.assertEqual(read_bytes(folder, "OUT.TXT"), expected)

        # Piped, the report scrolls by as plain text.
        write_text(folder, "IN.TXT", cases[0][0])
        piped = subprocess.run([paths.ej, "/S", "IN.TXT"], cwd=folder, capture_output=True,
                               stdin=subprocess.DEVNULL, timeout=20)
        text = piped.stdout.decode("utf-8", "replace")
        self.assertEqual(piped.returncode, 0, "piped exit status")
        self.assertNotIn("\x1b", text, "no escape sequences in a pipe")
        self.assertTrue("#  1" in text and "#  3" in text and "Xyzzy" in text, "piped text:\n" + text)


if __name__ == "__main__":
    harness.main()
