"""Terminal-emulator harness for the screen tests.

A program runs in a pseudo-terminal of 80x25; everything it writes is fed
to a pyte screen, so a test sees the screen as a person would. A test file
test_NAME.py in this folder becomes the ctest test screen.test_NAME; it
imports this module, writes unittest test cases and ends with
``harness.main()``, which takes the program paths from the command line
(--ej, --probe, --ejdict when built, --source, --build). ctest also passes
the path of ej as the first argument on its own and puts it in the
environment as EJ and EJ_BINARY (EJDICT for the dictionary tool).

    import harness

    class TitleTest(harness.TestCase):
        def test_title(self):
            folder = self.folder()
            harness.write_config(folder, [("EJ", 1)], "IN.TXT", "OUT.JPN")
            harness.empty_dictionary(folder, "EJ")
            with harness.Session([harness.paths.ej, "/A", "IN.TXT"], cwd=folder) as s:
                self.assertEqual(s.wait_exit(), 0)
                ...

Session.send writes keys at once; Session.type types them one at a time as
a person does. The fixtures below make CONFIG.EJ, tiny dictionaries and
text files. Rows and columns are counted from 1, as on the program's console.
"""

import argparse
import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
from types import SimpleNamespace

import pyte
from wcwidth import wcwidth

COLUMNS = 80
ROWS = 25

# Filled by main() from the command line.
paths = SimpleNamespace(ej=None, probe=None, ejdict=None, source=None, build=None)

# Keys as the terminal sends them (Session.send and Session.type take them
# as text or as bytes).
RETURN = "\r"
ESCAPE = "\x1b"
UP = "\x1b[A"
DOWN = "\x1b[B"
LEFT = "\x1b[D"
RIGHT = "\x1b[C"
BACKSPACE = "\x7f"
CURSOR_KEYS = (UP, DOWN, LEFT, RIGHT)


class _PyteScreen(pyte.Screen):
    """pyte's screen that also saves and restores the cursor on CSI s and
    CSI u, as real terminals do (pyte knows only ESC 7 and ESC 8)."""

    def save_cursor_csi(self, *params, **options):
        self.save_cursor()

    def restore_cursor_csi(self, *params, **options):
        self.restore_cursor()


class _ByteStream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, s="save_cursor_csi", u="restore_cursor_csi")


class Screen:
    """A rendered screen: text and attributes by row and column."""

    def __init__(self, pyte_screen):
        self._screen = pyte_screen

    @property
    def cursor_hidden(self):
        return self._screen.cursor.hidden

    @property
    def cursor(self):
        """(row, column) of the cursor."""
        return self._screen.cursor.y + 1, self._screen.cursor.x + 1

    def cells(self, row):
        """[(column, Char)] of the characters of a row; a wide character
        takes two columns and appears once, at its first."""
        line = self._screen.buffer[row - 1]
        result = []
        column = 0
        while column < COLUMNS:
            char = line[column]
            if char.data == "":
                column += 1
                continue
            result.append((column + 1, char))
            width = wcwidth(char.data[0])
            column += 2 if width == 2 else 1
        return result

    def row(self, row):
        """The text of a row as shown (trailing blanks removed)."""
        return "".join(char.data for _, char in self.cells(row)).rstrip()

    def rows(self):
        return [self.row(r) for r in range(1, ROWS + 1)]

    def text(self):
        return "\n".join(self.rows())

    def find(self, text):
        """(row, column) where the text starts on the screen, or None."""
        for r in range(1, ROWS + 1):
            column = self.find_in_row(r, text)
            if column:
                return r, column
        return None

    def char_at(self, row, column):
        """The pyte Char at a position (fg, bg, reverse, bold, ...)."""
        return self._screen.buffer[row - 1][column - 1]

    def at(self, row, column, width):
        """What columns [column, column + width) of a row show; the second
        column of a wide character holds nothing."""
        line = self._screen.buffer[row - 1]
        return "".join(line[x].data for x in range(column - 1, column - 1 + width))

    def highlighted(self, first_row=7, column=30, items=6, step=2):
        """The menu items shown in reverse video (0 for the first), for a
        menu of `items` rows `step` apart from `first_row`."""
        return [i for i in range(items)
                if self.char_at(first_row + i * step, column).reverse]

    def dump(self):
        """The screen with row numbers, for failure messages."""
        return "\n".join("%2d|%s" % (r, self.row(r)) for r in range(1, ROWS + 1))

    def text_at(self, row, column, text):
        """True when the text stands at exactly that position."""
        return self.find_in_row(row, text) == column

    def find_in_row(self, row, text):
        cells = self.cells(row)
        line = "".join(char.data for _, char in cells)
        at = line.find(text)
        if at < 0:
            return None
        index = 0
        for column, char in cells:
            if index == at:
                return column
            index += len(char.data)
        return None


class Session:
    """One program running in a pseudo-terminal at 80x25."""

    def __init__(self, argv, cwd=None, env=None, columns=COLUMNS, rows=ROWS):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.initial_mode = termios.tcgetattr(self.slave)
        full_env = dict(os.environ)
        full_env.update({"TERM": "xterm", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        full_env.update(env or {})
        self.stderr = tempfile.TemporaryFile()

        def controlling_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.proc = subprocess.Popen(
            [str(a) for a in argv], cwd=cwd, env=full_env, stdin=self.slave,
            stdout=self.slave, stderr=self.stderr, start_new_session=True,
            preexec_fn=controlling_terminal, close_fds=True)
        self.raw = bytearray()
        self._pyte = _PyteScreen(columns, rows)
        self._stream = _ByteStream(self._pyte)
        self.returncode = None

    # ---- output ----

    def pump(self, timeout=0.05):
        """Reads what the program wrote within the timeout; True if anything."""
        got = False
        end = time.monotonic() + timeout
        while self._read_once(max(0.0, end - time.monotonic())):
            got = True
            if time.monotonic() >= end:
                break
        return got

    def _read_once(self, timeout):
        """One read of at most 64 KiB, waiting up to the timeout for it;
        True if anything came. A program that writes faster than that
        waits on the terminal, as it would before a slow reader."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.raw += data
        self._stream.feed(data)
        return True

    @property
    def screen(self):
        return Screen(self._pyte)

    def wait_for(self, text, timeout=20):
        """Waits until the text is on the screen; returns its (row, column)."""
        end = time.monotonic() + timeout
        while True:
            where = self.screen.find(text)
            if where:
                return where
            if time.monotonic() > end:
                raise AssertionError("%r did not appear; the screen:\n%s%s" %
                                     (text, self.screen.text(), self.stderr_text()))
            self.pump(0.05)
            if self.proc.poll() is not None:
                self.pump(0.2)
                where = self.screen.find(text)
                if where:
                    return where
                raise AssertionError("%r did not appear before the program ended (%s):\n%s%s" %
                                     (text, self.proc.returncode, self.screen.text(),
                                      self.stderr_text()))

    def wait_until(self, condition, timeout=20):
        """Reads output one read at a time until condition() holds, so that
        a screen that changes fast is seen at each step; returns whether it
        holds (False when the time runs out or the program ends first)."""
        end = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > end:
                return False
            if not self._read_once(0.05) and self.proc.poll() is not None:
                self.pump(0.2)
                return condition()
        return True

    @property
    def bells(self):
        """How many times the program rang the bell so far."""
        return self.raw.count(b"\x07")

    def settle(self, quiet=0.3, timeout=20):
        """Waits until the program has written nothing for `quiet` seconds."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if not self.pump(quiet):
                return
        raise AssertionError("the screen never settled")

    def screens_before(self, marker):
        """The screen as it was just before each occurrence of the marker
        bytes in the output (e.g. b"\\x1b[2J" for every clear)."""
        result = []
        start = 0
        while True:
            at = self.raw.find(marker, start)
            if at < 0:
                return result
            replay = _PyteScreen(self._pyte.columns, self._pyte.lines)
            _ByteStream(replay).feed(bytes(self.raw[:at]))
            result.append(Screen(replay))
            start = at + len(marker)

    # ---- input ----

    def send(self, keys, pause=0.0):
        """Types the keys (bytes, or text sent as UTF-8)."""
        if isinstance(keys, str):
            keys = keys.encode("utf-8")
        os.write(self.master, keys)
        if pause:
            time.sleep(pause)
        self.pump(0.02)

    def type(self, keys, pause=0.25):
        """Types the keys one at a time as a person does: a cursor key's
        sequence goes as one key, a lone Escape is followed by a real pause
        (so it is not taken for the start of a sequence), and after each key
        the program is given a moment; at the end it is left `pause`
        seconds of quiet (at most 5 seconds in all)."""
        if isinstance(keys, bytes):
            keys = keys.decode("utf-8")
        i = 0
        while i < len(keys):
            chunk = next((seq for seq in CURSOR_KEYS if keys.startswith(seq, i)), keys[i])
            os.write(self.master, chunk.encode("utf-8"))
            i += len(chunk)
            if chunk == ESCAPE:
                time.sleep(0.2)
            self._quiet(0.03)
        self._quiet(pause)

    def _quiet(self, quiet, limit=5.0):
        """Reads output until `quiet` seconds pass without any (or the limit)."""
        end = time.monotonic() + limit
        while time.monotonic() < end and self.pump(quiet):
            pass

    def signal(self, number):
        self.proc.send_signal(number)

    # ---- the end ----

    def wait_exit(self, timeout=30):
        """Waits for the program to end; returns its status (negative for a
        signal, as subprocess gives it)."""
        end = time.monotonic() + timeout
        while self.proc.poll() is None:
            if time.monotonic() > end:
                self.proc.kill()
                raise AssertionError("the program did not end; the screen:\n%s" %
                                     self.screen.text())
            self.pump(0.05)
        self.pump(0.2)
        self.returncode = self.proc.returncode
        return self.returncode

    def mode(self):
        """The terminal's mode (termios attributes) as the program left it."""
        return termios.tcgetattr(self.slave)

    def echo_on(self):
        lflag = self.mode()[3]
        return bool(lflag & termios.ECHO) and bool(lflag & termios.ICANON)

    def mode_restored(self):
        now, before = self.mode(), self.initial_mode
        return now[0] == before[0] and now[3] == before[3]

    def stderr_text(self):
        self.stderr.seek(0)
        text = self.stderr.read().decode("utf-8", "replace")
        return "\n--- standard error ---\n" + text if text else ""

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)
        self.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---- fixtures ----

def write_config(folder, dictionaries, english_file="IN.TXT", output_file="OUT.TXT"):
    """CONFIG.EJ as the settings screen writes it: [(base name, units)]."""
    lines = [str(len(dictionaries))]
    for name, units in dictionaries:
        lines += [name, str(units)]
    lines += [english_file, output_file]
    with open(os.path.join(folder, "CONFIG.EJ"), "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("cp932"))


def empty_dictionary(folder, base):
    """A dictionary without entries: the index header {0, -4, -4} and an
    empty data file."""
    write_dictionary(folder, base, [])


def record(pos, attr=0, subj=0, obj=0, comp=0, codes=b"", japanese="", base="",
           verb_class=None):
    """The 78 bytes of one entry record (Japanese text and base form as text)."""
    text = japanese.encode("cp932")
    if verb_class is not None:
        text = verb_class.encode() + text
    return struct.pack("<32shHHHH4s32s", base.encode(), pos, attr, subj, obj, comp,
                       codes.ljust(4, b"\0"), text)


def _key_bytes(key):
    return key.encode("cp932") if isinstance(key, str) else key


def sort_key(key):
    """Key order: bytes compared as signed values, a shorter key first."""
    return [b - 256 if b >= 128 else b for b in _key_bytes(key)] + [-1000]


def write_dictionary(folder, base, entries, word_count=None):
    """BASE.DBA and BASE.DBB holding the entries, a list of (key, record)
    with keys as text or bytes: one index block (at most 1,724 slots),
    records in the order given, equal keys in the order given. Without
    entries the index is the bare header {count, -4, -4}."""
    data = b"".join(rec for _, rec in entries)
    order = sorted(range(len(entries)), key=lambda i: (sort_key(entries[i][0]), i))
    count = len(entries) if word_count is None else word_count
    if not entries:
        index = struct.pack("<ihh", count, -4, -4)
    else:
        keys = b"".join(_key_bytes(entries[i][0]).ljust(32, b"\0") for i in order)
        keys = keys.ljust(1724 * 32, b"\0")
        offsets = b"".join(struct.pack("<I", 78 * i) for i in order).ljust(1724 * 4, b"\0")
        children = struct.pack("<1725h", *([-4] * 1725))
        block = struct.pack("<h", len(entries)) + keys + offsets + children + struct.pack("<h", -4)
        assert len(block) == 65518
        index = struct.pack("<ihh", count, 0, 0) + block
    with open(os.path.join(folder, base + ".DBA"), "wb") as f:
        f.write(index)
    with open(os.path.join(folder, base + ".DBB"), "wb") as f:
        f.write(data)


def stored_word_count(folder, base):
    """The word count at the head of BASE.DBA."""
    return struct.unpack("<i", read_bytes(folder, base + ".DBA")[:4])[0]


def write_text(folder, name, text, encoding="cp932"):
    """A file of text (Shift-JIS unless told otherwise) or of bytes."""
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text.encode(encoding) if isinstance(text, str) else text)


def read_bytes(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


class TestCase(unittest.TestCase):
    """A test case that can make fresh folders (removed after the test)."""

    def folder(self):
        path = tempfile.mkdtemp(prefix="ej-screen-")
        self.addCleanup(shutil.rmtree, path, True)
        return path


def main():
    parser = argparse.ArgumentParser()
    for name in ("ej", "probe", "ejdict", "source", "build"):
        parser.add_argument("--" + name)
    known, rest = parser.parse_known_args()
    if rest and known.ej and os.path.abspath(rest[0]) == os.path.abspath(known.ej):
        rest = rest[1:]  # the path of ej given on its own as well
    for name in ("ej", "probe", "ejdict", "source", "build"):
        setattr(paths, name, getattr(known, name))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
