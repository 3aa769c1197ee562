"""scrivel end to end: the real editor in a pseudo-terminal, its screen read through pyte.

Usage: /usr/bin/python3 e2e_scrivel.py PATH/TO/scrivel
"""
import os
import resource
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

    def test_the_file_of_the_command_line_in_pieces_or_after_the_end_of_options(self):
        # The shell gives a name holding blanks as several arguments, and one that starts with
        # "-" after "--".
        for name, argv in (("mon prog.alg", ["mon", "prog.alg"]), ("-brouillon.alg", ["--", "-brouillon.alg"])):
            with self.subTest(name=name):
                with open(os.path.join(self.dir, name), "w") as f:
                    f.write("ALGORITHME P ;\nDEBUT\nFIN.\n")
                with Term([SCRIVEL] + argv, cwd=self.dir) as t:
                    t.wait_for(name)
                    t.wait_for("ALGORITHME P")
                    t.keys("Alt+Q")
                    self.assertEqual(t.wait_exit(timeout=10), 0)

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
            # The same screen drawn whole: away to another size and back, the second change
            # repainting the 80x25 screen.
            t.resize(81, 25).wait_settled()
            mark = t.mark()
            t.resize(80, 25).wait_settled()
            figures["the screen drawn whole"] = whole = len(t.bytes_since(mark))
            sys.stderr.write("bytes written: %r\n" % figures)
            self.assertLess(figures["open a menu"], whole / 2)
            self.assertLess(figures["close it"], whole / 2)
            self.assertLess(figures["move a window one cell"], whole)
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


    def test_a_limit_on_file_sizes_makes_the_save_fail_and_be_said(self):
        # A full disk as a file-size limit: the write fails, the editor says so and goes on;
        # the file, its text on screen and the directory stay as they were.
        old = b"ALGORITHME P ;\r\nDEBUT\r\nFIN.\r\n"
        with open(os.path.join(self.dir, "p.alg"), "wb") as f:
            f.write(old)
        saved = resource.getrlimit(resource.RLIMIT_FSIZE)
        resource.setrlimit(resource.RLIMIT_FSIZE, (60, saved[1]))
        try:
            t = Term([SCRIVEL, "p.alg"], cwd=self.dir)
        finally:
            resource.setrlimit(resource.RLIMIT_FSIZE, saved)
        with t:
            t.wait_for("ALGORITHME P")
            t.type("{ " + "x" * 40 + " }").keys("F2")
            t.wait_for("Erreur d'écriture de fichier")
            self.assertIsNone(t.proc.poll())
            t.keys("Enter").wait_settled()
            self.assertIn("{ xxxx", t.row(2))
            with open(os.path.join(self.dir, "p.alg"), "rb") as f:
                self.assertEqual(f.read(), old)
            self.assertEqual(sorted(n for n in os.listdir(self.dir) if not n.endswith(".BAK")), ["p.alg"])
            t.keys("Alt+Q").wait_for("Sauver?")
            t.keys("n")
            self.assertEqual(t.wait_exit(), 0)

    def test_alt_q_quits_with_a_menu_open(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("Alt+E").wait_for("Presse-papier")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

def distinct_lines(n):
    """An algorithm's worth of comment lines that all differ."""
    words = ["si", "alors", "sinon", "tant que", "faire", "pour", "de", "a", "lire", "ecrire", "fin"]
    seed, text = 11, []
    for i in range(n):
        line = "{ %02d" % i
        for _ in range(3 + i % 5):
            seed = (seed * 1103515245 + 12345) % 2 ** 31
            line += " " + words[seed % len(words)]
        text.append(line + " }")
    return text


@unittest.skipUnless(shutil.which("tmux"), "tmux is missing: run scripts/setup")
class UnderTmux(unittest.TestCase):
    """The editor inside tmux, under the terminal names tmux sets and under xterm-256color (set
    inside tmux by many users): tmux rebuilds the screen from what the editor writes (moves,
    colours, scrolling regions, repeats), and draws it again for pyte."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="scrivel_tmux_")
        self.text = distinct_lines(60)
        with open(os.path.join(self.dir, "texte.alg"), "wb") as f:
            f.write(("\r\n".join(self.text) + "\r\n").encode())

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def shows_lines(self, t, first):
        """Rows 2 to 22 hold the text's lines from `first` on."""
        self.assertEqual([t.row(y)[1:1 + len(self.text[first + y - 2])] for y in range(2, 23)],
                         self.text[first:first + 21])

    def test_scrolling_and_typing_show_the_right_lines(self):
        for term in ("tmux-256color", "screen", "xterm-256color"):
            with self.subTest(term=term):
                conf = os.path.join(self.dir, "tmux.conf")
                with open(conf, "w") as f:
                    f.write("set -g default-terminal %s\nset -g status off\nset -s escape-time 10\n" % term)
                argv = [shutil.which("tmux"), "-S", os.path.join(self.dir, "sock"), "-f", conf,
                        "new-session", SCRIVEL, "texte.alg"]
                with Term(argv, cwd=self.dir) as t:
                    t.wait_for("texte.alg")
                    self.shows_lines(t, 0)
                    # the frame whole: tmux repeats no UTF-8 character (CSI b)
                    self.assertEqual(t.row(1)[:5] + t.row(1)[-5:], "╔═[■][↕]═╗")
                    self.assertEqual(t.row(1).count("═"), 80 - 8 - len(" texte.alg "))
                    self.assertEqual(t.row(23)[-1], "┘")
                    for _ in range(20):
                        t.keys("Down")
                    t.wait_settled()
                    for _ in range(3):   # three lines down, one at a time: the rows scroll up
                        t.keys("Down").wait_settled()
                    self.shows_lines(t, 3)
                    t.keys("Up").wait_settled()
                    for _ in range(20):
                        t.keys("Up")
                    t.wait_settled()
                    t.keys("Up").wait_settled()   # above the view's first row: the rows scroll down
                    self.shows_lines(t, 1)
                    t.keys("End").wait_settled()
                    t.type("xy").wait_settled()
                    self.assertEqual(t.row(2)[1:1 + len(self.text[1]) + 2], self.text[1] + "xy")
                    self.assertEqual(t.attr_bytes(2)[3], 0x1E)   # yellow on blue
                    t.keys("Alt+Q").wait_for("Sauver?")
                    t.keys("n")
                    self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    SCRIVEL = sys.argv.pop(1)
    unittest.main(verbosity=2)
