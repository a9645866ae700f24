"""Interactive run in a terminal emulator at 80x25: the run stops at a word
with two entries, shows the entry list in its red box from row 13, and the
answer 2 exchanges the two records in the data file.

Usage: test_interactive_choice.py PATH_TO_EJ (or the EJ environment variable).
"""
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

import pyte

# The console saves and restores the cursor with CSI s and CSI u, which real
# terminals know and pyte does not: map them to its DECSC and DECRC.
class _Screen(pyte.Screen):
    def save_cursor_csi(self, *params, **options):
        self.save_cursor()

    def restore_cursor_csi(self, *params, **options):
        self.restore_cursor()


class _ByteStream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, s="save_cursor_csi", u="restore_cursor_csi")


def sjis(text):
    return text.encode("cp932")


class Terminal:
    def __init__(self, argv, cwd, columns=80, lines=25):
        self.screen = _Screen(columns, lines)
        self.stream = _ByteStream(self.screen)
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        self.process = subprocess.Popen(argv, cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
                                        env=env, start_new_session=True, close_fds=True)
        os.close(slave)
        self.master = master

    def pump(self, timeout):
        """Reads what the program wrote within the timeout; False at its end."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.stream.feed(data)
        return True

    def wait_for(self, text, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if any(text in row for row in self.rows()):
                # let the rest of the screen arrive
                while self.pump(0.2) and select.select([self.master], [], [], 0)[0]:
                    pass
                return True
            if not self.pump(0.1):
                break
        return any(text in row for row in self.rows())

    def send(self, data):
        os.write(self.master, data)
        time.sleep(0.15)
        self.pump(0.1)

    def wait_exit(self, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            if not self.pump(0.1) or self.process.poll() is not None:
                while self.pump(0.05):
                    if self.process.poll() is not None and not select.select(
                            [self.master], [], [], 0)[0]:
                        break
                break
        try:
            return self.process.wait(timeout=max(0.1, end - time.time()))
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None
        finally:
            os.close(self.master)

    def rows(self):
        return self.screen.display

    def cell(self, column, row):
        """The character at 0-based column and row."""
        return self.screen.buffer[row][column].data

    def fg(self, column, row):
        return self.screen.buffer[row][column].fg

    def bg_or_reverse(self, column, row):
        c = self.screen.buffer[row][column]
        return c.reverse or c.bg != "default"

    def dump(self):
        return "\n".join("%2d|%s" % (i + 1, r) for i, r in enumerate(self.rows()))


def record(pos, japanese, base_form=b"", attr=0):
    """A 78-byte entry record."""
    rec = base_form.ljust(32, b"\0")
    rec += struct.pack("<hHHHH", pos, attr, 0, 0, 0)
    rec += bytes(4)
    rec += japanese.ljust(32, b"\0")
    assert len(rec) == 78
    return rec


def write_dictionary(folder, base, entries):
    """A one-block dictionary: entries are (key, record) in key order."""
    data = b"".join(rec for _, rec in entries)
    keys = b"".join(key.ljust(32, b"\0") for key, _ in entries).ljust(1724 * 32, b"\0")
    offsets = b"".join(struct.pack("<I", 78 * i) for i in range(len(entries)))
    block = struct.pack("<h", len(entries)) + keys + offsets.ljust(1724 * 4, b"\0")
    block += struct.pack("<h", -4) * 1725 + struct.pack("<h", -4)
    assert len(block) == 65518
    header = struct.pack("<ihh", len(entries), 0, 0)
    with open(os.path.join(folder, base + ".DBA"), "wb") as f:
        f.write(header + block)
    with open(os.path.join(folder, base + ".DBB"), "wb") as f:
        f.write(data)


def main():
    ej = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("EJ")
    assert ej and os.path.exists(ej), "path of the built ej required"
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        bank_first = record(1, sjis("銀行"), attr=0x200)
        bank_second = record(1, sjis("土手"), attr=0x200)
        write_dictionary(folder, "EJDIC", [
            (b"$$$$$", record(1, b"")),
            (b"bank", bank_first),
            (b"bank", bank_second),
            (b"river", record(1, sjis("川"))),
            (b"the", record(2, b"")),
        ])
        with open(os.path.join(folder, "CONFIG.EJ"), "wb") as f:
            f.write(b"1\r\nEJDIC\r\n4\r\nIN.TXT\r\nOUT.TXT\r\n")
        with open(os.path.join(folder, "IN.TXT"), "wb") as f:
            f.write(b"The bank of the river.\n")

        term = Terminal([ej, "/I", "IN.TXT", "OUT.TXT"], folder)
        found = term.wait_for("先頭にする単語番号", timeout=10)
        rows = term.rows()
        check(found, "the prompt of the entry list appears:\n" + term.dump())
        if found:
            check(rows[0].startswith("英　語"), "header band on row 1: " + rows[0])
            check("1 番目" in rows[0] and "翔文堂" in rows[0], "header text: " + rows[0])
            check(rows[2].startswith("The bank"), "the sentence on row 3: " + rows[2])
            check(rows[12].startswith(" " * 14 + "辞書番号： 1"), "row 13: " + rows[12])
            check(term.cell(14, 13) == "┌" and term.cell(59, 13) == "┐",
                  "top border from column 15 to 60 on row 14: " + rows[13])
            check(rows[13].strip() == "┌" + "─" * 44 + "┐", "top border: " + rows[13])
            check(term.cell(14, 14) == "│" and term.cell(59, 14) == "│",
                  "entry line between verticals: " + rows[14])
            check(" 1  名　詞  銀行" in rows[14], "entry 1 on row 15: " + rows[14])
            check(" 2  名　詞  土手" in rows[15], "entry 2 on row 16: " + rows[15])
            check(rows[16].strip() == "└" + "─" * 44 + "┘", "bottom border: " + rows[16])
            check("先頭にする単語番号（1 - 2 ）［ESCｷｰで中止］［1 ］" in rows[17],
                  "prompt on row 18: " + rows[17])
            check(term.fg(14, 13) == "red", "the box is red")
            check(term.bg_or_reverse(2 + 4, 2), "the word with more entries is highlighted")
            term.send(b"2")
            term.send(b"\r")
        status = term.wait_exit(timeout=20)
        check(status == 0, "exit status %r" % status)
        with open(os.path.join(folder, "EJDIC.DBB"), "rb") as f:
            data = f.read()
        check(data[78:156] == bank_second and data[156:234] == bank_first,
              "the two records of bank changed places in the data file")
        with open(os.path.join(folder, "OUT.TXT"), "rb") as f:
            out = f.read()
        check(out.count(b"\n") == 1 and out.endswith(sjis("。") + b"\n"),
              "one output line: %r" % out)

        # A second run lists the chosen entry first; Escape keeps the order.
        term = Terminal([ej, "/I", "IN.TXT", "OUT.TXT"], folder)
        found = term.wait_for("先頭にする単語番号", timeout=10)
        rows = term.rows()
        check(found and " 1  名　詞  土手" in rows[14], "a later run lists 土手 first:\n" + term.dump())
        term.send(b"\x1b")
        term.wait_exit(timeout=20)
        with open(os.path.join(folder, "EJDIC.DBB"), "rb") as f:
            check(f.read() == data, "Escape leaves the data file unchanged")

    if failures:
        for f in failures:
            print("FAILED:", f)
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
