"""Interactive run in a terminal emulator at 80x25: the run stops at a word
with two entries, shows the entry list in its red box from row 13, and the
answer 2 exchanges the two records in the data file."""

import harness
from harness import Session, paths, read_bytes, record, write_dictionary, write_text

PROMPT = "先頭にする単語番号"


class InteractiveChoice(harness.TestCase):
    def test_the_entry_list_and_the_exchange_of_two_records(self):
        folder = self.folder()
        bank_first = record(1, attr=0x200, japanese="銀行")
        bank_second = record(1, attr=0x200, japanese="土手")
        write_dictionary(folder, "EJDIC", [
            (b"$$$$$", record(1)),
            (b"bank", bank_first),
            (b"bank", bank_second),
            (b"river", record(1, japanese="川")),
            (b"the", record(2)),
        ])
        write_text(folder, "CONFIG.EJ", b"1\r\nEJDIC\r\n4\r\nIN.TXT\r\nOUT.TXT\r\n")
        write_text(folder, "IN.TXT", b"The bank of the river.\n")

        with Session([paths.ej, "/I", "IN.TXT", "OUT.TXT"], cwd=folder) as term:
            term.wait_for(PROMPT, timeout=10)
            term.settle()  # let the rest of the screen arrive
            screen = term.screen
            rows = screen.rows()
            dump = screen.dump()
            self.assertTrue(rows[0].startswith("英　語"), "header band on row 1: " + rows[0])
            self.assertTrue("1 番目" in rows[0] and "翔文堂" in rows[0], "header text: " + rows[0])
            self.assertTrue(rows[2].startswith("The bank"), "the sentence on row 3: " + rows[2])
            self.assertTrue(rows[12].startswith(" " * 14 + "辞書番号： 1"), "row 13: " + rows[12])
            self.assertTrue(screen.char_at(14, 15).data == "┌" and
                            screen.char_at(14, 60).data == "┐",
                            "top border from column 15 to 60 on row 14: " + rows[13])
            self.assertEqual(rows[13].strip(), "┌" + "─" * 44 + "┐", "top border")
            self.assertTrue(screen.char_at(15, 15).data == "│" and
                            screen.char_at(15, 60).data == "│",
                            "entry line between verticals: " + rows[14])
            self.assertIn(" 1  名　詞  銀行", rows[14], "entry 1 on row 15")
            self.assertIn(" 2  名　詞  土手", rows[15], "entry 2 on row 16")
            self.assertEqual(rows[16].strip(), "└" + "─" * 44 + "┘", "bottom border")
            self.assertIn("先頭にする単語番号（1 - 2 ）［ESCｷｰで中止］［1 ］", rows[17],
                          "prompt on row 18")
            self.assertEqual(screen.char_at(14, 15).fg, "red", "the box is red\n" + dump)
            word = screen.char_at(3, 7)
            self.assertTrue(word.reverse or word.bg != "default",
                            "the word with more entries is highlighted\n" + dump)
            term.send(b"2", pause=0.15)
            term.send(b"\r", pause=0.15)
            self.assertEqual(term.wait_exit(timeout=20), 0)
        data = read_bytes(folder, "EJDIC.DBB")
        self.assertTrue(data[78:156] == bank_second and data[156:234] == bank_first,
                        "the two records of bank changed places in the data file")
        out = read_bytes(folder, "OUT.TXT")
        self.assertTrue(out.count(b"\n") == 1 and out.endswith("。".encode("cp932") + b"\n"),
                        "one output line: %r" % out)

        # A second run lists the chosen entry first; Escape keeps the order.
        with Session([paths.ej, "/I", "IN.TXT", "OUT.TXT"], cwd=folder) as term:
            term.wait_for(PROMPT, timeout=10)
            term.settle()
            self.assertIn(" 1  名　詞  土手", term.screen.rows()[14],
                          "a later run lists 土手 first:\n" + term.screen.dump())
            term.send(b"\x1b", pause=0.15)
            term.wait_exit(timeout=20)
        self.assertEqual(read_bytes(folder, "EJDIC.DBB"), data,
                         "Escape leaves the data file unchanged")


if __name__ == "__main__":
    harness.main()
