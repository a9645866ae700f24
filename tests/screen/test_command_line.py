"""The program in pipes and scripts: exit status, standard error, standard
streams, encodings, where CONFIG.EJ is found, an installed copy, --help,
--version, --explain, and two runs on one set of dictionaries at once.

These run ej without a terminal (standard output is a pipe), as a script
does; the core dictionary build/dict/EJDIC is the one translated with."""

import os
import shutil
import subprocess
import tempfile

import harness
from harness import paths


def clean_env(home, **settings):
    """An environment in which discovery sees only the given folders."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("EJ_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "EJ_OUTPUT_ENCODING")}
    env.update({"HOME": home, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    env.update(settings)
    return env


class CommandLine(harness.TestCase):
    def setUp(self):
        self.home = self.folder()

    def run_ej(self, args, cwd, stdin=b"", env=None, program=None):
        return subprocess.run([program or paths.ej] + args, cwd=cwd, input=stdin,
                              capture_output=True, timeout=120,
                              env=env or clean_env(self.home))

    def dictionary_folder(self, english="IN.TXT", output="OUT.JPN"):
        """A folder with the core dictionary and a CONFIG.EJ naming it."""
        folder = self.folder()
        for ext in (".DBA", ".DBB"):
            shutil.copy(os.path.join(paths.build, "dict", "EJDIC" + ext), folder)
        harness.write_config(folder, [("EJDIC", 16)], english, output)
        return folder

    def test_pipe_run_prints_the_japanese_and_nothing_else(self):
        folder = self.dictionary_folder()
        r = self.run_ej(["/A", "-", "-"], folder, b"I read a book.\n")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout.decode("utf-8"), "私は、本を読む。\n")
        self.assertEqual(r.stderr, b"")
        # Standard output follows the locale.
        r = self.run_ej(["/a", "-", "-"], folder, b"This is a pen.\n",
                        env=clean_env(self.home, LANG="ja_JP.SJIS", LC_ALL="ja_JP.SJIS"))
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout, "これは、ペンである。\n".encode("cp932"))

    def test_file_names_and_switches(self):
        folder = self.dictionary_folder()
        harness.write_text(folder, "in.txt", "This is a pen.\n")
        absolute = os.path.join(folder, "in.txt")
        cases = [
            # arguments, expected status, output file (relative to folder) or None
            (["/A", absolute, "out1.jpn"], 0, "out1.jpn"),
            (["/A", "./in.txt", "out2.jpn"], 0, "out2.jpn"),
            (["/abc", "in.txt", os.path.join(folder, "out3.jpn")], 0, "out3.jpn"),
            (["in.txt", "/A", "out4.jpn"], 0, "out4.jpn"),
            (["/S", "/A", "in.txt", "out5.jpn"], 0, "out5.jpn"),
        ]
        for args, status, output in cases:
            with self.subTest(args=args):
                r = self.run_ej(args, folder)
                self.assertEqual(r.returncode, status, r.stderr.decode())
                self.assertEqual(harness.read_bytes(folder, output),
                                 "これは、ペンである。\n".encode("cp932"))
        # "-" as the input file, a file as the output.
        r = self.run_ej(["/A", "-", "out6.jpn"], folder, b"This is a pen.\n")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(harness.read_bytes(folder, "out6.jpn").decode("cp932"),
                         "これは、ペンである。\n")

    def test_every_failure_exits_non_zero_with_its_message_on_standard_error(self):
        folder = self.dictionary_folder()
        harness.write_text(folder, "in.txt", "This is a pen.\n")
        os.mkdir(os.path.join(folder, "adir"))
        broken = self.folder()
        harness.write_text(broken, "CONFIG.EJ", "9\nX\n1\nIN\nOUT\n")
        no_dict = self.folder()
        harness.write_config(no_dict, [("NODICT", 1)])
        bad_dict = self.folder()
        harness.write_config(bad_dict, [("BAD", 1)])
        harness.write_text(bad_dict, "BAD.DBA", b"xx")
        harness.write_text(bad_dict, "BAD.DBB", b"")
        cases = [
            (["/x", "in.txt"], folder, 2, "スイッチが正しくありません."),
            (["--nonsense", "in.txt"], folder, 2, "スイッチが正しくありません."),
            (["/A"], folder, 2, "入力ファイルを指定してください."),
            (["/A", "a", "b", "c"], folder, 2, "ファイル名が多すぎます."),
            (["/A", "missing.txt"], folder, 1, "ファイル missing.txt をオープンできません."),
            (["/A", "/no/such/file.txt"], folder, 1,
             "ファイル /no/such/file.txt をオープンできません."),
            (["/A", "in.txt", "/no/such/dir/out.jpn"], folder, 1,
             "ファイル /no/such/dir/out.jpn をオープンできません."),
            (["/A", "in.txt", "adir"], folder, 1, "ファイル adir をオープンできません."),
            (["/A", "in.txt"], self.folder(), 1, "初期設定ファイルをオープンできません."),
            (["/A", "in.txt"], broken, 1, "初期設定ファイルの辞書数が正しくありません."),
            (["/A", "in.txt"], no_dict, 1, "辞書ファイル NODICT.DBA をオープンできません."),
            (["/A", "in.txt"], bad_dict, 1, "BAD"),
        ]
        if os.path.exists("/dev/full"):
            cases.append((["/A", "in.txt", "/dev/full"], folder, 1,
                          "ファイル /dev/full に書き込めません."))
        for args, cwd, status, message in cases:
            with self.subTest(args=args, message=message):
                r = self.run_ej(args, cwd)
                self.assertEqual(r.returncode, status, r.stderr.decode())
                self.assertIn(message, r.stderr.decode("utf-8"))
                self.assertNotIn(message, r.stdout.decode("utf-8", "replace"))

    def test_the_missing_configuration_message_names_the_places_looked_in(self):
        empty = self.folder()
        elsewhere = self.folder()
        env = clean_env(self.home, EJ_HOME=elsewhere)
        r = self.run_ej(["/A", "-", "-"], empty, b"Hi.\n", env=env)
        self.assertEqual(r.returncode, 1)
        err = r.stderr.decode("utf-8")
        for place in ("./CONFIG.EJ", elsewhere + "/CONFIG.EJ",
                      self.home + "/.config/ej/CONFIG.EJ", "share/ej/CONFIG.EJ"):
            self.assertIn(place, err)
        self.assertEqual(r.stdout, b"")

    def test_help_and_version(self):
        for args in (["--help"], ["/A", "--help"], ["--version"]):
            with self.subTest(args=args):
                r = self.run_ej(args, self.folder())
                self.assertEqual(r.returncode, 0)
                self.assertEqual(r.stderr, b"")
                text = r.stdout.decode("utf-8")
                self.assertIn("翔文堂", text)
        text = self.run_ej(["--help"], self.folder()).stdout.decode("utf-8")
        for word in ("/A", "/I", "/S", "--explain", "--utf8", "/home/me/in.txt", "標準入力",
                     "CONFIG.EJ", "EJ_HOME"):
            self.assertIn(word, text)

    def test_utf8_input_with_a_byte_order_mark_and_curly_quotes(self):
        folder = self.dictionary_folder()
        text = "\ufeff“This is a pen.” I read a book…\nIt’s a pen.\n"
        plain = "\"This is a pen.\" I read a book...\nIt's a pen.\n"
        harness.write_text(folder, "u.txt", text, encoding="utf-8")
        harness.write_text(folder, "a.txt", plain, encoding="ascii")
        r = self.run_ej(["/A", "u.txt", "-"], folder)
        a = self.run_ej(["/A", "a.txt", "-"], folder)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout, a.stdout, "UTF-8 reads as its ASCII form")
        self.assertIn("ペン", r.stdout.decode("utf-8"))
        # Without a byte-order mark, through standard input.
        r = self.run_ej(["/A", "-", "-"], folder, text[1:].encode("utf-8"))
        self.assertEqual(r.stdout, a.stdout)
        # The spell check reports an unknown word as typed, not as mojibake.
        r = self.run_ej(["/S", "-", "-"], folder, "“Xyzzy”.\n".encode("utf-8"))
        self.assertIn("Xyzzy", r.stdout.decode("utf-8"))
        self.assertNotIn("â", r.stdout.decode("utf-8"))

    def test_output_files_in_utf8_on_request(self):
        folder = self.dictionary_folder()
        harness.write_text(folder, "in.txt", "This is a pen.\n")
        r = self.run_ej(["/A", "--utf8", "in.txt", "o1.txt"], folder)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(harness.read_bytes(folder, "o1.txt").decode("utf-8"), "これは、ペンである。\n")
        r = self.run_ej(["/A", "in.txt", "o2.txt"], folder,
                        env=clean_env(self.home, EJ_OUTPUT_ENCODING="utf-8"))
        self.assertEqual(harness.read_bytes(folder, "o2.txt").decode("utf-8"), "これは、ペンである。\n")
        r = self.run_ej(["/A", "in.txt", "o3.txt"], folder)
        self.assertEqual(harness.read_bytes(folder, "o3.txt").decode("cp932"), "これは、ペンである。\n")

    def test_configuration_discovery_order(self):
        """The current folder, then EJ_HOME, then the user's folder; names in a
        configuration are relative to its own folder."""
        def setup(japanese):
            folder = self.folder()
            # A one-word dictionary that gives this folder's answer for "pen".
            harness.write_dictionary(folder, "D", [
                ("pen", harness.record(1, japanese=japanese, base="pen"))])
            harness.write_config(folder, [("D", 1)])
            return folder
        here, ej_home, xdg = setup("ここ"), setup("環境"), setup("利用者")
        config_home = self.folder()
        os.rename(xdg, os.path.join(config_home, "ej"))
        run_in = self.folder()  # no CONFIG.EJ
        cases = [
            (here, {"EJ_HOME": ej_home, "XDG_CONFIG_HOME": config_home}, "ここ"),
            (run_in, {"EJ_HOME": ej_home, "XDG_CONFIG_HOME": config_home}, "環境"),
            (run_in, {"XDG_CONFIG_HOME": config_home}, "利用者"),
        ]
        for cwd, settings, answer in cases:
            with self.subTest(settings=settings):
                r = self.run_ej(["/A", "-", "-"], cwd, b"pen.\n",
                                env=clean_env(self.home, **settings))
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                self.assertIn(answer, r.stdout.decode("utf-8"))
        # ~/.config/ej when XDG_CONFIG_HOME is not set.
        os.makedirs(os.path.join(self.home, ".config"))
        shutil.copytree(os.path.join(config_home, "ej"), os.path.join(self.home, ".config", "ej"))
        r = self.run_ej(["/A", "-", "-"], run_in, b"pen.\n")
        self.assertIn("利用者", r.stdout.decode("utf-8"))
        # A file name on the command line stays that of the starting folder.
        harness.write_text(run_in, "mine.txt", "pen.\n")
        r = self.run_ej(["/A", "mine.txt", "mine.jpn"], run_in,
                        env=clean_env(self.home, EJ_HOME=ej_home))
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertIn("環境", harness.read_bytes(run_in, "mine.jpn").decode("cp932"))
        self.assertFalse(os.path.exists(os.path.join(ej_home, "mine.jpn")))

    def test_install_then_run_from_another_folder(self):
        prefix = self.folder()
        r = subprocess.run(["cmake", "--install", paths.build, "--prefix", prefix],
                           capture_output=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        for name in ("bin/ej", "bin/ejdict", "share/ej/CONFIG.EJ", "share/man/man1/ej.1"):
            self.assertTrue(os.path.exists(os.path.join(prefix, name)), name)
        installed = sorted(os.listdir(os.path.join(prefix, "share/ej")))
        data_home = self.folder()
        env = clean_env(self.home, XDG_DATA_HOME=data_home)
        r = self.run_ej(["/A", "-", "-"], self.folder(), b"This is a pen.\n", env=env,
                        program=os.path.join(prefix, "bin/ej"))
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout.decode("utf-8"), "これは、ペンである。\n")
        # The user's dictionary was made in the user's data folder, the
        # installed tree was left as it was.
        user = os.path.join(data_home, "ej")
        self.assertTrue(os.path.isfile(os.path.join(user, "CONFIG.EJ")))
        first = harness.read_bytes(user, "CONFIG.EJ").split()[1].decode()
        for ext in (".DBA", ".DBB"):
            path = os.path.join(user, first + ext)
            self.assertTrue(os.path.isfile(path) and not os.path.islink(path), path)
        self.assertEqual(sorted(os.listdir(os.path.join(prefix, "share/ej"))), installed)
        # A second run uses what the first one made.
        r = self.run_ej(["/A", "-", "-"], self.folder(), b"I read a book.\n", env=env,
                        program=os.path.join(prefix, "bin/ej"))
        self.assertEqual(r.stdout.decode("utf-8"), "私は、本を読む。\n")

    def test_explain_tells_how_each_sentence_was_translated(self):
        folder = self.dictionary_folder()
        r = self.run_ej(["--explain", "/A", "-", "-"], folder,
                        b"This is a pen.\nXyzzy, plugh.\n")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(r.stdout.decode("utf-8"), "これは、ペンである。\nXyzzy、plugh。\n")
        lines = r.stderr.decode("utf-8").splitlines()
        first = lines[:lines.index("文 2: Xyzzy , plugh")]
        second = lines[len(first):]
        self.assertEqual(first[0], "文 1: This is a pen")
        self.assertIn("  動詞: is = be「0である」 (動詞型 1)", first)
        self.assertTrue(any(l.startswith("  規則 ") and "「This」" in l for l in first), first)
        pattern = [l for l in first if l.startswith("  文型 ")]
        self.assertEqual(len(pattern), 1, first)
        self.assertIn("「は」", pattern[0])
        self.assertIn("動詞の助詞", pattern[0])
        self.assertTrue(any(l.startswith("  活用: なし") for l in first), first)
        self.assertEqual(first[-1], "  逐語訳: 不使用")
        self.assertTrue(second[-1].startswith("  逐語訳: 使用"), second)

    def test_two_batch_runs_on_the_same_dictionaries_at_once(self):
        folder = self.dictionary_folder()
        text = "This is a pen. I read a book.\n" * 300
        for name in ("a.txt", "b.txt"):
            harness.write_text(folder, name, text)
        before = {n: harness.read_bytes(folder, n) for n in ("EJDIC.DBA", "EJDIC.DBB")}
        runs = [subprocess.Popen([paths.ej, "/A", name, name + ".jpn"], cwd=folder,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 env=clean_env(self.home))
                for name in ("a.txt", "b.txt")]
        for p in runs:
            _, err = p.communicate(timeout=300)
            self.assertEqual(p.returncode, 0, err.decode())
        expected = "これは、ペンである。\n私は、本を読む。\n".encode("cp932") * 300
        for name in ("a.txt.jpn", "b.txt.jpn"):
            self.assertEqual(harness.read_bytes(folder, name), expected)
        for n, data in before.items():
            self.assertEqual(harness.read_bytes(folder, n), data, "a batch run only reads")


if __name__ == "__main__":
    harness.main()
