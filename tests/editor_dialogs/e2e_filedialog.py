"""The file dialog end to end: the real editor in a pseudo-terminal, its screen read through pyte.

Usage: /usr/bin/python3 e2e_filedialog.py PATH/TO/scrivel [Class.test_method]
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

SCRIVEL = None


class FileDialog(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="scrivel_fd_")
        for name, text in [("tri.alg", "DEBUT\r\nFIN\r\n"), ("a.txt", "un\r\n"), ("b.txt", "deux abc abc abc\r\n"),
                           ("élève.alg", "x\r\n")]:
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text.encode("ascii", "replace") if name.isascii() else text.encode())
        os.mkdir(os.path.join(self.dir, "sous"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def list_rows(self, t):
        """The list's first column, rows 9 to 16 of the screen."""
        return [t.row(y)[19:33].rstrip() for y in range(9, 17)]

    def test_a_wildcard_lists_its_files_and_the_arrows_pick_one(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("F3").wait_for("Ouvrir un fichier")
            self.assertEqual(self.list_rows(t)[:4], ["tri.alg", "élève.alg", "sous/", "../"])
            self.assertIn(self.dir + "/*.Alg", t.row(19))
            t.type("*.txt").keys("Enter").wait_settled()
            self.assertEqual(self.list_rows(t)[:4], ["a.txt", "b.txt", "sous/", "../"])
            self.assertIn(self.dir + "/*.txt", t.row(19))
            t.keys("Down").wait_settled()
            self.assertIn("b.txt", t.row(6))   # the input line follows the bar
            self.assertIn(" b.txt        18 ", t.row(20))
            t.keys("Enter").wait_settled()
            self.assertNotIn("Ouvrir un fichier", t.text())
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_a_typed_search_and_a_refused_name(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("F3").wait_for("Ouvrir un fichier")
            t.keys("Tab").type("é").wait_settled()
            self.assertIn("élève.alg", t.row(6))
            t.keys("Alt+N").type("a;b").keys("Enter").wait_for("Nom de fichier invalide.")
            t.keys("Esc").wait_settled()
            self.assertIn("Ouvrir un fichier", t.text())
            t.keys("Esc").wait_settled()
            self.assertNotIn("Ouvrir un fichier", t.text())
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_open_replace_with_the_question_and_save_under_a_new_name(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("F3").wait_for("Ouvrir un fichier")
            t.type("*.txt").keys("Enter").wait_settled()
            t.keys("Down").wait_settled()
            t.keys("Enter").wait_for("b.txt")
            self.assertNotIn("Ouvrir un fichier", t.text())
            self.assertIn("deux abc abc abc", t.text())
            t.keys("Ctrl+Q").type("a").wait_for("Remplacer")
            t.type("abc").keys("Tab").type("XYZ").keys("Alt+R", "Enter").wait_for("Remplacer cette occurrence?")
            # The cursor is on screen row 2: the question sits near the bottom (rows 15 to 21).
            self.assertIn("Information", t.row(15))
            t.type("o").wait_for("Remplacer cette occurrence?")
            t.type("n").wait_for("Remplacer cette occurrence?")
            t.type("o").wait_settled()
            self.assertNotIn("Remplacer cette occurrence?", t.text())
            self.assertIn("deux XYZ abc XYZ", t.text())
            t.keys("Alt+F").type("a").wait_for("Sauver fichier sous")
            t.type("nouveau").keys("Enter").wait_settled()
            self.assertNotIn("Sauver fichier sous", t.text())
            with open(os.path.join(self.dir, "nouveau.alg"), "rb") as f:
                self.assertEqual(f.read(), b"deux XYZ abc XYZ\r\n")
            with open(os.path.join(self.dir, "b.txt"), "rb") as f:
                self.assertEqual(f.read(), b"deux abc abc abc\r\n")
            # Saving again under an existing name asks first; No leaves the file alone.
            t.keys("End").type("!").wait_settled()
            t.keys("Alt+F").type("a").wait_for("Sauver fichier sous")
            t.type("tri").keys("Enter").wait_for("Le  fichier existe.l'ecraser?")
            t.type("n").wait_settled()
            with open(os.path.join(self.dir, "tri.alg"), "rb") as f:
                self.assertEqual(f.read(), b"DEBUT\r\nFIN\r\n")
            t.keys("Alt+Q").wait_for("Sauver?")
            t.type("n")
            self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    SCRIVEL = sys.argv.pop(1)
    unittest.main(verbosity=2)
