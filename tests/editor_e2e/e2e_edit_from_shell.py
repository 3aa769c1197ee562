"""The editor started from the shell, as a student uses it: Alt+E on an algorithm, a line typed,
a line copied and pasted, a block pasted from the terminal, F2, Alt+Q; then the indenter and a
run on the edited file show the new lines. Also the emergency copy when a signal ends the editor.

Usage: /usr/bin/python3 e2e_edit_from_shell.py PATH/TO/velmorant PATH/TO/scrivel SAMPLE.alg [TestCase.test_method]
"""
import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

VELMORANT = SCRIVEL = SAMPLE = None

PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"


def read(path):
    with open(path, "rb") as f:
        return f.read()


class EditFromShell(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="scrivel_shell_e2e_")
        self.alg = os.path.join(self.dir, "matrice.alg")
        shutil.copy(SAMPLE, self.alg)
        self.original = read(self.alg)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_edit_save_and_run_the_edited_algorithm(self):
        with Term([VELMORANT], cwd=self.dir, path="/usr/bin:/bin") as t:
            t.wait_for("Appuyer sur une touche")
            t.keys("Space").wait_for("Esc:Quitter")
            # a first run makes the sample the current algorithm
            t.keys("Alt+X").wait_for("Nom du fichier")
            t.type("matrice.alg<Enter>")
            t.wait_for("Appuyer sur Entrée pour revenir", timeout=20)
            t.keys("Enter").wait_for("1 matrice.alg", timeout=20)
            t.keys("Alt+E").wait_for("Recherche", timeout=20)   # the editor's menu bar
            t.wait_for("matrice.alg")
            t.type("{ ligne tapée }<Enter>").wait_settled()
            self.assertIn("☼", t.row(23), "the indicator shows the text is modified")
            # select the typed line, copy it and paste it back in its place
            t.keys("Ctrl+PgUp", "Shift+Down", "Ctrl+Ins").wait_settled()
            t.keys("Shift+Ins").wait_settled()
            # a block pasted from the terminal: one insertion, line ends as the file's
            t.send(PASTE_START + "{ bloc collé }\r".encode() + PASTE_END).wait_settled()
            self.assertIn("{ bloc collé }", t.row(3))
            t.keys("F2").wait_settled()
            self.assertNotIn("☼", t.row(23), "saved")
            t.keys("Alt+Q")
            t.wait_for("Esc:Quitter", timeout=20)   # back in the shell
            saved = read(self.alg)
            self.assertEqual(read(os.path.join(self.dir, "matrice.BAK")), self.original)
            # the sample is UTF-8 with LF line ends: the new lines are too
            self.assertEqual(saved, "{ ligne tapée }\n{ bloc collé }\n".encode() + self.original)
            # the indenter and a run work on the edited file: window 1 shows the new line
            t.keys("Alt+A").wait_settled(quiet=0.5)
            t.keys("Alt+X")
            t.wait_for("Appuyer sur Entrée pour revenir", timeout=20)
            t.keys("Enter").wait_for("ligne tap", timeout=20)
            self.assertIn("1 { ligne tapée }", t.text())
            t.keys("Esc").wait_for("Voulez-vous réellement quitter")
            t.keys("O")
            self.assertEqual(t.wait_exit(timeout=20), 0)

    def test_a_signal_keeps_the_modified_text_as_an_emergency_copy(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with Term([SCRIVEL, "matrice.alg"], cwd=self.dir) as t:
                t.wait_for("matrice.alg")
                t.type("{ urgence }").wait_settled()
                t.signal(sig)
                status = t.wait_exit(timeout=10)
                self.assertEqual(status, 128 + sig)
                self.assertIn(b"\x1b[?2004l", bytes(t.output), "bracketed paste is turned off")
                name = "matrice.SAV" if sig == signal.SIGTERM else "matrice.SAV.1"
                copy = os.path.join(self.dir, name)
                self.assertEqual(read(copy), b"{ urgence }" + self.original)
                self.assertIn(name, t.stderr.decode("utf-8", "replace"))
            self.assertEqual(read(self.alg), self.original, "the file itself is untouched")

    def test_a_hung_up_terminal_leaves_one_emergency_copy(self):
        """The terminal goes away (its window closed): the read fails and SIGHUP comes too; the
        modified text is kept once, as matrice.SAV, not again as matrice.SAV.1. The editor runs
        under a shell, as in a terminal window, so that it is not the one the terminal belongs to;
        a few rounds, since the order of the two depends on timing."""
        for _ in range(5):
            with Term(["/bin/sh", "-c", '"$0" matrice.alg; :', SCRIVEL], cwd=self.dir) as t:
                t.wait_for("matrice.alg")
                t.type("{ urgence }").wait_settled()
                os.close(t.master)
                t._eof = True
                t.proc.wait(timeout=10)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and not os.path.exists(os.path.join(self.dir, "matrice.SAV")):
                time.sleep(0.05)
            time.sleep(0.3)
            copies = sorted(n for n in os.listdir(self.dir) if ".SAV" in n)
            self.assertEqual(copies, ["matrice.SAV"])
            self.assertEqual(read(os.path.join(self.dir, "matrice.SAV")), b"{ urgence }" + self.original)
            self.assertEqual(read(self.alg), self.original, "the file itself is untouched")
            os.remove(os.path.join(self.dir, "matrice.SAV"))

    def test_bytes_written_paste_time_and_peak_memory(self):
        """Figures for BENCHMARKS.md (written to standard error): the bytes sent for one typed
        character beside the floor (one positioning per changed run of cells, then the final
        cursor), for scrolling a full-screen window one line, the time of a 60 KB bracketed
        paste, and the peak memory with a 60 KB file open."""
        lines = ["{ ligne %03d de remplissage pour le test de la taille du fichier ouvert }" % i for i in range(800)]
        big = ("\r\n".join(lines) + "\r\n").encode()[:60000]
        with open(os.path.join(self.dir, "grand.alg"), "wb") as f:
            f.write(big)
        figures = {}
        with Term([SCRIVEL, "grand.alg"], cwd=self.dir) as t:
            t.wait_for("grand.alg")
            t.keys("End").wait_settled()
            clock = t.row(0)
            t.type("x").wait_settled()   # the first change also sets the modified mark
            import re
            import time
            # Several characters typed, each measured. The menu bar's clock changes every second;
            # a character whose frame follows a tick pays for the colours the clock left (the
            # terminal's rendition is kept across frames). So each measure starts just after a
            # tick: a first character takes the text's colours back, the second is measured, and
            # it counts as clean when the clock did not tick again meanwhile (on a slow build the
            # others are reported beside it). Both are taken away again, so that the line never
            # outgrows the window.
            def next_tick(shown, timeout=3.0):
                deadline = time.monotonic() + timeout
                while t.row(0) == shown and time.monotonic() < deadline:
                    t.mark()   # reads what the program wrote
                    time.sleep(0.01)
                return t.wait_settled(quiet=0.02).row(0)

            clean, ticked = [], []
            for ch in "yzabcdefgh":
                clock = next_tick(t.row(0))
                t.type("w").wait_settled(quiet=0.05)
                before = [t.row(y) for y in range(t.rows)]
                mark = t.mark()
                t.type(ch).wait_settled(quiet=0.05)
                sent = t.bytes_since(mark)
                after = [t.row(y) for y in range(t.rows)]
                floor = runs = 0
                for y in range(t.rows):
                    x = 0
                    while x < t.cols:
                        if before[y][x] != after[y][x]:
                            start = x
                            while x < t.cols and before[y][x] != after[y][x]:
                                x += 1
                            floor += len("\x1b[%d;%dH" % (y + 1, start + 1)) + len(after[y][start:x].encode())
                            runs += 1
                        else:
                            x += 1
                cx, cy, _ = t.cursor()
                floor += len("\x1b[%d;%dH" % (cy + 1, cx + 1))
                # at most one positioning per changed run, and one for the cursor
                moves = len(re.findall(rb"\x1b\[\d+;\d+H", sent))
                self.assertLessEqual(moves, runs + 1, sent)
                tick = after[0] != clock
                (ticked if tick else clean).append((len(sent), floor, sent))
                t.keys("Backspace", "Backspace").wait_settled()
                if len(clean) >= 3:
                    break
            self.assertTrue(clean, "every character followed a clock tick")
            sent, floor, what = max(clean)
            figures["type one character: bytes"] = sent
            figures["type one character: floor"] = floor
            figures["type one character: bytes / floor"] = round(sent / floor, 2)
            figures["type one character: what was sent"] = what
            if ticked:
                figures["type one character with or after a clock tick: bytes, floor"] = max(ticked)[:2]
            self.assertLessEqual(sent, 1.2 * floor, what)
            # scrolling one line: the cursor on the last row of the view, then Down
            t.keys("Ctrl+PgUp").wait_settled()
            for _ in range(20):
                t.keys("Down")
            t.wait_settled()
            mark = t.mark()
            t.keys("Down").wait_settled()
            figures["scroll one line: bytes"] = len(t.bytes_since(mark))
            # peak memory with the 60 KB file open
            with open("/proc/%d/status" % t.proc.pid) as f:
                for line in f:
                    if line.startswith("VmHWM"):
                        figures["peak memory, 60 KB file open (VmHWM)"] = line.split(":")[1].strip()
            t.keys("Alt+Q").wait_for("Sauver?")
            t.keys("n")
            self.assertEqual(t.wait_exit(), 0)
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            t.keys("Alt+F", "n").wait_for("Sans nom")
            block = big.replace(b"\r\n", b"\r")   # as a terminal sends a pasted block
            import time
            start = time.monotonic()
            t.send(PASTE_START + block + PASTE_END)
            t.wait_for("ligne 7", timeout=30)
            t.wait_settled(quiet=0.05)
            figures["bracketed paste of 60 KB, until the screen settled (s)"] = round(time.monotonic() - start, 3)
            self.assertIn("☼", t.row(23))
            t.keys("Alt+Backspace").wait_settled()   # one undo step takes it all away
            self.assertNotIn("ligne", t.text())
            t.keys("Alt+Q").wait_for("Sauver fichier ?")
            t.keys("n")
            self.assertEqual(t.wait_exit(), 0)
        # Scrolling a text whose lines all differ: the terminal scrolls the window's rows, and the
        # screen shows the right lines afterwards.
        words = ["si", "alors", "sinon", "tant que", "faire", "pour", "de", "a", "lire", "ecrire", "fin"]
        seed, text = 7, []
        for i in range(60):
            line = "{ %02d" % i
            for _ in range(3 + i % 5):
                seed = (seed * 1103515245 + 12345) % 2 ** 31
                line += " " + words[seed % len(words)]
            text.append(line + " }")
        with open(os.path.join(self.dir, "texte.alg"), "wb") as f:
            f.write(("\r\n".join(text) + "\r\n").encode())
        with Term([SCRIVEL, "texte.alg"], cwd=self.dir) as t:
            t.wait_for("texte.alg")
            for _ in range(20):
                t.keys("Down")
            t.wait_settled()
            mark = t.mark()
            t.keys("Down").wait_settled()
            figures["scroll one line of a text whose lines differ: bytes"] = len(t.bytes_since(mark))
            self.assertIn(b"S", t.bytes_since(mark))
            self.assertEqual([t.row(y)[1:1 + len(text[y - 1])] for y in range(2, 23)], text[1:22])
            for _ in range(20):
                t.keys("Up")
            t.wait_settled()
            mark = t.mark()
            t.keys("Up").wait_settled()
            figures["the same scrolled back: bytes"] = len(t.bytes_since(mark))
            self.assertEqual([t.row(y)[1:1 + len(text[y - 2])] for y in range(2, 23)], text[0:21])
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
        sys.stderr.write("figures: %r\n" % figures)


if __name__ == "__main__":
    VELMORANT, SCRIVEL, SAMPLE = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
