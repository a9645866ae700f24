"""The screen at its limits: the batch header from sentence 1000 on, the
last screen of a batch run without an output file, a terminal smaller than
80x25, and the end message after Escape from a menu."""

import os
import shutil

import harness
from harness import ESCAPE, RETURN, Session, paths


class ScreenLimits(harness.TestCase):
    def dictionary_folder(self):
        folder = self.folder()
        for ext in (".DBA", ".DBB"):
            shutil.copy(os.path.join(paths.build, "dict", "EJDIC" + ext), folder)
        harness.write_config(folder, [("EJDIC", 16)], "IN.TXT", "OUT.JPN")
        return folder

    def check_header(self, screen, number):
        text = screen.text()
        self.assertTrue(screen.text_at(1, 1, "英　語"), text)
        # The number ends where a three-digit one does, before " 番目".
        label = "%d 番目" % number
        self.assertTrue(screen.text_at(1, 38 - len(str(number)), label), text)
        self.assertTrue(screen.text_at(1, 64, "翔文堂"), text)
        for column in (1, 40, 80):
            cell = screen.char_at(1, column)
            self.assertEqual((cell.fg, cell.reverse), ("green", True), (number, column))
        self.assertEqual(screen.row(2), "", "the band did not spill into row 2:\n" + text)
        self.assertTrue(screen.text_at(13, 1, "日本語"), text)
        for column in (1, 80):
            self.assertTrue(screen.char_at(13, column).reverse, text)

    def test_header_from_sentence_1000_on_stays_80_columns(self):
        folder = self.dictionary_folder()
        harness.write_text(folder, "IN.TXT", "This is a pen.\n" * 1000)
        with Session([paths.ej, "/A", "IN.TXT"], cwd=folder) as s:
            self.assertEqual(s.wait_exit(timeout=300), 0, s.stderr_text())
            # The run's last screen stays: sentence 1000, then the end message.
            end = s.screen
            self.check_header(end, 1000)
            self.assertEqual(end.row(3), "This is a pen .", end.text())
            self.assertEqual(end.row(15), "これは、ペンである。", end.text())
            self.assertEqual(end.row(24), "終了しました.", end.text())
            self.assertFalse(end.cursor_hidden)
            self.assertTrue(s.mode_restored())
            # Sentence 999 still has the three-digit layout.
            shown = s.screens_before("1000 番目".encode("utf-8"))
            self.check_header(shown[0], 999)

    def test_a_terminal_smaller_than_80x25_gets_a_clear_message(self):
        folder = self.dictionary_folder()
        harness.write_text(folder, "IN.TXT", "This is a pen.\n")
        for columns, rows in ((79, 25), (80, 24), (40, 10)):
            with self.subTest(size=(columns, rows)):
                with Session([paths.ej, "/A", "IN.TXT"], cwd=folder, columns=columns,
                             rows=rows) as s:
                    self.assertEqual(s.wait_exit(), 1, s.stderr_text())
                    text = bytes(s.raw).decode("utf-8")
                    self.assertIn("画面が小さすぎます", text)
                    self.assertIn("80 桁 25 行", text)
                    self.assertNotIn("\x1b[2J", text, "no screen was drawn")
                    self.assertTrue(s.mode_restored())

    def assert_plain_end(self, s):
        self.assertEqual(s.wait_exit(), 0, s.stderr_text())
        end = s.screen
        row, column = end.find("終了しました.")
        for i in range(0, len("終了しました.")):
            cell = end.char_at(row, column + i)
            self.assertFalse(cell.reverse, (i, end.text()))

    def test_the_end_message_after_escape_from_a_menu_is_not_in_reverse_video(self):
        folder = self.dictionary_folder()
        with Session([paths.ej], cwd=folder) as s:
            s.wait_for("終　　了")
            s.type(ESCAPE)
            self.assert_plain_end(s)
        with Session([paths.ej], cwd=folder) as s:
            s.wait_for("終　　了")
            s.type("3" + RETURN)
            s.wait_for("一括登録")
            s.settle()
            s.type(ESCAPE)
            s.settle()
            s.type(ESCAPE)
            self.assert_plain_end(s)


if __name__ == "__main__":
    harness.main()
