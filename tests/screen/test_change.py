"""Change, deletion and reordering of the entries under a key."""

import os
import struct
import tempfile
import unittest

import harness
from harness import (DOWN, ESCAPE, RETURN, Session, paths, read_bytes, record,
                     stored_word_count, write_config, write_dictionary)


class ChangeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.folder = self.dir.name
        write_config(self.folder, [("DIC1", 4)])
        write_dictionary(self.folder, "DIC1", [
            ("bank", record(1, 0x0010, japanese="銀行")),        # offset 0
            ("bank", record(1, 0x0010, japanese="土手")),        # offset 78
            ("bank", record(1, 0x0010, japanese="列")),          # offset 156
            ("dog", record(1, 0x8000 | 0x003E | 0x0200, japanese="犬")),  # 234
            ("in", record(9, 0, japanese="中に")),              # 312
            ("owl", record(1, 0x0004, japanese="ふくろう")),     # 390
        ])
        self.term = Session([paths.ej], cwd=self.folder)
        self.term.wait_for("終　　了")
        self.term.type("3" + RETURN)
        self.term.wait_for("前 画 面")

    def tearDown(self):
        self.term.close()
        self.dir.cleanup()

    def open_operation(self, item, label):
        self.term.type(item + RETURN)
        self.term.wait_for(label)

    def data(self):
        return read_bytes(self.folder, "DIC1.DBB")

    def test_change_of_a_noun_keeps_attribute_bits_the_screen_does_not_show(self):
        t = self.term
        self.open_operation("3", "変更する英単語")
        t.type("dog" + RETURN)
        t.wait_for("変更する単語番号")
        t.type(RETURN)
        t.wait_for("属　性")
        self.assertEqual(t.screen.at(5, 15, 3), "dog")
        self.assertEqual(t.screen.at(9, 39, 1), "y")
        t.type(DOWN * 3 + "n" + RETURN)  # 人間 off
        t.wait_for("変更する英単語")
        attr = struct.unpack("<H", self.data()[234 + 34:234 + 36])[0]
        self.assertEqual(attr, 0x8000 | 0x003C | 0x0200)
        self.assertEqual(self.data()[234 + 46:234 + 48], "犬".encode("cp932"))
        t.type(ESCAPE)
        t.wait_for("前 画 面")
        t.type(ESCAPE)
        t.wait_for("終　　了")
        self.assertEqual(stored_word_count(self.folder, "DIC1"), 6)

    def test_deleting_the_only_entry_of_a_key(self):
        t = self.term
        self.open_operation("4", "削除する英単語")
        t.type("owl" + RETURN)
        t.wait_for("削除する単語番号")
        self.assertIn("ふくろう", t.screen.text())
        t.type(RETURN)
        t.type("owl" + RETURN)
        t.wait_for("は未登録です.")
        self.assertEqual(t.screen.row(8).split(), ["owl", "は未登録です."])
        t.type(ESCAPE)
        t.wait_for("前 画 面")
        t.type(ESCAPE)
        t.wait_for("終　　了")
        self.assertEqual(stored_word_count(self.folder, "DIC1"), 5)
        self.assertEqual(len(self.data()), 6 * 78)  # the record stays as dead space
        index = read_bytes(self.folder, "DIC1.DBA")
        count = struct.unpack("<h", index[8:10])[0]
        keys = [index[10 + 32 * i:42 + 32 * i].split(b"\0")[0] for i in range(count)]
        self.assertEqual(keys, [b"bank", b"bank", b"bank", b"dog", b"in"])

    def test_reordering_entry_3_of_3_to_the_front(self):
        t = self.term
        before = self.data()
        self.open_operation("5", "再配列する英単語")
        t.type("bank" + RETURN)
        t.wait_for("先頭にする単語番号")
        self.assertIn("（1 - 3 ）", t.screen.text())
        t.type("3" + RETURN)
        t.wait_for("再配列する英単語")
        after = self.data()
        # Listed as written: 1 銀行 (0), 2 土手 (78), 3 列 (156).
        self.assertEqual(after[0:78], before[156:234])
        self.assertEqual(after[156:234], before[0:78])
        self.assertEqual(after[78:156], before[78:156])
        self.assertEqual(after[234:], before[234:])
        t.type("bank" + RETURN)
        t.wait_for("先頭にする単語番号")
        rows = [t.screen.row(r) for r in range(15, 18)]
        self.assertIn("列", rows[0])
        self.assertIn("土手", rows[1])
        self.assertIn("銀行", rows[2])

    def test_a_preposition_is_refused_by_the_change_screen(self):
        t = self.term
        before = self.data()
        self.open_operation("3", "変更する英単語")
        t.type("in" + RETURN)
        t.wait_for("変更する単語番号")
        t.type(RETURN)
        t.wait_for("以外は変更できません.")
        self.assertEqual(t.screen.row(3).strip(), "名詞、動詞、形容詞、副詞以外は変更できません.")
        self.assertIn("変更する英単語", t.screen.row(10))
        self.assertEqual(self.data(), before)


if __name__ == "__main__":
    harness.main()
