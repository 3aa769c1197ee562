"""scrivel end to end: context help with its cross references, the colour dialog and the desktop
file across a restart, in a pseudo-terminal read through pyte.

Usage: /usr/bin/python3 e2e_help.py PATH/TO/scrivel
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

SCRIVEL = None


class HelpColoursDesktop(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="scrivel_help_e2e_")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_help_colours_and_desktop_come_back(self):
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("Fichier")
            self.assertNotIn("Erreur", t.text())   # no desktop saved yet: no box
            # F1: the editor's topic, which opens with the block keys.
            t.keys("F1").wait_for("Help")
            self.assertIn("Ctrl+K B", t.text())
            # Tab to the second cross reference (the clipboard), Enter follows it.
            t.keys("Tab").wait_settled()
            t.keys("Enter").wait_for("garde le dernier")
            t.keys("Esc").wait_settled()
            self.assertNotIn("Help", t.text())
            # An ASCII chart on the desktop, then a new colour for the desktop.
            t.keys("F10").wait_settled()
            t.keys("Enter").wait_settled()
            t.keys("t").wait_for("ASCII")
            desktop_before = t.attr_bytes(23)[79]
            t.keys("Alt+O").wait_settled()
            t.keys("c").wait_for("Couleurs")
            t.keys("Tab").wait_settled()
            t.keys("Tab").wait_settled()
            t.keys("Right").wait_settled()   # foreground 1 -> 2
            t.keys("Enter").wait_settled()
            self.assertNotIn("Couleurs", t.text())
            desktop_after = t.attr_bytes(23)[79]
            self.assertNotEqual(desktop_after, desktop_before)
            self.assertEqual(desktop_after & 0x0F, 2)
            t.keys("Alt+O").wait_settled()
            t.keys("v").wait_settled()
            self.assertTrue(os.path.exists(os.path.join(self.dir, "Scrivel.DSK")))
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("ASCII")
            t.wait_settled()
            self.assertNotIn("Erreur", t.text())
            self.assertEqual(t.attr_bytes(23)[79], desktop_after)
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)


    def test_help_in_an_edit_window_and_the_window_after_a_restart(self):
        with open(os.path.join(self.dir, "essai.alg"), "wb") as f:
            f.write(b"ALGO essai\r\nDEBUT\r\n  ECRIRE(42)\r\nFIN\r\n")
        with Term([SCRIVEL, "essai.alg"], cwd=self.dir) as t:
            t.wait_for("ECRIRE(42)")
            # F1 in the edit window: the editor's topic, which opens with the block keys.
            t.keys("F1").wait_for("Help")
            self.assertIn("Ctrl+K B", t.text())
            t.keys("Tab").wait_settled()
            t.keys("Enter").wait_for("garde le dernier")
            t.keys("Esc").wait_settled()
            self.assertNotIn("Help", t.text())
            self.assertIn("ECRIRE(42)", t.text())
            t.keys("Alt+O").wait_settled()
            t.keys("v").wait_settled()
            self.assertTrue(os.path.exists(os.path.join(self.dir, "Scrivel.DSK")))
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)
        # Restarted with no file named: the edit window comes back from the desktop file.
        with Term([SCRIVEL], cwd=self.dir) as t:
            t.wait_for("ECRIRE(42)")
            t.wait_settled()
            self.assertNotIn("Erreur", t.text())
            self.assertIn("essai.alg", t.text())
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(), 0)

if __name__ == "__main__":
    SCRIVEL = sys.argv.pop(1)
    unittest.main()
