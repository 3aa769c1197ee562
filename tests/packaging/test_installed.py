"""The system as it is installed, run from an unrelated directory with PATH holding only the
installed bin: the programs answer, the shell finds its delivered texts through
../share/velmorant and its tools, the editor finds its help file. Installed: laid out by
`cmake --install` under a fresh prefix. Packaged: the Debian package unpacked by dpkg-deb -x
into a fresh root, its control fields and contents as dpkg-deb shows them.

Usage: /usr/bin/python3 test_installed.py CMAKE BUILD_DIR DEB_FILE [TestCase.test_method]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from term import Term  # noqa: E402

CMAKE = BUILD = DEB = None
PROGRAMS = ("velmorant", "scrivel", "calvex", "alignor")


def run(argv):
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s failed:\n%s%s" % (" ".join(argv), done.stdout, done.stderr))
    return done.stdout


class Installed(unittest.TestCase):
    @classmethod
    def lay_out(cls):
        cls.prefix = os.path.join(cls.root, "prefix")
        run([CMAKE, "--install", BUILD, "--prefix", cls.prefix])

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="velmorant_install_")
        cls.lay_out()
        cls.bin = os.path.join(cls.prefix, "bin")
        cls.share = os.path.join(cls.prefix, "share", "velmorant")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="travail_", dir=self.root)   # holds nothing

    def env(self):
        env = {"PATH": self.bin, "HOME": self.root, "LANG": "C.UTF-8"}
        for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if k in os.environ:
                env[k] = os.environ[k]
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":handle_segv=0:handle_sigbus=0:handle_abort=0"
        return env

    def test_the_layout(self):
        expected = ["bin/" + p for p in PROGRAMS] + [
            "share/velmorant/EnvQ22.Txt", "share/velmorant/demo2.txt", "share/velmorant/Manuel22.HLP",
            "share/velmorant/algos/somme.alg", "share/velmorant/algos/matrice.alg",
            "share/doc/velmorant/README.md", "share/doc/velmorant/guide.txt"] + [
            "share/man/man1/%s.1" % p for p in PROGRAMS]
        for rel in expected:
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, rel)), rel)
        for p in PROGRAMS:
            self.assertTrue(os.access(os.path.join(self.bin, p), os.X_OK), p)
        # Every picture the installed README shows is installed beside it.
        doc = os.path.join(self.prefix, "share", "doc", "velmorant")
        with open(os.path.join(doc, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        for link in re.findall(r"\]\((docs/[^)]+\.svg)\)", readme):
            self.assertTrue(os.path.isfile(os.path.join(doc, link)), link)
        # The manual pages carry the version.
        with open(os.path.join(self.prefix, "share", "man", "man1", "velmorant.1"), encoding="utf-8") as f:
            self.assertNotIn("@PROJECT_VERSION@", f.read())

    def test_the_programs_answer_by_their_names_along_path(self):
        for p in PROGRAMS:
            done = subprocess.run([p, "--version"], cwd=self.work, env=self.env(), capture_output=True, text=True,
                                  timeout=20, stdin=subprocess.DEVNULL)
            self.assertEqual(done.returncode, 0, p)
            self.assertRegex(done.stdout, r"^%s \d+\.\d\d\n$" % p)

    def test_calvex_runs_an_installed_sample(self):
        shutil.copy(os.path.join(self.share, "algos", "somme.alg"), self.work)
        done = subprocess.run(["calvex", "somme.alg", "S", "NON", "3"], cwd=self.work, env=self.env(),
                              input="4\n1\n2\n3\n4\n", capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("Fin normale de l'algorithme", done.stdout)
        for name in ("Fcompil.Vlm", "Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm"):
            self.assertTrue(os.path.isfile(os.path.join(self.work, name)), name)

    def start(self, argv):
        env = self.env()
        return Term(argv, cwd=self.work, env={k: v for k, v in env.items() if k != "PATH"}, path=env["PATH"])

    def test_the_shell_finds_its_texts_and_its_tools(self):
        with self.start(["velmorant"]) as t:
            t.wait_for("Appuyer sur une touche")
            t.keys("Space").wait_for("Esc:Quitter")
            # The presentation window is EnvQ22.Txt, found in ../share/velmorant.
            t.wait_for("VELMORANT II, niveau 2")
            # The user guide is demo2.txt.
            t.keys("Alt+U").wait_for("GUIDE D'UTILISATION DE VELMORANT II")
            t.keys("Esc").wait_settled()
            # calvex, found beside the shell, simulates an installed sample.
            shutil.copy(os.path.join(self.share, "algos", "matrice.alg"), self.work)
            t.keys("Alt+S").wait_for("Nom du fichier")
            t.type("matrice<Enter>")
            t.wait_for("Appuyer sur Entrée pour revenir", timeout=30)
            t.keys("Enter").wait_for("1 matrice.ALG", timeout=20)
            self.assertNotIn("Erreur", t.row(24))
            self.assertTrue(os.path.isfile(os.path.join(self.work, "Simulation.Vlm")))
            t.keys("Esc").wait_for("Voulez-vous réellement quitter")
            t.keys("O")
            self.assertEqual(t.wait_exit(timeout=20), 0)

    def test_the_editor_finds_its_help_file(self):
        shutil.copy(os.path.join(self.share, "algos", "somme.alg"), self.work)
        with self.start(["scrivel", "somme.alg"]) as t:
            t.wait_for("somme.alg")
            t.keys("F1").wait_for("Blocs de texte")
            t.keys("Esc").wait_settled()
            t.keys("Alt+Q")
            self.assertEqual(t.wait_exit(timeout=20), 0)


class Packaged(Installed):
    """The same checks on the Debian package's files, unpacked under a root of their own."""

    @classmethod
    def lay_out(cls):
        run(["dpkg-deb", "-x", DEB, os.path.join(cls.root, "racine")])
        cls.prefix = os.path.join(cls.root, "racine", "usr")

    def test_the_control_fields(self):
        info = run(["dpkg-deb", "--info", DEB])
        fields = dict(re.findall(r"^ ([A-Z][\w-]*): (.*)$", info, re.M))
        self.assertEqual(fields.get("Package"), "velmorant")
        self.assertRegex(fields.get("Version", ""), r"^\d+\.\d\d$")
        self.assertEqual(fields.get("Section"), "education")
        self.assertRegex(fields.get("Maintainer", ""), r".+ <[^>]+@[^>]+>$")
        self.assertLessEqual(len(fields.get("Description", "")), 80)
        # The dependencies come from the programs' shared libraries.
        for lib in ("libc6", "libncursesw6"):
            self.assertRegex(fields.get("Depends", ""), r"(^|, )%s( \(|,|$)" % lib)
        # The long description, in English and in French.
        self.assertIn("students write, indent, run and", info)
        self.assertIn("les étudiants écrivent", info)

    def test_the_contents(self):
        listing = run(["dpkg-deb", "--contents", DEB])
        files = set(re.findall(r" \./(\S+)$", listing, re.M))
        for p in PROGRAMS:
            self.assertIn("usr/bin/" + p, files)
            self.assertIn("usr/share/man/man1/%s.1" % p, files)
        for f in ("usr/share/velmorant/EnvQ22.Txt", "usr/share/velmorant/demo2.txt",
                  "usr/share/velmorant/Manuel22.HLP", "usr/share/velmorant/algos/somme.alg",
                  "usr/share/doc/velmorant/README.md", "usr/share/doc/velmorant/guide.txt"):
            self.assertIn(f, files)
        self.assertFalse([f for f in files if not f.startswith("usr/")], "everything under /usr")
        # Owned by root, the programs executable by all.
        for line in listing.splitlines():
            self.assertIn(" root/root ", line)
            if " ./usr/bin/" in line and not line.endswith("/"):
                self.assertTrue(line.startswith("-rwxr-xr-x"), line)


if __name__ == "__main__":
    CMAKE, BUILD, DEB = sys.argv[1], sys.argv[2], sys.argv[3]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
