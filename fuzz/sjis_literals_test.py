#!/usr/bin/env python3
"""Checks sjis_literals.py: each case is C++ source text and what the
converter must make of it."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sjis_literals  # noqa: E402


class Convert(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("plain ASCII is untouched", 'f("abc\\n", \'x\');', 'f("abc\\n", \'x\');'),
            ("kana become Shift-JIS escapes", '"あい"', '"\\x82\\xa0\\x82\\xa2"'),
            ("half-width katakana is one byte", '"ｱ"', '"\\xb1"'),
            ("a hex digit after an escape splits the literal", '"あa1"', '"\\x82\\xa0" "a1"'),
            ("a non-hex letter after an escape does not", '"あz"', '"\\x82\\xa0z"'),
            ("existing escapes stay", '"\\x86\\x52\\\\\\"x"', '"\\x86\\x52\\\\\\"x"'),
            ("existing hex escape followed by kana", '"\\x41あ"', '"\\x41\\x82\\xa0"'),
            ("universal character names convert", '"\\u3042"', '"\\x82\\xa0"'),
            ("line comments stay", '// あ "い"\nx', '// あ "い"\nx'),
            ("block comments stay", '/* "あ" */"い"', '/* "あ" */"\\x82\\xa2"'),
            ("u8 literals stay UTF-8", 'u8"あ"', 'u8"あ"'),
            ("wide literals stay", 'L"あ"', 'L"あ"'),
            ("digit separators are not quotes", "1'000 + 'a'", "1'000 + 'a'"),
            ("a one-byte character literal", "'ｱ'", "'\\xb1'"),
            ("identifier ending in u before a string", 'mu"あ"', 'mu"\\x82\\xa0"'),
            ("tilde and backslash stay ASCII", '"~\\\\"', '"~\\\\"'),
            ("raw strings keep their lines", 'R"(あ\n"b)"', '"\\x82\\xa0\\n"\n"\\"b"'),
            ("a string suffix stays", '"あ"sv', '"\\x82\\xa0"sv'),
        ]
        for name, source, expected in cases:
            with self.subTest(name):
                self.assertEqual(sjis_literals.convert(source, "t.cpp"), expected)

    def test_refusals(self):
        for name, source in [
            ("no Shift-JIS code", '"\U0001F600"'),
            ("two-byte character literal needing a split", "'あa'"),
            ("unterminated literal", '"abc\n"'),
        ]:
            with self.subTest(name):
                with self.assertRaises(sjis_literals.ConvertError):
                    sjis_literals.convert(source, "t.cpp")


if __name__ == "__main__":
    unittest.main()
