"""velmorant end to end: the help screens, the usage viewer and the move/resize mode as a user
sees them in a real terminal (a pseudo-terminal read through pyte).

Usage: /usr/bin/python3 e2e_views.py PATH/TO/velmorant
"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from term import Term  # noqa: E402

VELMORANT = None
STATUS_1 = "F1:Aide   F8:Personaliser   Ctrl-F5:Fenêtre   F6:Suiv   ↑-F6:Prec   Esc:Quitter"


def golden(name):
    with open(os.path.join(HERE, "golden", name), encoding="utf-8") as f:
        return [line.rstrip() for line in f.read().split("\n")[:25]]


class Views(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="velmorant_views_e2e_")
        with open(os.path.join(self.dir, "somme.alg"), "wb") as f:
            f.write(b"ALGORITHME Somme ;\r\nDEBUT\r\nFIN.\r\n")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self):
        t = Term([VELMORANT], cwd=self.dir, env={"VELMORANT_PRINTER": os.path.join(self.dir, "lpt1")})
        t.wait_for("Appuyer sur une touche")
        t.keys("Space").wait_for("Esc:Quitter")
        return t

    def lines(self, t):
        return [t.row(y).rstrip() for y in range(25)]

    def quit(self, t):
        t.keys("Esc").wait_for("( O/N )")
        t.keys("O")
        self.assertEqual(t.wait_exit(timeout=15), 0)

    def test_help_screens(self):
        with self.start() as t:
            first = self.lines(t)
            t.keys("F1").wait_for(" A I D E ")
            self.assertEqual(self.lines(t), golden("help1.txt"))
            self.assertEqual(t.attr_bytes(3)[5], 0x1F)    # "F1": white on blue
            self.assertEqual(t.attr_bytes(3)[12], 0x7F)   # "Cet écran": white on light grey
            self.assertEqual(t.attr_bytes(23)[4], 0x71)   # the last line: blue on light grey
            t.keys("S").wait_for("Quelques raccourcis")
            self.assertEqual(self.lines(t), golden("help2.txt"))
            t.keys("Esc").wait_for("Esc:Quitter")
            self.assertEqual(self.lines(t), first)
            self.quit(t)

    def test_usage_viewer_end_and_back(self):
        with self.start() as t:
            first = self.lines(t)
            t.keys("Alt+U").wait_for("7 Utilisation")
            self.assertEqual(t.row(1)[:14], "╔7 Utilisation")
            self.assertEqual(t.row(2)[:1], "║")
            self.assertIn("GUIDE D'UTILISATION DE VELMORANT II", t.row(2))
            self.assertEqual(t.row(24).rstrip(),
                             "Vous pouvez imprimer ce fichier avec la commande ALT-I           Quitter:Esc")
            self.assertEqual(t.attr_bytes(1)[0], 0x41)   # frame: blue on red
            self.assertEqual(t.attr_bytes(2)[1], 0x71)   # the bar: blue on light grey
            t.keys("End").wait_settled()
            self.assertIn("Bon travail avec VELMORANT II !", t.text())
            bottom = t.row(23)
            self.assertEqual(bottom[:2], "╚═")
            number = bottom[2:8].lstrip("═")
            self.assertTrue(number.isdigit() and int(number) > 300, bottom)
            t.keys("Esc").wait_for("Esc:Quitter")
            self.assertEqual(self.lines(t), first)
            self.quit(t)

    def test_move_right_three_times(self):
        with self.start() as t:
            self.assertEqual(t.row(5)[17:32], "╔6 VELMORANT II")
            t.keys("Ctrl+F5").wait_for("Tailler")
            self.assertEqual(t.row(24).rstrip(),
                             "↑↓↔:Tailler   Ctrl ↑↓↔:Déplacer    F6:Suiv        ↑-F6:Prec        Esc:Quitter")
            t.keys("Right", "Right", "Right").wait_settled()
            # Window 6 grew from column 70 to 73; its frame is whole.
            self.assertEqual(t.row(5)[17:32], "╔6 VELMORANT II")
            self.assertEqual(t.row(5)[72], "╗")
            self.assertEqual(t.row(5)[69:72], "═══")
            self.assertEqual(t.row(20)[72], "╝")
            for y in range(6, 20):
                self.assertEqual(t.row(y)[72], "║", y)
                self.assertEqual(t.row(y)[17], "║", y)
            t.keys("Esc").wait_for("Esc:Quitter")
            self.assertEqual(t.row(24).rstrip(), STATUS_1)
            self.assertEqual(t.row(5)[72], "╗")
            self.quit(t)

    def test_print_command_never_writes_on_the_screen(self):
        script = os.path.join(self.dir, "imprimante")
        out = os.path.join(self.dir, "papier.txt")
        with open(script, "w") as f:
            f.write("#!/bin/sh\necho bavard\necho bruit >&2\ncat > \"$1\"\n")
        os.chmod(script, 0o755)
        t = Term([VELMORANT], cwd=self.dir, env={"VELMORANT_PRINTER": "|" + script + " " + out})
        with t:
            t.wait_for("Appuyer sur une touche")
            t.keys("Space").wait_for("Esc:Quitter")
            first = self.lines(t)
            t.keys("Alt+I").wait_for("Donner un num")
            t.type("5<Enter>").wait_for("Esc:Quitter")
            self.assertEqual(self.lines(t), first)
            self.assertNotIn("bavard", t.text())
            self.assertNotIn(b"bavard", bytes(t.output))
            self.quit(t)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"somme.alg\r\n")


if __name__ == "__main__":
    VELMORANT = sys.argv.pop(1)
    unittest.main(verbosity=2)
