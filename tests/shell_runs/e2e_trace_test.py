"""The road of a simulation end to end: velmorant in a pseudo-terminal, read through pyte, with the
stand-in simulator. Alt+S on a sample algorithm, Alt+T, F9 three times, Esc, Esc, then quit;
and a step back (Shift+F9) and the objects' window (F2) on the same trace.

Usage: /usr/bin/python3 e2e_trace_test.py PATH/TO/velmorant STANDINS_DIR SAMPLE.alg
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

VELMORANT = STANDINS = SAMPLE = None

# The trace of the sample "somme.alg": (algorithm line, trace text). Line 19 is the first POUR,
# line 20 its LIRE.
TRACE = [(19, "i := 1"), (20, "LIRE t[1] = 4"), (20, "t[1] := 4"), (19, "i := 2"), (20, "t[2] := 8"),
         (22, "somme := 0"), (37, "<<< Fin module Somme")]


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


class TraceReplay(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="velmorant_e2e_")
        with open(SAMPLE, encoding="utf-8") as src:
            self.algorithm = src.read().splitlines()
        with open(os.path.join(self.dir, "somme.alg"), "wb") as out:
            out.write(crlf(self.algorithm))
        files = os.path.join(self.dir, "calvex_out")
        os.mkdir(files)
        exchange = {
            "Fcompil.Vlm": ["  1 " + line for line in self.algorithm[13:20]] + ["Compilation : 0 erreur"],
            "Donnees.Vlm": ["4", "8"],
            "Resultats.Vlm": ["Somme = 66"],
            "Simulation.Vlm": ["%3d%s" % (n, text) for n, text in TRACE],
            # the objects of the trace's lines 1, 3 and 4, as calvex writes them
            "Objets.Vlm": ["#1", "* 0 Somme", "G i = 1", "G t[1] = ?", "G t[2] = ?", "#3", "g t[1] = 4", "#4",
                           "g i = 2"],
        }
        for name, lines in exchange.items():
            with open(os.path.join(files, name), "wb") as out:
                out.write(crlf(lines))
        # The shell looks in the current directory before its own (where the real tools are built).
        for tool in ("Calvex.Exe", "Alignor.Exe", "Scrivel.Exe"):
            shutil.copy(os.path.join(STANDINS, tool), self.dir)
        self.term = Term([VELMORANT], cwd=self.dir, path="/usr/bin:/bin",
                         env={"STANDIN_FILES": files})

    def tearDown(self):
        self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def bar_row(self, first, last):
        """The screen row (0-based) between first and last whose interior is on the green bar."""
        rows = [y for y in range(first, last + 1) if self.term.attr_bytes(y)[1] == 0x2F]
        self.assertEqual(len(rows), 1, self.term.text())
        return rows[0]

    def test_simulate_then_replay_three_steps(self):
        t = self.term
        t.wait_for("Appuyer sur une touche")
        t.keys("Space").wait_for("Esc:Quitter")
        self.assertTrue(t.row(0).startswith("R.M TALBEN"))

        t.keys("Alt+S").wait_for("Nom du fichier")
        self.assertEqual(t.row(9)[19:65], "[        S  I  M  U  L  A  T  I  O  N        ]")
        self.assertEqual(t.row(11)[19:65], "║Nom du fichier : ?" + " " * 26 + "║")
        t.type("somme").keys("Enter").wait_for("1 somme.ALG")
        self.assertEqual(t.row(1)[:12], "╔1 somme.ALG")
        self.assertEqual(t.row(2)[1:19], "  1 ALGORITHME Som")
        self.assertEqual(t.row(12)[1:7], "i := 1", "window 4: the trace without its line numbers")
        self.assertEqual(t.row(24)[:7], "F1:Aide")
        with open(os.path.join(self.dir, "standin.log")) as log:
            self.assertEqual(log.read(), "Calvex.Exe|somme.ALG|S|OUI|3\n")

        t.keys("Alt+T").wait_for("F9:Pas")
        self.assertEqual(t.row(1)[:12], "┌1 somme.ALG")
        self.assertEqual(t.row(11)[:13], "╔4 Simulation")
        self.assertEqual(t.row(11)[78], "╗", "window 4 spans columns 1 to 79")
        self.assertNotIn("5 Fichiers", t.text())

        steps = [(19, ["i := 1"]), (20, ["i := 1", "LIRE t[1] = 4", "t[1] := 4"]),
                 (19, ["i := 1", "LIRE t[1] = 4", "t[1] := 4", "i := 2"])]
        for line, shown in steps:
            t.keys("F9").wait_for("║" + shown[-1])
            bar = self.bar_row(2, 9)
            self.assertEqual(t.row(bar)[1:].rstrip("│ "), self.algorithm[line - 1].rstrip(), t.text())
            self.assertIn("═%d" % line, t.row(10)[:12], "window 1's number in its lower frame")
            for i, text in enumerate(shown):
                self.assertEqual(t.row(12 + i)[1:1 + len(text)], text)
            self.assertEqual(self.bar_row(12, 22), 12 + len(shown) - 1, "window 4's bar on its last line")
        # zoom and back (the terminal is told to scroll parts of the screen): all comes back
        window4 = t.rows_text()[11:24]
        t.keys("F5").wait_settled()
        self.assertNotEqual(t.rows_text()[11:24], window4)
        t.keys("F5").wait_settled()
        self.assertEqual(t.rows_text()[11:24], window4)
        with open(os.path.join(self.dir, "Sim.Vlm"), "rb") as sim:
            self.assertEqual(sim.read(), crlf(steps[-1][1]))

        t.keys("Esc").wait_for("Arrêt simulation")
        self.assertEqual(t.row(11)[19:65], "║               Arrêt simulation             ║")
        self.assertEqual(t.row(12)[31:52], "<< Appuyer sur Esc >>")
        self.assertTrue(t.attrs(11)[25].blink)

        t.keys("Esc").wait_for("F1:Aide")
        self.assertEqual(t.row(1)[:12], "╔1 somme.ALG")
        self.assertEqual(t.row(10)[:13], "╚══════1═════", "window 1 keeps its full width")
        self.assertIn("LES FENETRES", t.text(), "window 6 is open again")
        self.assertEqual(t.row(23)[60:79], "└" + "─" * 17 + "┘", "windows 3 and 5 are open again")
        self.assertNotIn("Arrêt simulation", t.text())

        t.keys("Esc").wait_for("Voulez-vous")
        t.type("o")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.stderr, b"")

    def test_step_back_and_the_objects(self):
        t = self.term
        t.wait_for("Appuyer sur une touche")
        t.keys("Space").wait_for("Esc:Quitter")
        t.keys("Alt+S").wait_for("Nom du fichier")
        t.type("somme").keys("Enter").wait_for("1 somme.ALG")
        t.keys("Alt+T").wait_for("F9:Pas")
        t.keys("F9", "F9").wait_for("║t[1] := 4")
        two = t.rows_text()
        t.keys("F9").wait_for("║i := 2")
        # Shift+F9 as the terminal sends it: back to what the second step showed
        t.keys("Shift+F9").wait_settled()
        self.assertEqual(t.rows_text(), two)
        t.keys("F9").wait_for("║i := 2")
        t.keys("F2").wait_for("8 Objets")
        self.assertEqual(t.row(1)[40:49], "╔8 Objets")
        self.assertEqual(t.row(2)[41:57], "Algorithme Somme")
        self.assertEqual(t.row(3)[41:48], "►i = 2 ")
        self.assertEqual(t.row(4)[41:51], " t[1] = 4 ")
        self.assertEqual(t.row(5)[41:51], " t[2] = ? ")
        self.assertEqual(t.row(24)[:6], "F9:Pas", "the status line does not change")
        t.keys("Shift+F9").wait_for(" i = 1")
        self.assertEqual(t.row(4)[41:51], "►t[1] = 4 ")
        t.keys("F2").wait_settled()
        self.assertEqual(t.rows_text(), two)
        t.keys("Esc").wait_for("Arrêt simulation")
        t.keys("Esc").wait_for("F1:Aide")
        t.keys("Esc").wait_for("Voulez-vous")
        t.type("o")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    VELMORANT, STANDINS, SAMPLE = (os.path.abspath(a) for a in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main()
