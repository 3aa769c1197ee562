"""The terminal device end to end: console_probe in a pseudo-terminal, read through pyte.

Usage: /usr/bin/python3 test_console_probe.py PATH/TO/console_probe
"""
import os
import signal
import sys
import termios
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from term import Term  # noqa: E402

PROBE = None

# What the device sends when it lets go of the terminal.
LEAVE_ALTERNATE = b"\x1b[?1049l"
MOUSE_OFF = b"\x1b[?1000l"
META_RESTORED = b"\x1b[?1036r"
CLEAR = b"\x1b[H\x1b[2J"


def start(**kwargs):
    t = Term([PROBE], **kwargs)
    t.wait_for("Touche : (aucune)")
    return t


def cooked(t):
    """True when the terminal is back in its normal (line, echo) mode."""
    lflag = termios.tcgetattr(t.master)[3]
    return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)


class Screen(unittest.TestCase):
    def test_glyphs_colours_blink_and_cursor(self):
        with start() as t:
            self.assertEqual(t.row(0).rstrip(), "Sonde de console")
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            self.assertEqual(t.row(2)[40:55], "┌─ Résultats ──")
            self.assertEqual(t.row(4)[2:24], "║ Entrée : é è à ç ù  ")
            # 0x01 0x1B 0x07 0x00 0x7F as their glyphs
            self.assertEqual(t.row(4)[42:59], "Contrôles : ☺←• ⌂")
            self.assertEqual(t.row(8)[2:31], "╚" + "═" * 27 + "╝")
            self.assertEqual(t.attr_bytes(0)[0], 0x70)
            self.assertEqual(t.attr_bytes(2)[2], 0x1F)
            self.assertEqual(t.attr_bytes(4)[4], 0x1E)
            self.assertEqual(t.attr_bytes(4)[40], 0x4F)
            self.assertEqual(t.attr_bytes(10)[2:18], list(range(16)))
            self.assertEqual(t.attr_bytes(10)[20:28], [c << 4 | 0x0F for c in range(8)])
            blink = t.attrs(12)
            self.assertTrue(all(a.blink for a in blink[2:10]))
            self.assertEqual(blink[2].fg, 12)
            self.assertFalse(any(a.blink for a in blink[12:16]))
            self.assertEqual(t.attr_bytes(12)[2], 0x8C)
            self.assertEqual(t.cursor(), (5, 6, True))
            self.assertIn(b"\x1b[2 q", t.output)     # block cursor
            self.assertIn(b"\x1b[?1036h", t.output)   # Meta sends Escape
            self.assertIn(b"\x1b[?1006h", t.output)   # SGR mouse reports
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_no_colour_when_asked(self):
        with start(env={"NO_COLOR": "1"}) as t:
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            self.assertTrue(all(a.fg is None and a.bg is None for a in t.attrs(10)))
            self.assertTrue(t.attrs(0)[0].reverse)
            self.assertTrue(t.attrs(10)[17].bold)
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_unusable_terminals_are_refused_with_a_message(self):
        for term, message in (("dumb", "le terminal (TERM=dumb) ne sait pas placer le curseur"),
                              ("nosuchterm", "terminal inconnu (TERM=nosuchterm)")):
            with self.subTest(term=term), Term([PROBE], term=term) as t:
                self.assertEqual(t.wait_exit(), 1)
                self.assertIn(message, t.stderr.decode())
                self.assertTrue(cooked(t))

    def test_other_terminal_descriptions(self):
        # monochrome with padding in its description (vt100), eight colours (linux, screen, rxvt)
        for term in ("vt100", "linux", "screen", "rxvt"):
            with self.subTest(term=term), start(term=term) as t:
                self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
                self.assertEqual(t.row(4)[42:59], "Contrôles : ☺←• ⌂")
                t.keys("F1").wait_settled()
                self.assertEqual(t.row(24).rstrip(), "#1 Touche : F1 code=3B00 shift=00")
                self.assertEqual(t.cursor(), (5, 6, True))
                self.assertNotIn(b"$<", bytes(t.output), "padding is not text")
                t.keys("Alt+Q")
                self.assertEqual(t.wait_exit(), 0)

    def test_eight_colour_terminal_shows_bright_as_bold(self):
        with start(term="xterm") as t:
            self.assertEqual(t.attr_bytes(10)[2:18], list(range(16)))
            self.assertEqual(t.attr_bytes(0)[0], 0x70)
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


# key name as sent, the name the probe shows, code, shift
KEYS = [
    ("F1", "F1", 0x3B00, 0), ("F10", "F10", 0x4400, 0), ("Shift+F6", "Shift+F6", 0x5900, 3),
    ("Ctrl+F5", "Ctrl+F5", 0x6200, 4), ("Ctrl+F7", "Ctrl+F7", 0x6400, 4), ("Ctrl+F9", "Ctrl+F9", 0x6600, 4),
    ("Alt+F3", "Alt+F3", 0x6A00, 8), ("Ctrl+Home", "Ctrl+Home", 0x7700, 4), ("Ctrl+Left", "Ctrl+Left", 0x7300, 4),
    ("Ctrl+Right", "Ctrl+Right", 0x7400, 4), ("Ctrl+PgUp", "Ctrl+PgUp", 0x8400, 4),
    ("Ctrl+PgDn", "Ctrl+PgDn", 0x7600, 4), ("Alt+S", "Alt+S", 0x1F00, 8), ("Alt+M", "Alt+M", 0x3200, 8),
    ("Home", "Home", 0x4700, 0), ("End", "End", 0x4F00, 0), ("Shift+Up", "Shift+Up", 0x4800, 3),
    ("Shift+Del", "Shift+Del", 0x5300, 3), ("Ctrl+Ins", "Ctrl+Ins", 0x9200, 4), ("Del", "Del", 0x5300, 0),
    ("é", "é", 0x0082, 0), ("a", "a", 0x1E61, 0), ("Enter", "Enter", 0x1C0D, 0), ("Tab", "Tab", 0x0F09, 0),
    ("Backspace", "Backspace", 0x0E08, 0), ("Esc", "Esc", 0x011B, 0),
    # control keys are keys in raw mode, not signals or flow control
    ("Ctrl+C", "Ctrl+C", 0x2E03, 4), ("Ctrl+S", "Ctrl+S", 0x1F13, 4), ("Ctrl+Q", "Ctrl+Q", 0x1011, 4),
    ("Ctrl+Z", "Ctrl+Z", 0x2C1A, 4), ("Ctrl+K", "Ctrl+K", 0x250B, 4),
]


class Keys(unittest.TestCase):
    def check_keys(self, t, table):
        for n, (name, shown, code, shift) in enumerate(table, 1):
            t.keys(name).wait_settled()
            self.assertEqual(t.row(24).rstrip(), "#%d Touche : %s code=%04X shift=%02X" % (n, shown, code, shift),
                             "key %s" % name)

    def test_xterm_keys_and_restore_on_alt_q(self):
        with start() as t:
            self.check_keys(t, KEYS)
            mark = t.mark()
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
            tail = t.bytes_since(mark)
            for seq in (LEAVE_ALTERNATE, MOUSE_OFF, META_RESTORED):
                self.assertIn(seq, tail)
            self.assertTrue(cooked(t))

    def test_tmux_forms_under_screen_terminal(self):
        # tmux with TERM=screen-256color sends Home and End in the VT220 form
        with start(term="screen-256color") as t:
            t.send(b"\x1b[1~").wait_settled()
            self.assertIn("Touche : Home code=4700", t.row(24))
            t.send(b"\x1b[4~").wait_settled()
            self.assertIn("Touche : End code=4F00", t.row(24))
            t.send(b"\x1b[17;2~").wait_settled()
            self.assertIn("Touche : Shift+F6 code=5900", t.row(24))
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_mouse_reports(self):
        with start() as t:
            t.send(b"\x1b[<0;10;5M").wait_settled()
            self.assertEqual(t.row(24).rstrip(), "#1 Souris : appui x=9 y=4 boutons=1 bouton=1 shift=00")
            t.send(b"\x1b[<0;10;5m").wait_settled()
            self.assertEqual(t.row(24).rstrip(), "#2 Souris : relâche x=9 y=4 boutons=0 bouton=1 shift=00")
            t.send(b"\x1b[<65;1;1M").wait_settled()
            self.assertEqual(t.row(24).rstrip(), "#3 Souris : molette bas x=0 y=0 boutons=0 bouton=0 shift=00")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


class Resize(unittest.TestCase):
    def test_small_terminal_shows_the_notice_then_the_screen_again(self):
        with start() as t:
            t.resize(70, 20).wait_for("Agrandissez le terminal")
            self.assertEqual(t.row(0).rstrip(), "Agrandissez le terminal à 80 colonnes sur 25 lignes au moins.")
            t.keys("x").wait_settled()   # dropped while the notice shows
            self.assertNotIn("Touche", t.text())
            t.resize(40, 12).wait_settled()   # narrower than the notice: wrapped at blanks
            self.assertEqual([t.row(y).rstrip() for y in range(3)],
                             ["Agrandissez le terminal à 80 colonnes", "sur 25 lignes au moins.", ""])
            t.resize(100, 30).wait_for("Sonde de console")
            self.assertEqual(t.row(24).rstrip(), "#1 Taille")
            self.assertEqual(t.row(4)[2:24], "║ Entrée : é è à ç ù  ")
            self.assertEqual(t.row(29).strip(), "")
            t.keys("F1").wait_settled()
            self.assertEqual(t.row(24).rstrip(), "#2 Touche : F1 code=3B00 shift=00")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_continued_after_a_stop_repaints_the_whole_screen(self):
        with start() as t:
            t.signal(signal.SIGSTOP).wait_settled(first=0.3)
            mark = t.mark()
            t.signal(signal.SIGCONT).wait_for("#1 Taille")
            self.assertIn("Sonde de console".encode(), t.bytes_since(mark))
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

    def test_starting_small_waits_for_a_larger_terminal(self):
        with Term([PROBE], cols=60, rows=20) as t:
            t.wait_for("Agrandissez")
            t.resize(80, 25).wait_for("Sonde de console")
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


class Restore(unittest.TestCase):
    def assert_restored(self, t, mark):
        tail = t.bytes_since(mark)
        for seq in (LEAVE_ALTERNATE, MOUSE_OFF, META_RESTORED):
            self.assertIn(seq, tail)
        self.assertTrue(cooked(t))

    def test_termination_signals_restore_and_exit_128_plus_signal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(sig=sig), start() as t:
                mark = t.mark()
                t.signal(sig)
                self.assertEqual(t.wait_exit(), 128 + sig)
                self.assert_restored(t, mark)

    def test_exit_terminate_and_fatal_signal_restore(self):
        # Ctrl+E: exit(3); Ctrl+T: an uncaught exception; Ctrl+G: SIGSEGV; Ctrl+O: stack overflow
        # (status 1: the sanitizers' handlers, which run after the device's, end the program)
        for key, statuses in (("Ctrl+E", (3,)), ("Ctrl+T", (-signal.SIGABRT, 1)),
                              ("Ctrl+G", (-signal.SIGSEGV, 1)), ("Ctrl+O", (-signal.SIGSEGV, 1))):
            with self.subTest(key=key), start() as t:
                mark = t.mark()
                t.keys(key)
                self.assertIn(t.wait_exit(), statuses)
                self.assert_restored(t, mark)
                if key == "Ctrl+T":
                    self.assertIn(b"exception volontaire", t.stderr)


class Suspend(unittest.TestCase):
    def test_child_gets_a_normal_terminal_and_the_screen_comes_back_whole(self):
        with Term([PROBE, "/bin/stty", "-a"]) as t:
            t.wait_for("Touche : (aucune)")
            t.keys("F1").wait_settled()
            mark = t.mark()
            # the child's output first, then the repainted screen (a settle could fall between)
            t.keys("Ctrl+X").wait_bytes(b"speed", mark).wait_for("Touche : F1")
            during = t.bytes_since(mark)
            # handed over: mouse and Meta modes off, the alternate screen kept and cleared, cooked
            # mode for the child
            child = during.index(b"speed")
            for seq in (MOUSE_OFF, META_RESTORED, CLEAR):
                self.assertLess(during.index(seq), child)
            self.assertNotIn(LEAVE_ALTERNATE, during[:child])
            self.assertIsNotNone(t.screen.main_lines, "the alternate screen is kept")
            main = "".join(c.data for line in t.screen.main_lines.values() for c in line.values())
            self.assertNotIn("speed", main, "the child wrote on the alternate screen")
            settings = during[child:].split()
            self.assertIn(b"icanon", settings)
            self.assertIn(b"echo", settings)
            # taken back: modes on again, the whole screen repainted
            after = during[child:]
            self.assertIn(b"\x1b[?1049h", after)
            self.assertIn(b"\x1b[?1006h", after)
            self.assertIn(b"\x1b[?1036h", after)
            self.assertIn("Sonde de console".encode(), after)
            self.assertIn("Données".encode(), after)
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            self.assertEqual(t.row(24).rstrip(), "#1 Touche : F1 code=3B00 shift=00")
            t.keys("F2").wait_settled()
            self.assertEqual(t.row(24).rstrip(), "#2 Touche : F2 code=3C00 shift=00")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertTrue(cooked(t))


    def test_a_resize_while_the_child_runs_is_reported_after(self):
        with Term([PROBE, "/bin/sleep", "0.5"]) as t:
            t.wait_for("Touche : (aucune)")
            mark = t.mark()
            # the size changes only once the child has the terminal
            t.keys("Ctrl+X").wait_bytes(CLEAR, mark)
            t.resize(90, 28).wait_for("#1 Taille")
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            self.assertEqual(t.row(27).strip(), "")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


# Runs the probe as a job of its own in the foreground, as a job-control shell does, so that a
# stop really stops it; when it stops, says so and gives it the terminal back after a line.
JOB_SHELL = r"""
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(0, os.getpgrp())
    os.execv(sys.argv[1], sys.argv[1:])
try:
    os.setpgid(pid, pid)
except OSError:
    pass
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if os.WIFSTOPPED(status):
        os.tcsetpgrp(0, os.getpgrp())
        os.write(1, b"ARRET\n")
        os.read(0, 100)
        os.tcsetpgrp(0, pid)
        os.kill(pid, signal.SIGCONT)
    else:
        sys.exit(os.waitstatus_to_exitcode(status))
"""


class Stop(unittest.TestCase):
    def test_a_stop_gives_the_terminal_back_and_continuing_takes_it_again(self):
        with Term([sys.executable, "-c", JOB_SHELL, PROBE]) as t:
            t.wait_for("Touche : (aucune)")
            t.keys("F1").wait_for("#1 Touche : F1")
            probe = os.tcgetpgrp(t.master)
            mark = t.mark()
            os.killpg(probe, signal.SIGTSTP)
            t.wait_for("ARRET")
            stopped = t.bytes_since(mark)
            for seq in (LEAVE_ALTERNATE, MOUSE_OFF, META_RESTORED):
                self.assertIn(seq, stopped)
            self.assertTrue(cooked(t))
            mark = t.mark()
            t.send("\r").wait_for("Sonde de console")
            after = t.bytes_since(mark)
            for seq in (b"\x1b[?1049h", b"\x1b[?1006h", b"\x1b[?1036h"):
                self.assertIn(seq, after)
            self.assertFalse(cooked(t))
            self.assertEqual(t.row(2)[2:14], "╔═ Données ═")
            self.assertEqual(t.row(24).rstrip(), "#2 Taille")   # told, as after a resize
            self.assertEqual(t.cursor(), (5, 6, True))
            self.assertIn(b"\x1b[2 q", after)   # the block cursor asked again
            t.keys("F2").wait_for("#3 Touche : F2")
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
            self.assertTrue(cooked(t))


class Output(unittest.TestCase):
    def test_frames_send_only_what_changed(self):
        """Also the benchmark of README.md: the bytes each kind of frame costs."""
        with Term([PROBE]) as t:
            t.wait_for("Touche : (aucune)")
            start = bytes(t.output)
            # the probe turns the mouse on just before its first frame
            setup = start.index(b"\x1b[?1006h") + len(b"\x1b[?1006h")
            first = len(start) - setup
            mark = t.mark()
            t.keys("Ctrl+R").wait_settled()
            one_row = len(t.bytes_since(mark))
            self.assertIn("Une ligne entière", t.row(20))
            mark = t.mark()
            t.keys("Ctrl+N").wait_settled()
            unchanged = len(t.bytes_since(mark))
            mark = t.mark()
            t.resize(81, 25).wait_settled()
            repaint = len(t.bytes_since(mark))
            print("\nbytes written: set-up %d, first full frame %d, one row changed %d, no change %d, "
                  "full repaint after a resize %d" % (setup, first, one_row, unchanged, repaint), file=sys.stderr)
            self.assertLess(first, 4000)
            self.assertLess(one_row, 200)
            self.assertEqual(unchanged, 0)
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    PROBE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
