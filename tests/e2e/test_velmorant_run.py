"""velmorant as a Linux user starts it: build/bin/velmorant from a directory holding nothing, with
a minimal PATH, runs the calvex built beside it; after quitting, the terminal shows what it showed
before velmorant started.

Usage: /usr/bin/python3 test_velmorant_run.py PATH/TO/velmorant SAMPLE.alg [TestCase.test_method]
"""
import os
import shutil
import signal
import sys
import tempfile
import unittest

from term import Term

VELMORANT = SAMPLE = None
# What the user's terminal shows before velmorant starts.
BEFORE = ["user@host:~$ ls", "notes.txt  projets", "user@host:~$ velmorant"]


def read(path):
    with open(path) as f:
        return f.read()


class Run(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="velmorant_run_")
        self.work = os.path.join(self.root, "travail")     # the working directory: empty
        os.mkdir(self.work)
        os.mkdir(os.path.join(self.root, "algos"))
        shutil.copy(SAMPLE, os.path.join(self.root, "algos", "matrice.alg"))

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self, before=None):
        argv = [VELMORANT]
        if before is not None:
            # A shell-like prelude prints the lines, waits for one line of input (so that the test
            # reads the screen before velmorant starts), then becomes velmorant.
            script = 'printf "%s\\n" "$@"; read x; exec "$0"'
            argv = ["/bin/sh", "-c", script, VELMORANT] + before
        # Under the address sanitizer a SIGSEGV sent from outside would be taken for a fault of
        # the program and reported with status 1: leave the fatal signals to the program itself.
        env = {}
        if "ASAN_OPTIONS" in os.environ:
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":handle_segv=0:handle_sigbus=0:handle_abort=0"
        return Term(argv, cwd=self.work, env=env, path="/usr/bin:/bin")

    def execute_sample(self, t):
        t.wait_for("Appuyer sur une touche")
        t.keys("Space").wait_for("Esc:Quitter")
        t.keys("Alt+X").wait_for("Nom du fichier")
        t.type("..\\algos\\matrice.alg<Enter>")
        t.wait_for("Appuyer sur Entrée pour revenir", timeout=20)
        t.keys("Enter").wait_for("1 ../algos/matrice.alg", timeout=20)

    def test_tools_beside_the_shell_are_found_from_an_empty_directory(self):
        with self.start() as t:
            self.execute_sample(t)
            self.assertIn("1 { Tableaux à deux dimensions", t.row(2), "window 1 shows calvex's listing")
            self.assertNotIn("Erreur", t.row(24))
            with open(os.path.join(self.work, "Resultats.Vlm"), "rb") as f:
                self.assertIn(b"Somme de la diagonale = 285", f.read())
            t.keys("Esc").wait_for("Voulez-vous réellement quitter")
            t.keys("O")
            self.assertEqual(t.wait_exit(timeout=20), 0)
        self.assertTrue(os.path.exists(os.path.join(self.work, "Fcompil.Vlm")))

    def test_the_terminal_shows_what_it_showed_before_after_a_run(self):
        with self.start(BEFORE) as t:
            t.wait_for(BEFORE[-1])
            before = t.text()
            cursor = t.cursor()
            t.send("\r")
            self.execute_sample(t)
            self.assertIsNotNone(t.screen.main_lines, "the shell and its tools keep to the alternate screen")
            t.keys("Esc").wait_for("Voulez-vous réellement quitter")
            t.keys("O")
            self.assertEqual(t.wait_exit(timeout=20), 0)
            t.wait_settled()
            self.assertIsNone(t.screen.main_lines)
            # The line read by the prelude moved the cursor down one line; nothing else changed.
            self.assertEqual(t.text(), before)
            self.assertEqual(t.cursor()[1], cursor[1] + 1)

    def start_waiting_tool(self, t):
        """Alt+X with a stand-in calvex in the working directory that writes on the screen, then
        waits; gives the stand-in's process id."""
        tool = os.path.join(self.work, "Calvex.Exe")
        with open(tool, "w") as f:
            f.write("#!/bin/sh\necho sortie de calvex\necho $$ > child.pid\nexec sleep 60\n")
        os.chmod(tool, 0o755)
        t.wait_for("Appuyer sur une touche")
        t.keys("Space").wait_for("Esc:Quitter")
        t.keys("Alt+X").wait_for("Nom du fichier")
        t.type("..\\algos\\matrice.alg<Enter>")
        t.wait_for("sortie de calvex")
        pidfile = os.path.join(self.work, "child.pid")
        for _ in range(200):
            if os.path.exists(pidfile) and read(pidfile).strip():
                break
            t.wait_settled(quiet=0.05, first=0.05)
        return int(read(pidfile))

    def assert_gone(self, pid):
        with self.assertRaises(ProcessLookupError):
            os.kill(pid, 0)

    def test_a_signal_during_a_tool_run_leaves_the_users_screen_as_it_was(self):
        # SIGTERM after a resize while the tool runs; a fatal signal (the shell crashing) too:
        # the tool ends with the shell, and no screen of either stays on the user's terminal.
        for sig, resize in ((signal.SIGTERM, True), (signal.SIGSEGV, False), (signal.SIGABRT, True)):
            with self.subTest(sig=sig), self.start(BEFORE) as t:
                t.wait_for(BEFORE[-1])
                t.send("\r")
                pid = self.start_waiting_tool(t)
                if resize:
                    t.resize(90, 30)
                    t.wait_settled()
                t.signal(sig)
                status = t.wait_exit(timeout=20)
                self.assertIn(status, (128 + sig, -sig))
                t.wait_settled()
                self.assertIsNone(t.screen.main_lines)
                lines = [line.rstrip() for line in t.text().split("\n")]
                self.assertEqual(lines[:len(BEFORE)], BEFORE)
                self.assertEqual("".join(lines[len(BEFORE):]), "", "nothing below what was there")
                self.assertNotIn("sortie de calvex", t.text())
                self.assertNotIn("VELMORANT", t.text())
                self.assert_gone(pid)
                os.remove(os.path.join(self.work, "child.pid"))


if __name__ == "__main__":
    VELMORANT = sys.argv.pop(1)
    SAMPLE = sys.argv.pop(1)
    unittest.main(verbosity=2)
