"""Bytes that velmorant writes to the terminal on the return from a run of calvex, beside those of
one fresh frame of the same screen (drawn whole after a change of window size).

Usage: /usr/bin/python3 tests/shell/bench_return_bytes.py build/bin/velmorant data/algos/matrice.alg
The calvex built beside velmorant runs the sample; the figures are printed, the ratio last.
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402


def main(velmorant, sample):
    root = tempfile.mkdtemp(prefix="velmorant_bytes_")
    try:
        shutil.copy(sample, os.path.join(root, "prog.alg"))
        with Term([os.path.abspath(velmorant)], cwd=root, path="/usr/bin:/bin") as t:
            t.wait_for("Appuyer sur une touche")
            t.keys("Space").wait_for("Esc:Quitter")
            t.keys("Alt+X").wait_for("Nom du fichier")
            t.type("prog<Enter>")
            t.wait_for("Appuyer sur Entrée pour revenir", timeout=30)
            mark = t.mark()
            t.keys("Enter").wait_for("1 prog.ALG", timeout=30)
            t.wait_settled(quiet=0.5)
            back = len(t.bytes_since(mark))
            # One fresh frame of the same screen: away to another size and back, the second
            # change drawing the 80x25 screen whole.
            t.resize(81, 25).wait_settled(quiet=0.5)
            mark = t.mark()
            t.resize(80, 25).wait_settled(quiet=0.5)
            fresh = len(t.bytes_since(mark))
            t.keys("Esc").wait_for("( O/N )")
            t.type("O")
            t.wait_exit()
        print("return from calvex: %d bytes" % back)
        print("one fresh frame:    %d bytes" % fresh)
        print("ratio:              %.2f" % (back / fresh))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
