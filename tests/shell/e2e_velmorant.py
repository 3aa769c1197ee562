"""velmorant end to end: the real program in a pseudo-terminal, its screen read through pyte.

Usage: /usr/bin/python3 e2e_velmorant.py PATH/TO/velmorant
"""
import os
import shutil
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

VELMORANT = None
EXCHANGE = ["Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm", "Fichiers.Vlm"]


class Shell(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="velmorant_e2e_")
        with open(os.path.join(self.dir, "somme.alg"), "wb") as f:
            f.write(b"ALGORITHME Somme ;\r\nDEBUT\r\nFIN.\r\n")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        t = Term([VELMORANT], cwd=self.dir)
        t.wait_for("Appuyer sur une touche")
        t.keys("Space").wait_for("Esc:Quitter")
        return t

    def test_first_screen_then_esc_o_quits(self):
        with self.start() as t:
            self.assertEqual(t.row(0).rstrip(),
                             "R.M TALBEN     //   V  E  L  M  O  R  A  N  T  (Niveau 2)   //    O R V, Dastra")
            self.assertEqual(t.row(1)[:14], "┌1 Algorithme─")
            self.assertEqual(t.row(1)[60:71], "┌5 Fichiers")
            self.assertEqual(t.row(5)[17:32], "╔6 VELMORANT II")
            self.assertEqual(t.row(2)[61:71], "somme.alg ")
            self.assertEqual(t.row(2)[1:25], "Cette fenêtre contiendra")
            self.assertEqual(t.row(24).rstrip(),
                             "F1:Aide   F8:Personaliser   Ctrl-F5:Fenêtre   F6:Suiv   ↑-F6:Prec   Esc:Quitter")
            a = t.attr_bytes
            self.assertEqual(a(0)[0], 0x1F)       # banner: white on blue
            self.assertEqual(a(24)[0], 0x1C)      # status key: light red on blue
            self.assertEqual(a(1)[0], 0x7F)       # window 1 frame: white on grey
            self.assertEqual(a(2)[1], 0x3F)       # window 1 text: white on cyan
            self.assertEqual(a(6)[19], 0x0E)      # window 6 bar: yellow on black
            self.assertEqual(a(7)[19], 0x4E)      # window 6 text: yellow on red
            t.keys("F6").wait_settled()
            self.assertEqual(t.row(1)[:14], "╔1 Algorithme═")
            self.assertEqual(t.row(11)[17], "│")   # window 6 drawn again with a single frame, under window 1
            t.keys("F6").wait_settled()
            self.assertEqual(t.row(1)[60:71], "╔2 Données═")   # an accented title, on top
            t.keys("Esc").wait_for("Voulez-vous réellement quitter VELMORANT ? ( O/N )")
            t.keys("O")
            self.assertEqual(t.wait_exit(timeout=15), 0)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "Algorithme.Vlm")))
        for name in EXCHANGE:
            self.assertTrue(os.path.exists(os.path.join(self.dir, name)), name)

    def test_sigterm_restores_the_terminal_and_deletes_nothing(self):
        with self.start() as t:
            t.signal(signal.SIGTERM)
            status = t.wait_exit()
            self.assertNotEqual(status, 0)
            self.assertIn(b"\x1b[?1049l", bytes(t.output))
        for name in ["Algorithme.Vlm"] + EXCHANGE:
            self.assertTrue(os.path.exists(os.path.join(self.dir, name)), name)

    def test_run_time_error_ends_cleanly_with_a_message(self):
        with self.start() as t:
            os.remove(os.path.join(self.dir, "Algorithme.Vlm"))
            t.keys("Esc").wait_settled()
            t.keys("O")
            self.assertEqual(t.wait_exit(timeout=15), 1)
            self.assertIn(b"\x1b[?1049l", bytes(t.output))
            err = bytes(t.stderr).decode("utf-8")
            self.assertIn("erreur d'exécution 2", err)
            self.assertIn("Algorithme.Vlm", err)
            self.assertEqual(err.count("\n"), 1)

    def test_sigterm_while_a_tool_runs_ends_the_tool_too(self):
        tool = os.path.join(self.dir, "Calvex.Exe")
        with open(tool, "w") as f:
            f.write("#!/bin/sh\necho $$ > child.pid\nexec sleep 60\n")
        os.chmod(tool, 0o755)
        with self.start() as t:
            t.keys("Alt+S").wait_for("Nom du fichier")
            t.type("somme<Enter>")
            pidfile = os.path.join(self.dir, "child.pid")
            for _ in range(100):
                if os.path.exists(pidfile) and open(pidfile).read().strip():
                    break
                t.wait_settled(quiet=0.05, first=0.05)
            pid = int(open(pidfile).read())
            t.signal(signal.SIGTERM)
            self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM)
        with self.assertRaises(ProcessLookupError):
            os.kill(pid, 0)


if __name__ == "__main__":
    VELMORANT = sys.argv.pop(1)
    unittest.main(verbosity=2)
