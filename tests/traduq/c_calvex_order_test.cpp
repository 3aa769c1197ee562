// The C translations where C and calvex could part: the order in which operands are computed,
// reals that overflow, the files of a module, the step budget and the depth of calls. Each case
// is run by calvex and by its translation: the same output, the same error at the same line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "q/front.h"
#include "tests/tools/support.h"
#include "traduq/to_c.h"

namespace {

// One row of the tables below. The source is assembled as a fixed ALGORITHME line, decls, DEBUT,
// body, FIN, so decls may hold variables, types and modules, while body holds statements only.
// decls is a std::string because one row adds a function to kModules. A row with an empty lines
// list checks only what the two runs do, not how the C is written.
struct Case {
    const char* what;
    std::string decls;
    const char* body;
    std::vector<std::string> input;
    std::vector<std::string> lines;   // found in the translation, in this order
};

// Builds the whole output the translation must print. Each result line of calvex gets a line feed,
// then, when the run stopped, comes the error line with its number and message. A last line left
// open by ECRIRE therefore also ends before the error line, and the C program has to print it that
// way.
std::string expectedOf(const qt::Outcome& calvex) {
    std::string expected;
    for (const auto& l : calvex.results()) expected += l + "\n";
    if (!calvex.run.ok)
        expected += "*** Erreur d'exécution (ligne " + std::to_string(calvex.run.errorLine) + ") : " + calvex.error() + "\n";
    return expected;
}

// Runs each case by calvex and by its translation, each in a directory of its own.
void runCases(const std::vector<Case>& cases) {
    // Holds the directories of every row and must outlive the loop, since the programs are
    // compiled and run inside it.
    qt::TempDir root;
    int n = 0;
    for (const auto& c : cases) {
        // Adds the row's name to each failure reported in this pass, which the source text alone
        // would not make easy to find.
        SCOPED_TRACE(c.what);
        std::string src = "ALGORITHME Essai ;\n" + c.decls + "\nDEBUT\n" + c.body + "\nFIN.\n";
        // The first row gets q1 for calvex and q1c for the C program. With one shared directory, a
        // file written by the first run would be there for the second to read, and a translation
        // that failed to write it could still pass.
        std::string dir = root.path() + "/q" + std::to_string(++n), cdir = dir + "c";
        // A failed ASSERT leaves runCases at once, so the rows after it are not tried, but the
        // calling test goes on with its next statement.
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(cdir.c_str(), 0755), 0);
        qt::Outcome calvex = qt::runQIn(dir, src, c.input);   // the files the program makes stay there
        // Stopping on a run-time error still counts as having run; that outcome is in run.ok and
        // is compared further down.
        ASSERT_TRUE(calvex.ran) << src;
        auto compiled = q::compile(src);
        std::string text = traduq::toC(*compiled);
        // Position just past the last line found. Each search starts there, so with "q_t1 = F(1);"
        // followed by "x = q_moins(q_t1, F(2), " the second text counts only if it comes after the
        // first.
        size_t at = 0;
        for (const auto& l : c.lines) {
            size_t found = text.find(l, at);
            // The search covers the whole translation, but the failure message shows it from main
            // on, to leave out the long text before it.
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << l << "\n--- in\n" << text.substr(text.find("int main"));
            // A line that is missing leaves the position alone, so the following ones are still
            // looked for from the last match.
            if (found != std::string::npos) at = found + l.size();
        }
        qt::writeFile(cdir + "/prog.c", text);
        std::string log;
        // With -Werror a mere warning in the generated C fails the row, so the translator must
        // also avoid unused variables, missing returns and the like.
        int rc = qt::runProgram("/usr/bin/gcc", {"-std=c11", "-O1", "-Wall", "-Wextra", "-Werror", "prog.c", "-lm", "-o", "prog"},
                                cdir, "", &log, 120);
        ASSERT_EQ(rc, 0) << log;
        std::string in;
        // calvex takes the input as separate lines; the C program reads them from its standard
        // input, so each gets its line feed here.
        for (const auto& l : c.input) in += l + "\n";
        std::string out;
        rc = qt::runProgram(cdir + "/prog", {}, cdir, in, &out, 20);
        EXPECT_EQ(out, expectedOf(calvex)) << src;
        // A translation must exit with 0 after a complete run and with 3 after a run-time error,
        // even when its output is already right.
        EXPECT_EQ(rc, calvex.run.ok ? 0 : 3) << src;
    }
}

// A function that writes its argument and gives it back, one that changes a global, one that
// changes its VAR parameter, one that stops on an index.
constexpr const char* kModules =
    "VAR x, i, z : ENTIER ; t : TABLEAU [1..3] DE ENTIER ; s : CHAINE ; fg : FICHIER DE ENTIER ;\n"
    "FONCTION F (a : ENTIER) : ENTIER ;\nDEBUT\n  ECRIRE (a, ' ') ;\n  RETOURNER a ;\nFIN ;\n"
    "FONCTION G : ENTIER ;\nDEBUT\n  x := x + 10 ;\n  RETOURNER 1 ;\nFIN ;\n"
    "FONCTION H (VAR a : ENTIER) : ENTIER ;\nDEBUT\n  a := a * 2 ;\n  RETOURNER a ;\nFIN ;\n"
    "FONCTION K (a : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER t[a] ;\nFIN ;\n"
    "PROCEDURE P (a, b : ENTIER) ;\nDEBUT\n  ECRIRELN (a - b) ;\nFIN ;";

// C leaves the order of operands and arguments open, so the translator saves an earlier value in a
// q_t variable when a later call could change it or write before it. F shows the order by writing:
// F (1) - F (2) must give "1 2 " and then -1, where the other order would begin with "2 1 ".
TEST(TraduqCOrder, OperandsAndArgumentsFromLeftToRight) {
    // With x at 1, x + G keeps 1, G sets x to 11 and returns 1, giving 2; then G + x sets x to 21
    // and gives 22. Several rows hold two possible errors, such as t[4] := 10 DIV z with z at 0,
    // so the message tells which part was computed first. Temporaries inside a condition must be
    // set again at each pass, and only if the left side of ET or OU calls for the right.
    runCases({
        {"two calls that write", kModules, "x := F (1) - F (2) ;\nECRIRELN (x) ;", {}, {"q_t1 = F(1);", "x = q_moins(q_t1, F(2), "}},
        {"a variable, then a call that changes it", kModules, "x := 1 ;\nECRIRELN (x + G) ;\nECRIRELN (G + x) ;", {},
         {"q_t1 = x;", "ecrire(\"%d\\n\", q_plus(q_t1, G(), "}},
        {"a VAR argument read after the call", kModules, "x := 3 ;\nECRIRELN (H (x) + x, ' ', x + H (x)) ;", {}, {}},
        {"the items of ECRIRE", kModules, "ECRIRELN (F (1), F (2), F (3)) ;", {}, {"q_t1 = F(1);", "q_t2 = F(2);", "ecrire(\"%d%d%d\\n\", q_t1, q_t2, F(3));"}},
        {"the arguments of a call", kModules, "P (F (5), F (7)) ;", {}, {"P(q_t1, F(7));"}},
        {"SOUSCHAINE", kModules, "s := 'abcdef' ;\nECRIRELN (SOUSCHAINE (s, F (2), F (3))) ;", {}, {}},
        {"the right of ET only when the left allows it", kModules,
         "i := 0 ;\nSI (i > 0) ET (F (1) + F (2) > 0) ALORS ECRIRELN ('oui') ; SINON ECRIRELN ('non') ; FSI ;\n"
         "SI (i = 0) OU (F (3) < F (4)) ALORS ECRIRELN ('ou') ; FSI ;\ni := 1 ;\n"
         "SI (i > 0) ET (F (1) + F (2) > 0) ALORS ECRIRELN ('oui') ; FSI ;",
         {}, {"q_t2 = i > 0;", "if (q_t2) {", "q_t1 = F(1);", "q_t2 = q_plus(q_t1, F(2), "}},
        {"the test of TANTQUE at each pass", kModules, "i := 0 ;\nTANTQUE F (i) + F (1) < 4 FAIRE\n  i := i + 1 ;\nFTANTQUE ;\nECRIRELN ;",
         {}, {"while (true) {", "q_t1 = F(i);", "if (!(q_plus(q_t1, F(1), ", ") < 4)) break;", "pas("}},
        {"the test of REPETER", kModules, "i := 0 ;\nREPETER\n  i := i + 1 ;\nJUSQUA F (i) + F (10) > 12 ;\nECRIRELN ;", {}, {}},
        {"the value before the place", kModules, "z := 0 ;\nt[4] := 10 DIV z ;", {}, {}},
        {"a call that stops before an index that would", kModules, "i := 7 ;\nt[i + 1] := K (i) ;", {}, {}},
        {"an index after the value of the same place", kModules, "i := 9 ;\nt[i] := t[i] + 1 ;", {}, {"t.e[q_indice(i, 1, 3, "}},
        {"a call that changes the index", kModules, "x := 1 ;\nt[x] := G ;\nECRIRELN (t[1], ' ', x) ;", {}, {}},
        {"a file not open, before a value that writes", kModules,
         "ECRIRE (fg, F (1)) ;", {}, {"q_en_ecriture(&fg, \"fg\", "}},
        {"a file not open, before an index that stops", kModules,
         "LIRE (fg, t[K (5)]) ;", {}, {"q_en_lecture(&fg, \"fg\", "}},
        {"plain expressions stay as written", kModules, "i := 2 ;\nx := i * F (i) + i ;\nECRIRELN (x) ;", {},
         {"x = q_plus(q_fois(i, F(i), 28), i, 28);"}},
        {"a call that changes a variable in a CAS label",
         std::string(kModules) + "\nFONCTION L (k : ENTIER) : ENTIER ;\nDEBUT\n  CAS k DE\n    0, 0 + G : RETOURNER 5 ;\n"
                                 "  FCAS ;\n  RETOURNER 0 ;\nFIN ;",
         "x := 1 ;\nECRIRELN (x + L (1), ' ', x) ;", {}, {"q_t1 = x;", "q_plus(q_t1, L(1), "}},
    });
}

// An infinity or NaN stays so through sums, differences and products, so one q_fini around the
// whole expression is enough there. A quotient breaks this: 1 / infinity is 0, a finite value,
// which is why the divisor needs a check of its own before the division.
TEST(TraduqCOrder, RealsThatOverflowStopAsInCalvex) {
    // Here 1E200 * 1E200 would be 1E400, beyond the largest double of about 1.8E308, and 1.7E308 +
    // 1.7E308 is too, though an infinity would pass the test > 0 unnoticed. By contrast 1.5E308
    // less its half is 7.5E307 and must not stop the program.
    runCases({
        {"a product", "VAR r, s : REEL ;", "r := 1E200 ;\nECRIRELN ('avant') ;\ns := r * r ;\nECRIRELN (s) ;", {},
         {"s = q_fini(r * r, "}},
        {"checked once at the root", "VAR r, s : REEL ;", "r := 1E300 ;\ns := r * 10 - r * 10 + 1 ;", {}, {"s = q_fini(r * 10 - r * 10 + 1, "}},
        {"an overflow hidden by a quotient", "VAR r, s : REEL ;", "r := 1E300 ;\ns := 1 / (r * r) ;\nECRIRELN (s) ;", {},
         {"q_quotient(1, q_fini(r * r, "}},
        {"a sum in a comparison", "VAR r : REEL ;", "r := 1.7E308 ;\nSI r + r > 0 ALORS ECRIRELN ('grand') ; FSI ;", {}, {}},
        {"a sum that stays finite", "VAR r : REEL ;", "r := 1.5E308 ;\nECRIRELN (r - r / 2) ;", {}, {}},
    });
}

TEST(TraduqCOrder, AModulesFilesAreClosedWhenItReturns) {
    // Neither procedure calls FERMER: the files must be closed by the return itself. Fiche puts a
    // file inside a record and fs puts two in an array, so closing cannot stop at variables that
    // are plainly files.
    const char* decls =
        "TYPE Fiche = ENREGISTREMENT n : ENTIER ; f : FICHIER DE ENTIER ; FIN ;\n"
        "VAR g : FICHIER DE ENTIER ; i, k : ENTIER ;\n"
        "PROCEDURE Remplir (nom : CHAINE ; n : ENTIER) ;\nVAR f : FICHIER DE ENTIER ;\nDEBUT\n"
        "  OUVRIR (f, nom, ECRITURE) ;\n  ECRIRE (f, n, n + 1) ;\nFIN ;\n"
        "PROCEDURE Plusieurs ;\nVAR fs : TABLEAU [1..2] DE FICHIER DE ENTIER ; e : Fiche ;\nDEBUT\n"
        "  OUVRIR (fs[1], 'a.dat', ECRITURE) ;\n  OUVRIR (fs[2], 'b.dat', ECRITURE) ;\n  OUVRIR (e.f, 'c.dat', ECRITURE) ;\n"
        "  ECRIRE (fs[1], 1) ;\n  ECRIRE (fs[2], 2) ;\n  ECRIRE (e.f, 3) ;\nFIN ;";
    // Remplir writes 41 and 42, and the main program then reads both back from the same file;
    // values still waiting in an unclosed file's buffer would be absent. The cleanup attribute of
    // gcc calls its function whenever the variable goes out of scope, so an early return is
    // covered as well.
    runCases({
        {"a local file", decls,
         "Remplir ('n.dat', 41) ;\nOUVRIR (g, 'n.dat', LECTURE) ;\nLIRE (g, i, k) ;\nECRIRELN (i, ' ', k) ;\nFERMER (g) ;", {},
         {"fichier f __attribute__((cleanup(q_fermer_au_retour))) = {0};"}},
        {"files in an array and a record", decls,
         "Plusieurs ;\nOUVRIR (g, 'a.dat', LECTURE) ;\nLIRE (g, i) ;\nECRIRE (i) ;\nOUVRIR (g, 'b.dat', LECTURE) ;\nLIRE (g, i) ;\n"
         "ECRIRE (i) ;\nOUVRIR (g, 'c.dat', LECTURE) ;\nLIRE (g, i) ;\nECRIRELN (i) ;",
         {}, {}},
    });
}

// A file name with accents stands for the file whose UTF-8 name it spells, in the translation as
// in calvex: an existing one is read, a new one gets that UTF-8 name.
TEST(TraduqCOrder, AccentedFileNamesAreTheirUtf8Names) {
    // Only the translation runs here, so one directory serves for the source, the program and its
    // files.
    qt::TempDir dir;
    std::string src =
        "ALGORITHME Essai ;\nVAR f : FICHIER DE ENTIER ; x, s : ENTIER ;\nDEBUT\n  s := 0 ;\n"
        "  OUVRIR (f, 'données.txt', LECTURE) ;\n  TANTQUE NON FDF (f) FAIRE LIRE (f, x) ; s := s + x ; FTANTQUE ;\n"
        "  FERMER (f) ;\n  OUVRIR (f, 'somme é.txt', ECRITURE) ;\n  ECRIRE (f, s) ;\n  FERMER (f) ;\n"
        "  OUVRIR (f, 'SOMME é.TXT', LECTURE) ;\n  LIRE (f, x) ;\n  ECRIRELN (x) ;\nFIN.\n";
    // The loop reads 3 and 4 and must then find the end of the file in spite of the final line
    // feed, otherwise one more LIRE would stop the program. The sum is 7.
    qt::writeFile(dir.file("données.txt"), "3\n4\n");
    auto compiled = q::compile(src);
    ASSERT_EQ(compiled->diags.count(), 0u);
    qt::writeFile(dir.file("prog.c"), traduq::toC(*compiled));
    std::string log;
    ASSERT_EQ(qt::runProgram("/usr/bin/gcc", {"-std=c11", "-O1", "-Wall", "-Wextra", "-Werror", "prog.c", "-lm", "-o", "prog"},
                             dir.path(), "", &log, 120),
              0)
        << log;
    std::string out;
    EXPECT_EQ(qt::runProgram(dir.file("prog"), {}, dir.path(), "", &out, 20), 0) << out;
    // The 7 is read back through 'SOMME é.TXT' although the file was created as 'somme é.txt', so
    // opening a file for reading must ignore the case of its letters.
    EXPECT_EQ(out, "7\n");
    // Data files end their lines with CR LF, whereas the program's screen output above ends with a
    // line feed alone.
    EXPECT_EQ(qt::readFile(dir.file("somme é.txt")), "7\r\n");
}

TEST(TraduqCOrder, TheStepBudgetAndTheDepthOfCalls) {
    // Compiled first and kept for the end of the test, where its translation is run separately
    // from the table.
    std::string endless = qt::readFile(std::string(ALGOS_DIR) + "/boucle_infinie.alg");
    auto compiled = q::compile(endless);
    ASSERT_TRUE(compiled->diags.empty());
    // Profond never returns by itself and writes n at every thousandth call, which shows how far
    // it got. Juste (n) nests n + 1 calls, the last being Juste (0).
    const char* decls =
        "VAR i, n : ENTIER ;\n"
        "FONCTION Profond (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n MOD 1000 = 0 ALORS ECRIRELN (n) ; FSI ;\n"
        "  RETOURNER Profond (n + 1) + 1 ;\nFIN ;\n"
        "FONCTION Juste (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n = 0 ALORS RETOURNER 0 ; FSI ;\n  RETOURNER Juste (n - 1) + 1 ;\nFIN ;";
    // Juste (4999) nests 5000 calls and Juste (5000) one more, one on each side of the limit. Gros
    // (4990) holds 4991 tables of 1000 integers, some 40 MB at 8 bytes each, more than the usual 8
    // MB stack on Linux. Tres (4000) nests only 4001 calls but holds about 12 million reals,
    // against 6 million for Tres (2000), so the values held are tested apart from the depth.
    runCases({
        {"an endless loop that writes", decls,
         "i := 0 ;\nTANTQUE VRAI FAIRE\n  i := i + 1 ;\n  SI i MOD 10000000 = 0 ALORS ECRIRELN (i) ; FSI ;\nFTANTQUE ;", {}, {}},
        {"an endless REPETER and POUR", decls,
         "REPETER\n  POUR i := 1 A 1000 FAIRE\n    n := n + 1 ;\n  FPOUR ;\nJUSQUA n < 0 ;", {}, {}},
        {"a recursion too deep", decls, "ECRIRELN (Profond (1)) ;", {}, {"    APPEL;"}},
        {"a recursion as deep as allowed", decls, "ECRIRELN (Juste (4999)) ;\nECRIRELN (Juste (5000)) ;", {}, {}},
        {"deep calls with large locals", "VAR n : ENTIER ;\nFONCTION Gros (n : ENTIER) : ENTIER ;\nVAR t : TABLEAU [1..1000] DE ENTIER ;\n"
         "DEBUT\n  t[1] := n ;\n  SI n = 0 ALORS RETOURNER 0 ; FSI ;\n  RETOURNER Gros (n - 1) + t[1] ;\nFIN ;",
         "ECRIRELN (Gros (4990)) ;\nECRIRELN (Gros (6000)) ;", {}, {"    APPEL;", "    q_pile("}},
        {"the values of the calls under way", "VAR n : ENTIER ;\nFONCTION Tres (n : ENTIER) : ENTIER ;\nVAR t : TABLEAU [1..3000] DE REEL ;\n"
         "DEBUT\n  t[3000] := n ;\n  SI n = 0 ALORS RETOURNER 0 ; FSI ;\n  RETOURNER Tres (n - 1) + 1 ;\nFIN ;",
         "ECRIRELN (Tres (2000)) ;\nECRIRELN (Tres (4000)) ;", {}, {"    APPEL_GRAND(300", "    q_pile("}},
    });
    // The sample that never ends: the translation says so at the same line.
    qt::TempDir dir;
    qt::writeFile(dir.file("prog.c"), traduq::toC(*compiled));
    std::string log, out;
    ASSERT_EQ(qt::runProgram("/usr/bin/gcc", {"-std=c11", "-O1", "-Wall", "-Wextra", "-Werror", "prog.c", "-lm", "-o", "prog"},
                             dir.path(), "", &log, 120), 0) << log;
    qt::Outcome calvex = qt::runQ(endless);
    EXPECT_EQ(qt::runProgram(dir.file("prog"), {}, dir.path(), "", &out, 20), 3);
    EXPECT_EQ(out, expectedOf(calvex));
    // The comparison above would pass if both sides changed alike; this fixes the line, the
    // wording and the number of steps.
    EXPECT_NE(out.find("(ligne 15) : trop de pas : l'exécution est arrêtée après 100000000 pas (boucle sans fin ?)"), std::string::npos) << out;
}

}  // namespace
