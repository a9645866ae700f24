"""The platform layer in a real terminal: what the screen shows, how keys
arrive, and the terminal given back on every way out."""

import signal
import time

import harness
from harness import Session, paths


class Terminal(harness.TestCase):
    def start(self):
        s = Session([paths.probe], cwd=self.folder())
        self.addCleanup(s.close)
        s.wait_for("ready")
        return s

    def keys_shown(self, s, count):
        """The key codes the probe has shown so far (it writes each one)."""
        deadline = time.monotonic() + 20
        while True:
            codes = []
            for r in range(8, 25):
                codes += [int(x) for x in s.screen.row(r).split()]
            if len(codes) >= count or time.monotonic() > deadline:
                return codes
            s.pump(0.05)

    def test_screen_elements(self):
        s = self.start()
        screen = s.screen
        self.assertTrue(screen.text_at(1, 1, "翔文堂"))
        self.assertEqual((screen.char_at(1, 1).fg, screen.char_at(1, 1).reverse), ("magenta", True))
        self.assertEqual(screen.row(2), "┌──┐")
        self.assertEqual(screen.char_at(2, 1).fg, "red")
        self.assertEqual(screen.row(3), "│ｱｲ│", "one-column box characters line up")
        self.assertEqual(screen.row(4), "└──┘")
        self.assertTrue(screen.cursor_hidden)
        self.assertFalse(s.echo_on())

    def test_keys(self):
        s = self.start()
        sequence = [
            (b"\r", [13]), (harness.UP, [11]), (b"\x1bOA", [11]), (harness.DOWN, [10]),
            (harness.LEFT, [8]), (harness.BACKSPACE, [8]), (harness.RIGHT, [7]),
            (b"\x1b[15~", [7]), (b"\x1bOP", [7]), ("あ", [0x82, 0xA0]), ("ｱ", [0xB1]),
            ("😀", [7]), (b"a", [ord("a")]),
        ]
        expected = []
        for keys, codes in sequence:
            s.send(keys, pause=0.1)  # each key on its own, as typed
            expected += codes
        self.assertEqual(self.keys_shown(s, len(expected)), expected)
        s.send(harness.ESCAPE)  # alone: Escape once the short wait is over
        expected.append(27)
        self.assertEqual(self.keys_shown(s, len(expected)), expected)
        s.send(b"q")
        self.assertEqual(s.wait_exit(), 0)
        self.assertTrue(s.mode_restored())
        self.assertFalse(s.screen.cursor_hidden)

    def test_every_way_out_restores_the_terminal(self):
        ways = [
            ("normal end", lambda s: s.send(b"q"), 0),
            ("exit", lambda s: s.send(b"x"), 3),
            ("Ctrl-C", lambda s: s.send(b"\x03"), -signal.SIGINT),
            ("SIGTERM", lambda s: s.signal(signal.SIGTERM), -signal.SIGTERM),
            ("SIGHUP", lambda s: s.signal(signal.SIGHUP), -signal.SIGHUP),
        ]
        for name, action, status in ways:
            with self.subTest(way=name):
                s = self.start()
                self.assertFalse(s.echo_on())
                self.assertTrue(s.screen.cursor_hidden)
                action(s)
                self.assertEqual(s.wait_exit(), status)
                self.assertTrue(s.mode_restored())
                self.assertTrue(s.echo_on())
                self.assertFalse(s.screen.cursor_hidden)

    def test_ctrl_z_is_a_key_not_a_suspension(self):
        s = self.start()
        s.send(b"\x1a", pause=0.1)
        self.assertEqual(self.keys_shown(s, 1), [26])
        self.assertIsNone(s.proc.poll())


if __name__ == "__main__":
    harness.main()
