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


if __name__ == "__main__":
    SCRIVEL = sys.argv.pop(1)
    unittest.main(verbosity=2)
