"""scrivel end to end: the real editor in a pseudo-terminal, its screen read through pyte.

Usage: /usr/bin/python3 e2e_scrivel.py PATH/TO/scrivel
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

SCRIVEL = None


def click(t, x, y):
    """A left click at the 1-based cell (x, y), as xterm reports it in SGR mode."""
    t.send(b"\x1b[<0;%d;%dM" % (x, y)).send(b"\x1b[<0;%d;%dm" % (x, y))
    return t.wait_settled()


class Editor(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="scrivel_e2e_")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_menus_ascii_chart_by_mouse_and_quit(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            self.assertEqual(t.row(0)[:58].rstrip(), "  ≡  Fichier  Edition  Recherche  Fenêtres  Options  Aide")
            self.assertEqual(t.row(1)[0], "░")
            t.keys("Alt+F").wait_for("Nouveau")
            self.assertIn("Ouvrir...     F3", t.row(3))
            t.keys("Esc").wait_settled()
            self.assertNotIn("Nouveau", t.text())
            t.keys("F10").wait_settled()
            t.keys("Esc").wait_settled()
            self.assertNotIn("Nouveau", t.text())
            click(t, 3, 1)
            self.assertIn("Table ASCII", t.row(4))
            click(t, 6, 5)
            self.assertNotIn("A propos de", t.text())
            self.assertIn("Visualiser la table ASCII", t.row(24))
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertIn(b"\x1b[?1049l", bytes(t.output))

    def test_alt_q_quits_after_a_menu_was_closed(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("Alt+F").wait_for("Nouveau")
            t.keys("Esc").wait_settled()
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_redraws_send_only_what_changed(self):
        """Bytes written to the terminal for a menu and for moving a window one cell; the
        figures go to BENCHMARKS.md."""
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            figures = {}
            for name, keys in [("open a menu", ["Alt+F"]), ("close it", ["Esc"])]:
                mark = t.mark()
                t.keys(*keys).wait_settled()
                figures[name] = len(t.bytes_since(mark))
            click(t, 3, 1)
            click(t, 6, 5)   # the ASCII chart window
            t.keys("Ctrl+F5").wait_settled()
            mark = t.mark()
            t.keys("Right").wait_settled()
            figures["move a window one cell"] = len(t.bytes_since(mark))
            t.keys("Enter").wait_settled()
            mark = t.mark()
            t.keys("Ctrl+F5").wait_settled()
            t.keys("Enter").wait_settled()
            figures["resize mode on and off, nothing moved"] = len(t.bytes_since(mark))
            sys.stderr.write("bytes written: %r\n" % figures)
            # A full repaint of the desktop pattern alone takes over 6,000 bytes.
            self.assertLess(figures["open a menu"], 3000)
            self.assertLess(figures["close it"], 3000)
            self.assertLess(figures["move a window one cell"], 3000)
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


    def test_alt_q_quits_with_a_menu_open(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("Alt+E").wait_for("Presse-papier")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

if __name__ == "__main__":
    SCRIVEL = sys.argv.pop(1)
    unittest.main(verbosity=2)
