"""Drives the real program in a pseudo-terminal of 80x25 and reads the
screen as a person sees it (rendered by pyte), for the menu and dictionary
maintenance tests. Also makes tiny dictionary files for them.

A test file ends with ``maint_terminal.main()``; the program's path comes
from ``--ej PATH`` on the command line (as ctest passes it) or from the
EJ_BINARY environment variable."""

import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time
import unittest

import pyte

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINARY = os.environ.get("EJ_BINARY", os.path.join(ROOT, "build", "ej"))

RETURN = "\r"
ESCAPE = "\x1b"
UP = "\x1b[A"
DOWN = "\x1b[B"
BACKSPACE = "\x7f"


class Terminal:
    """One run of the program in its own folder."""

    def __init__(self, folder, args=()):
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.bells = 0
        self.raw = b""
        self.status = None
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(folder)
            env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
            os.execve(BINARY, [BINARY, *args], env)
        self.pid, self.fd = pid, fd
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def _pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self._reap(block=True)
            return False
        self.raw += data
        self.bells += data.count(b"\x07")
        self.stream.feed(data)
        return True

    def _reap(self, block=False):
        if self.status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid:
                self.status = status

    def settle(self, quiet=0.15, limit=5.0):
        """Reads output until the program has been quiet for a moment."""
        end = time.time() + limit
        while time.time() < end:
            if not self._pump(quiet):
                return

    def send(self, keys, pause=0.25):
        """Types the keys one by one (an Escape is followed by a pause, so
        it arrives as a lone key and not as the start of a sequence) and
        waits for the screen to settle."""
        i = 0
        while i < len(keys):
            for seq in (UP, DOWN):
                if keys.startswith(seq, i):
                    chunk = seq
                    break
            else:
                chunk = keys[i]
            os.write(self.fd, chunk.encode("utf-8"))
            i += len(chunk)
            if chunk == ESCAPE:
                time.sleep(0.2)
            self.settle(quiet=0.03)
        self.settle(quiet=pause)

    def wait_for(self, text, limit=10.0):
        end = time.time() + limit
        while time.time() < end:
            if text in self.text():
                return True
            self._pump(0.05)
        raise AssertionError("never shown: %r\n%s" % (text, self.text()))

    def line(self, row):
        """Row `row` (from 1) as shown, without trailing blanks."""
        return self.screen.display[row - 1].rstrip()

    def text(self):
        return "\n".join(self.screen.display)

    def at(self, row, column, width):
        """What columns [column, column + width) of a row show (from 1); the
        second column of a wide character holds nothing."""
        line = self.screen.buffer[row - 1]
        return "".join(line[x].data for x in range(column - 1, column - 1 + width))

    def cell(self, row, column):
        """The pyte character at a place: data, fg, bg, reverse, blink."""
        return self.screen.buffer[row - 1][column - 1]

    def highlighted(self, first_row=7, column=30, items=6, step=2):
        """The menu items shown in reverse video (0 for the first)."""
        return [i for i in range(items) if self.cell(first_row + i * step, column).reverse]

    def wait_exit(self, limit=10.0):
        end = time.time() + limit
        while self.status is None and time.time() < end:
            self._pump(0.05)
            self._reap()
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            self._reap(block=True)
            raise AssertionError("the program did not end\n" + self.text())
        self.settle(quiet=0.05, limit=1.0)
        return os.waitstatus_to_exitcode(self.status)

    def close(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            self._reap(block=True)
        os.close(self.fd)


def main():
    """Runs the unittest cases of the calling test file."""
    global BINARY
    parser = argparse.ArgumentParser()
    parser.add_argument("--ej")
    known, rest = parser.parse_known_args()
    if known.ej:
        BINARY = os.path.abspath(known.ej)
    # Other paths the test runner passes (--probe, --source, ...) are not used.
    rest = [a for a in rest if not a.startswith("--")]
    unittest.main(module="__main__", argv=[sys.argv[0]], verbosity=2)


# ---- Dictionary files ---------------------------------------------------------------

def record(pos, attr=0, subj=0, obj=0, comp=0, codes=b"", japanese="", base="",
           verb_class=None):
    """The 78 bytes of one entry record."""
    text = japanese.encode("cp932")
    if verb_class is not None:
        text = verb_class.encode() + text
    return struct.pack("<32shHHHH4s32s", base.encode(), pos, attr, subj, obj, comp,
                       codes.ljust(4, b"\0"), text)


def sort_key(key):
    """Key order: bytes compared as signed values, a shorter key first."""
    return [b - 256 if b >= 128 else b for b in key.encode("cp932")] + [-1000]


def write_dictionary(folder, base, entries, word_count=None):
    """BASE.DBA and BASE.DBB holding the entries, a list of (key, record):
    one index block (at most 1,724 slots), records in the order given, equal
    keys in the order given."""
    data = b"".join(rec for _, rec in entries)
    order = sorted(range(len(entries)), key=lambda i: (sort_key(entries[i][0]), i))
    count = len(entries) if word_count is None else word_count
    if not entries:
        index = struct.pack("<ihh", count, -4, -4)
    else:
        keys = b"".join(entries[i][0].encode("cp932").ljust(32, b"\0") for i in order)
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


def write_config(folder, dicts, english="IN.TXT", output="OUT.TXT"):
    """CONFIG.EJ naming the dictionaries, a list of (base, units)."""
    lines = [str(len(dicts))]
    for base, units in dicts:
        lines += [base, str(units)]
    lines += [english, output]
    with open(os.path.join(folder, "CONFIG.EJ"), "w") as f:
        f.write("\n".join(lines) + "\n")


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def stored_word_count(folder, base):
    return struct.unpack("<i", read(folder, base + ".DBA")[:4])[0]
