"""The main menu as a person uses it in a terminal."""

import os
import tempfile
import unittest

import harness
from harness import (DOWN, ESCAPE, RETURN, UP, Session, paths, write_config, write_dictionary)


class MainMenuTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.folder = self.dir.name
        write_config(self.folder, [("DIC1", 4)])
        write_dictionary(self.folder, "DIC1", [])
        with open(os.path.join(self.folder, "IN.TXT"), "w") as f:
            f.write("Good.\n")
        self.term = Session([paths.ej], cwd=self.folder)
        self.term.wait_for("終　　了")
        self.term.settle()

    def tearDown(self):
        self.term.close()
        self.dir.cleanup()

    def test_screen_shows_the_items_the_name_and_the_help(self):
        t = self.term
        for i, label in enumerate(["1　初期設定", "2　ｽﾍﾟﾙﾁｪｯｸ", "3　辞書更新",
                                   "4　対話翻訳", "5　一括翻訳", "6　終　　了"]):
            self.assertEqual(t.screen.row(7 + 2 * i).strip(), label)
            self.assertTrue(t.screen.row(7 + 2 * i).startswith(" " * 29 + label[0]))
        self.assertEqual(t.screen.row(1).strip(), "翔文堂")
        self.assertIn("ﾒﾆｭｰ選択：ﾘﾀｰﾝ", t.screen.row(21))
        self.assertEqual(t.screen.highlighted(), [0])
        self.assertTrue(t.screen.cursor_hidden)

    def test_a_digit_moves_the_highlight_without_starting(self):
        t = self.term
        t.type("4")
        self.assertEqual(t.screen.highlighted(), [3])
        self.assertFalse(os.path.exists(os.path.join(self.folder, "OUT.TXT")))
        self.assertIn("4　対話翻訳", t.screen.text())  # still the menu
        t.type(RETURN)  # now the interactive run starts: it opens the output file
        t.wait_for("1　初期設定")
        self.assertTrue(os.path.exists(os.path.join(self.folder, "OUT.TXT")))
        self.assertEqual(t.screen.highlighted(), [0])  # back with item 1 selected

    def test_cursor_keys_wrap_around(self):
        t = self.term
        t.type(UP)
        self.assertEqual(t.screen.highlighted(), [5])
        t.type(DOWN)
        self.assertEqual(t.screen.highlighted(), [0])
        t.type(DOWN + DOWN)
        self.assertEqual(t.screen.highlighted(), [2])

    def test_keys_that_are_no_item_ring_the_bell(self):
        t = self.term
        t.type("3")
        before = t.bells
        t.type("7")
        self.assertEqual(t.bells, before + 1)
        t.type("0x")
        self.assertEqual(t.bells, before + 3)
        self.assertEqual(t.screen.highlighted(), [2])

    def test_escape_and_item_six_end_the_program_with_the_terminal_restored(self):
        for keys in (ESCAPE, "6" + RETURN):
            with self.subTest(keys=keys):
                if keys != ESCAPE:
                    self.term.close()
                    self.term = Session([paths.ej], cwd=self.folder)
                    self.term.wait_for("終　　了")
                    self.term.settle()
                t = self.term
                t.type(keys)
                self.assertEqual(t.wait_exit(), 0)
                self.assertIn("終了しました.", t.screen.text())
                self.assertFalse(t.screen.cursor_hidden)
                self.assertNotIn("初期設定", t.screen.text())  # the menu was cleared
                tail = t.raw[-64:]
                self.assertIn(b"\x1b[?25h", tail)  # cursor shown again


if __name__ == "__main__":
    harness.main()
