"""The program's start and end as the user sees them in a terminal."""

import os
import signal

import harness
from harness import Session, paths

TITLE = "英日機械翻訳システム"
BAND = "翔　文　堂"


class ProgramEntry(harness.TestCase):
    def prepared_folder(self):
        folder = self.folder()
        harness.write_config(folder, [("EJ", 1)], "IN.TXT", "OUT.JPN")
        harness.empty_dictionary(folder, "EJ")
        harness.write_text(folder, "IN.TXT", "This is a pen.\r\n")
        return folder

    def test_title_screen_then_the_end(self):
        folder = self.prepared_folder()
        with Session([paths.ej, "/A", "IN.TXT", "OUT.JPN"], cwd=folder) as s:
            self.assertEqual(s.wait_exit(), 0, s.stderr_text())
            # The title stands until the next screen clears it.
            clears = s.screens_before(b"\x1b[2J")
            self.assertGreaterEqual(len(clears), 2)
            title = clears[1]
            self.assertTrue(title.text_at(5, 27, TITLE), title.text())
            self.assertEqual(title.char_at(5, 27).fg, "cyan")
            # pyte calls colour 33 (yellow) "brown".
            for row, colour in ((8, "magenta"), (9, "brown"), (10, "green")):
                self.assertTrue(title.text_at(row, 32, BAND), title.text())
                cell = title.char_at(row, 32)
                self.assertEqual((cell.fg, cell.reverse), (colour, True), row)
            self.assertTrue(title.text_at(22, 26, "しばらくお待ちください..."))
            self.assertEqual(title.char_at(22, 26).fg, "red")
            self.assertTrue(title.cursor_hidden)
            self.assertEqual(title.row(25), "", "no function-key row")
            # The end: a cleared screen with the message, cursor shown,
            # the keyboard back in its usual mode.
            end = s.screen
            self.assertEqual(end.find("終了しました."), (2, 1), end.text())
            self.assertEqual([r for r in end.rows() if r], ["終了しました."])
            self.assertFalse(end.cursor_hidden)
            self.assertEqual(end.cursor, (3, 1), "the prompt starts on a line of its own")
            self.assertTrue(s.echo_on())
            self.assertTrue(s.mode_restored())

    def test_failures_leave_the_console_untouched(self):
        no_config = self.folder()
        cases = [
            (["/x", "IN.TXT"], no_config, "スイッチが正しくありません.", 2),
            (["/"], no_config, "スイッチが正しくありません.", 2),
            (["/A"], no_config, "入力ファイルを指定してください.", 2),
            (["/A", "IN.TXT"], no_config, "初期設定ファイルをオープンできません.\r\n探した場所:", 1),
            ([], no_config, "初期設定ファイルをオープンできません.\r\n探した場所:", 1),
        ]
        bad_count = self.folder()
        harness.write_config(bad_count, [], "IN.TXT", "OUT.JPN")
        cases.append((["/A", "IN.TXT"], bad_count,
                      "初期設定ファイルの辞書数が正しくありません.\r\n", 1))
        for args, folder, message, status in cases:
            with self.subTest(args=args, message=message):
                with Session([paths.ej] + args, cwd=folder, env={"EJ_HOME": ""}) as s:
                    self.assertEqual(s.wait_exit(), status, s.stderr_text())
                    # Nothing but the message: no escape sequence at all.
                    raw = bytes(s.raw)
                    self.assertTrue(raw.startswith(("\r\n" + message).encode("utf-8")), raw)
                    self.assertNotIn(b"\x1b", raw)
                    self.assertTrue(raw.endswith(b"\r\n"))
                    self.assertTrue(s.mode_restored())

    def test_missing_dictionary_is_refused_with_the_way_to_mend_it(self):
        folder = self.folder()
        harness.write_config(folder, [("NODICT", 1)], "IN.TXT", "OUT.JPN")
        with Session([paths.ej, "/A", "IN.TXT"], cwd=folder) as s:
            self.assertEqual(s.wait_exit(), 1, s.stderr_text())
            end = s.screen
            rows = [r for r in end.rows() if r]
            self.assertEqual(rows[0], "辞書ファイル NODICT.DBA をオープンできません.", end.text())
            self.assertIn("CONFIG.EJ の辞書名を直すか", end.text())
            self.assertNotIn(TITLE, end.text())
            self.assertFalse(end.cursor_hidden)
            self.assertTrue(s.mode_restored())

    def test_missing_dictionary_opens_the_settings_screen_from_the_menu(self):
        """Without a switch the user is not locked out: the settings screen
        opens so the names can be mended."""
        folder = self.folder()
        harness.write_config(folder, [("NODICT", 1)], "IN.TXT", "OUT.JPN")
        harness.empty_dictionary(folder, "EJ")
        with Session([paths.ej], cwd=folder) as s:
            s.wait_for("出力ファイル名")
            self.assertEqual(s.screen.at(6, 22, 6), "NODICT")
            # Leaving the name field tells that its files do not exist ...
            s.type(harness.DOWN + harness.DOWN)
            self.assertEqual(s.screen.row(25),
                             "辞書ファイル NODICT.DBA がありません (ejdict create NODICT で作れます).")
            # ... and the note goes once the name is mended.
            s.type(harness.UP + harness.BACKSPACE * 6 + "EJ" + harness.DOWN)
            self.assertEqual(s.screen.row(25), "")
            s.type(harness.RETURN)
            self.assertEqual(s.wait_exit(), 1, s.stderr_text())
            self.assertIn("NODICT", s.screen.text())
            self.assertTrue(s.mode_restored())
        self.assertEqual(harness.read_bytes(folder, "CONFIG.EJ"), b"1\nEJ\n1\nIN.TXT\nOUT.JPN\n")
        harness.write_text(folder, "IN.TXT", "Hello.\n")
        with Session([paths.ej, "/A", "IN.TXT", "OUT.JPN"], cwd=folder) as s:
            self.assertEqual(s.wait_exit(), 0, s.stderr_text())

    def test_english_typed_at_the_terminal_with_dash(self):
        """ej /A - - on a terminal: the English is typed as ordinary lines
        (echoed, not taken as keys), the Japanese follows, no screen."""
        folder = self.folder()
        for ext in (".DBA", ".DBB"):
            with open(os.path.join(paths.build, "dict", "EJDIC" + ext), "rb") as f:
                harness.write_text(folder, "EJDIC" + ext, f.read())
        harness.write_config(folder, [("EJDIC", 16)], "IN.TXT", "OUT.JPN")
        with Session([paths.ej, "/A", "-", "-"], cwd=folder) as s:
            s.type("This is a pen." + "\r")
            s.wait_for("これは、ペンである。")
            self.assertEqual(s.screen.row(1), "This is a pen.", "typed and echoed")
            s.send(b"\x04")  # end of the input
            self.assertEqual(s.wait_exit(), 0, s.stderr_text())
            self.assertNotIn(b"\x1b[2J", bytes(s.raw), "no screen was drawn")
            self.assertTrue(s.mode_restored())

    def test_terminal_restored_after_sigterm(self):
        # The run shows its note on row 25 for 600 ms (the input file is
        # missing); the signal comes while the note is held. Should the
        # machine be too slow to catch that moment, the run is tried again.
        folder = self.prepared_folder()
        for attempt in range(5):
            with Session([paths.ej, "/A", "MISSING.TXT"], cwd=folder) as s:
                s.wait_for("MISSING.TXT をオープンできません.")
                self.assertFalse(s.echo_on(), "the program reads keys unechoed")
                s.signal(signal.SIGTERM)
                status = s.wait_exit()
                if status == 1:
                    continue  # the note's time ran out first (the run failed)
                self.assertEqual(status, -signal.SIGTERM)
                self.assertTrue(s.mode_restored())
                self.assertFalse(s.screen.cursor_hidden)
                return
        self.fail("the program always ended before the signal came")


if __name__ == "__main__":
    harness.main()
