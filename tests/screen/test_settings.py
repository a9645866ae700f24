"""The settings screen in a terminal: live figures, saving, cancelling."""

import os
import tempfile
import unittest

import harness
from harness import (BACKSPACE, DOWN, ESCAPE, RETURN, UP, Session, paths, read_bytes,
                     record, write_config, write_dictionary)


class SettingsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.folder = self.dir.name
        write_config(self.folder, [("DIC1", 4), ("DIC2", 2)])
        write_dictionary(self.folder, "DIC1", [("cat", record(1, 0x3E, japanese="猫")),
                                               ("dog", record(1, 0x3E, japanese="犬"))])
        write_dictionary(self.folder, "DIC2", [])
        self.config_before = read_bytes(self.folder, "CONFIG.EJ")
        self.term = Session([paths.ej], cwd=self.folder)
        self.term.wait_for("終　　了")
        self.term.type("1" + RETURN)
        self.term.wait_for("出力ファイル名")

    def tearDown(self):
        self.term.close()
        self.dir.cleanup()

    def test_the_screen_shows_every_dictionary_and_its_figures(self):
        t = self.term
        self.assertEqual(t.screen.at(3, 22, 1), "2")
        self.assertEqual(t.screen.at(6, 22, 4), "DIC1")
        self.assertEqual(t.screen.at(7, 22, 2), "4 ")
        self.assertEqual(t.screen.at(7, 32, 4), " 256")
        self.assertEqual(t.screen.at(7, 52, 6), "  6896")
        self.assertEqual(t.screen.at(7, 71, 6), "     2")  # words in DIC1 as loaded
        self.assertEqual(t.screen.at(11, 32, 4), " 128")
        self.assertEqual(t.screen.at(14, 22, 4), "    ")  # third dictionary: not configured
        self.assertEqual(t.screen.at(15, 22, 2), "0 ")
        self.assertEqual(t.screen.at(17, 22, 6), "IN.TXT")
        self.assertEqual(t.screen.at(18, 22, 7), "OUT.TXT")
        self.assertFalse(t.screen.cursor_hidden)
        self.assertEqual(t.screen.cursor, (3, 22))

    def test_units_changed_from_4_to_10_show_640_and_17240_when_the_field_is_left(self):
        t = self.term
        t.type(DOWN + DOWN + "10")
        self.assertEqual(t.screen.at(7, 32, 4), " 256")  # not yet: the field is still open
        t.type(DOWN)
        self.assertEqual(t.screen.at(7, 32, 4), " 640")
        self.assertEqual(t.screen.at(7, 52, 6), " 17240")
        self.assertEqual(t.screen.cursor, (10, 26))

    def test_return_writes_only_the_configured_dictionaries(self):
        t = self.term
        # Count 1; the second name edited (kept in the menu, not written).
        t.type(BACKSPACE + "1" + DOWN * 3 + "X" + DOWN * 5 + BACKSPACE * 3 + "JPN" + RETURN)
        t.wait_for("1　初期設定")
        self.assertEqual(read_bytes(self.folder, "CONFIG.EJ"), b"1\nDIC1\n4\nIN.TXT\nOUT.JPN\n")
        # The new output name is used by the next run started from the menu.
        with open(os.path.join(self.folder, "IN.TXT"), "w") as f:
            f.write("Good.\n")
        t.type("5" + RETURN)
        t.wait_for("1　初期設定")
        t.settle(quiet=0.3)
        self.assertTrue(os.path.exists(os.path.join(self.folder, "OUT.JPN")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "OUT.TXT")))

    def test_escape_leaves_the_file_and_the_settings_untouched(self):
        t = self.term
        t.type("3" + DOWN + "NEW" + DOWN + "99" + UP + UP + "NOTHING" + ESCAPE)
        t.wait_for("1　初期設定")
        self.assertEqual(read_bytes(self.folder, "CONFIG.EJ"), self.config_before)
        t.type("1" + RETURN)
        t.wait_for("出力ファイル名")
        self.assertEqual(t.screen.at(3, 22, 1), "2")
        self.assertEqual(t.screen.at(6, 22, 7), "DIC1   ")
        self.assertEqual(t.screen.at(18, 22, 14), "OUT.TXT       ")

    def test_a_count_outside_1_to_3_rings_the_bell_and_is_asked_again(self):
        t = self.term
        before = t.bells
        t.type("0" + DOWN)
        self.assertEqual(t.bells, before + 1)
        self.assertEqual(t.screen.at(3, 22, 1), "2")
        self.assertEqual(t.screen.cursor, (3, 22))
        # Count 3 with an empty third name cannot be written: the bell, and
        # the cursor goes to that name.
        t.type("3" + RETURN)
        self.assertEqual(t.bells, before + 2)
        self.assertEqual(t.screen.cursor, (14, 22))
        t.type("DIC3" + DOWN + "1" + RETURN)
        t.wait_for("1　初期設定")
        self.assertEqual(read_bytes(self.folder, "CONFIG.EJ"),
                         b"3\nDIC1\n4\nDIC2\n2\nDIC3\n1\nIN.TXT\nOUT.TXT\n")


if __name__ == "__main__":
    harness.main()
