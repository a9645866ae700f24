"""The dictionary menu: leaving it, and bulk registration started from it."""

import os
import tempfile
import unittest

import harness
from harness import (ESCAPE, RETURN, Session, paths, read_bytes, record,
                     stored_word_count, write_config, write_dictionary)


class DictionaryMenuTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.folder = self.dir.name
        write_config(self.folder, [("DIC1", 4), ("DIC2", 4)])
        write_dictionary(self.folder, "DIC1", [("cat", record(1, 0x3E, japanese="猫")),
                                               ("dog", record(1, 0x3E, japanese="犬"))])
        write_dictionary(self.folder, "DIC2", [])
        self.term = Session([paths.ej], cwd=self.folder)
        self.term.wait_for("終　　了")

    def tearDown(self):
        self.term.close()
        self.dir.cleanup()

    def test_leaving_without_a_change_writes_no_index_file(self):
        t = self.term
        # The index files were read and closed at start-up: take them away.
        for base in ("DIC1", "DIC2"):
            os.remove(os.path.join(self.folder, base + ".DBA"))
        t.type("3" + RETURN)
        t.wait_for("前 画 面")
        self.assertIn("ﾒﾆｭｰ選択：ﾘﾀｰﾝ   前画面：<ESC>", t.screen.text())
        t.type(ESCAPE)
        t.wait_for("終　　了")
        self.assertEqual(t.raw.count("しばらくお待ちください".encode("utf-8")), 3)  # title + 2
        self.assertFalse(os.path.exists(os.path.join(self.folder, "DIC1.DBA")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "DIC2.DBA")))
        t.type("3" + RETURN + "6" + RETURN)
        t.wait_for("終　　了")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "DIC1.DBA")))

    def test_bulk_registration_adds_its_count_to_the_saved_word_count(self):
        t = self.term
        with open(os.path.join(self.folder, "WORDS.TXT"), "wb") as f:
            f.write("apple;;りんご;\r\npear ; ; 梨 ;\r\nlook+after+;;世話をする;\r\n"
                    .encode("cp932"))
        t.type("3" + RETURN + "2" + RETURN)
        t.wait_for("ﾌｧｲﾙ名")
        t.type(RETURN + RETURN + "WORDS.TXT" + RETURN + RETURN)
        t.wait_for("前 画 面")
        self.assertEqual(len(read_bytes(self.folder, "DIC1.DBB")), 5 * 78)
        t.type(ESCAPE)
        t.wait_for("終　　了")
        self.assertEqual(stored_word_count(self.folder, "DIC1"), 5)
        self.assertEqual(stored_word_count(self.folder, "DIC2"), 0)
        data = read_bytes(self.folder, "DIC1.DBB")
        self.assertEqual(data[2 * 78 + 46:2 * 78 + 52], "りんご".encode("cp932"))
        self.assertEqual(data[3 * 78 + 46:3 * 78 + 49], "梨\0".encode("cp932"))


if __name__ == "__main__":
    harness.main()
