"""The harness's key names give the bytes xterm sends. Usage: /usr/bin/python3 test_keys.py"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from keys import key_bytes  # noqa: E402

CASES = [
    ("F1", b"\x1bOP"), ("F4", b"\x1bOS"), ("F5", b"\x1b[15~"), ("F10", b"\x1b[21~"), ("F12", b"\x1b[24~"),
    ("Shift+F6", b"\x1b[17;2~"), ("Ctrl+F5", b"\x1b[15;5~"), ("Alt+F3", b"\x1b[1;3R"), ("Shift+F1", b"\x1b[1;2P"),
    ("Up", b"\x1b[A"), ("Home", b"\x1b[H"), ("End", b"\x1b[F"), ("Ctrl+Home", b"\x1b[1;5H"),
    ("Ctrl+Left", b"\x1b[1;5D"), ("Ctrl+Shift+Left", b"\x1b[1;6D"), ("Shift+Up", b"\x1b[1;2A"),
    ("PgUp", b"\x1b[5~"), ("Ctrl+PgDn", b"\x1b[6;5~"), ("Ins", b"\x1b[2~"), ("Shift+Del", b"\x1b[3;2~"),
    ("Esc", b"\x1b"), ("Enter", b"\r"), ("Tab", b"\t"), ("Shift+Tab", b"\x1b[Z"), ("Backspace", b"\x7f"),
    ("Space", b" "), ("Alt+S", b"\x1bs"), ("Alt+s", b"\x1bs"), ("Alt+1", b"\x1b1"), ("Ctrl+K", b"\x0b"),
    ("Ctrl+c", b"\x03"), ("a", b"a"), ("é", b"\xc3\xa9"), ("<", b"<"), ("+", b"+"), ("Alt+Enter", b"\x1b\r"),
]


class KeyNames(unittest.TestCase):
    def test_names_give_xterm_bytes(self):
        for name, want in CASES:
            self.assertEqual(key_bytes(name), want, name)

    def test_unknown_names_are_refused(self):
        for name in ("F13x", "Hyper+A", "Ctrl+é", "PageUp"):
            with self.assertRaises(ValueError, msg=name):
                key_bytes(name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
