"""Registering words by hand from the dictionary menu, as a person does."""

import os
import struct
import tempfile
import unittest

import harness
from harness import (DOWN, ESCAPE, RETURN, Session, paths, read_bytes, stored_word_count,
                     write_config, write_dictionary)


class RegisterTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.folder = self.dir.name
        write_config(self.folder, [("DIC1", 4)])
        write_dictionary(self.folder, "DIC1", [])
        with open(os.path.join(self.folder, "IN.TXT"), "w") as f:
            f.write("Xyzzy apple ran.\n")
        self.term = Session([paths.ej], cwd=self.folder)
        self.term.wait_for("終　　了")
        self.term.type("3" + RETURN)
        self.term.wait_for("対話登録")

    def tearDown(self):
        self.term.close()
        self.dir.cleanup()

    def register(self, keys):
        t = self.term
        t.type(RETURN)
        t.wait_for("品　詞")
        t.type(keys)
        t.wait_for("対話登録")

    def test_a_noun_and_a_verb_with_the_defaults(self):
        t = self.term
        self.register(RETURN + RETURN + "apple" + RETURN + "りんご" + RETURN)
        self.register(RETURN + "2" + RETURN + "ran" + RETURN + "走る" + DOWN + "run" + RETURN)
        data = read_bytes(self.folder, "DIC1.DBB")
        noun = (b"\0" * 32 + struct.pack("<hHHHH", 1, 0x003E, 0, 0, 0) + b"\0\0\0\0" +
                "りんご".encode("cp932").ljust(32, b"\0"))
        verb = (b"run".ljust(32, b"\0") + struct.pack("<hHHHH", 6, 3, 0x003E, 0x003E, 0) +
                b"KL\0\0" + (b"4" + "走る".encode("cp932")).ljust(32, b"\0"))
        self.assertEqual(len(data), 156)
        self.assertEqual(data[:78], noun)
        self.assertEqual(data[78:], verb)
        # Each registration is saved at once, the index with it: the words
        # survive a kill before the dictionary menu is left.
        self.assertTrue(t.wait_until(lambda: stored_word_count(self.folder, "DIC1") == 2),
                        "the registrations are not in the index file")
        self.assertEqual(len(read_bytes(self.folder, "DIC1.DBA")), 8 + 65518)
        t.type(ESCAPE)
        t.wait_for("終　　了")
        self.assertEqual(stored_word_count(self.folder, "DIC1"), 2)
        self.assertEqual(len(read_bytes(self.folder, "DIC1.DBA")), 8 + 65518)
        # A spell check now finds both words: only Xyzzy is reported.
        t.type("2" + RETURN)
        t.wait_for("1　初期設定")
        t.settle(quiet=0.3)
        report = read_bytes(self.folder, "OUT.TXT").decode("cp932")
        unregistered = report.split("＊＊＊")[0].split()
        self.assertEqual(unregistered, ["Xyzzy"])

    def test_the_registration_screen_as_shown(self):
        t = self.term
        t.type(RETURN)
        t.wait_for("品　詞")
        self.assertEqual(t.screen.at(3, 5, 12), "辞　書  ［1］")
        self.assertEqual(t.screen.cursor, (3, 15))
        t.type(RETURN + "2" + RETURN + "take" + RETURN)
        t.wait_for("5　授与動詞")
        self.assertEqual(t.screen.at(5, 15, 4), "take")
        self.assertEqual(t.screen.at(10, 15, 1), "y")   # 原形
        self.assertEqual(t.screen.at(10, 43, 1), "n")   # 過去形
        self.assertEqual(t.screen.at(13, 15, 1), "4")   # 活用形
        self.assertEqual(t.screen.at(16, 15, 1), "3")   # 種類
        self.assertEqual(t.screen.at(24, 13, 1), "n")   # complement 抽象物
        self.assertEqual(t.screen.cursor, (6, 15))
        t.type(ESCAPE)
        t.wait_for("対話登録")
        self.assertEqual(read_bytes(self.folder, "DIC1.DBB"), b"")


if __name__ == "__main__":
    harness.main()
