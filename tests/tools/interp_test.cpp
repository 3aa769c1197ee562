// Interpreter: every instruction and operator, parameters, recursion, files, run-time errors.
#include <gtest/gtest.h>

#include "tests/tools/support.h"

namespace {

using qt::caseName;
using qt::prog;
using qt::runQ;
using Lines = std::vector<std::string>;

// One row of the table: prog builds the program from decls and body, input holds the typed lines,
// and expected must equal the complete list of result lines, not just a part of it.
struct RunCase {
    const char* name;
    const char* decls;
    const char* body;
    Lines input;
    Lines expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of RunCase. Without
// it a failing row would be shown as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Several rows fix a choice by their numbers. -17 DIV 5 gives -3, so the quotient is cut towards
// zero, while ENT (-2.5) gives -3, rounding down. POUR 10 A 1 PAS -3 leaves i at 1, its last value
// in the loop, and the empty loop 5 A 4 does not touch it. Passing t both by value and by VAR
// gives 0 and 400: u is a copy, w is t itself. Fact (20) still fits in 64 signed bits; 21 would
// not.
const RunCase kRuns[] = {
    {"integer operators", "VAR a, b : ENTIER ;", "a := 17 ; b := 5 ;\n"
     "ECRIRELN (a + b, ' ', a - b, ' ', a * b, ' ', a DIV b, ' ', a MOD b, ' ', -a DIV b) ;",
     {}, {"22 12 85 3 2 -3"}},
    {"real operators", "VAR x : REEL ;", "x := 7 / 2 ;\nECRIRELN (x, ' ', x * 2, ' ', x - 0.25, ' ', 1 / 3) ;",
     {}, {"3.5 7.0 3.25 0.333333333333333"}},
    {"comparisons", "", "ECRIRELN (1 < 2, 2 <= 2, 3 > 4, 4 >= 5, 1 = 1.0, 'a' <> 'b', 'abc' < 'abd') ;",
     {}, {"VRAIVRAIFAUXFAUXVRAIVRAIVRAI"}},
    {"boolean operators", "VAR v : BOOLEEN ;", "v := VRAI ;\n"
     "ECRIRELN (v ET FAUX, ' ', v OU FAUX, ' ', NON v, ' ', 1 < 2 ET 2 < 3) ;",
     {}, {"FAUX VRAI FAUX VRAI"}},
    {"precedence", "", "ECRIRELN (2 + 3 * 4, ' ', (2 + 3) * 4, ' ', 10 - 4 - 3, ' ', -2 * -3) ;", {}, {"14 20 3 6"}},
    {"strings", "VAR s : CHAINE ; c : CARACTERE ;",
     "s := 'Bon' + 'jour' ; c := 'x' ;\n"
     "ECRIRELN (s, ' ', LONGUEUR (s), ' ', SOUSCHAINE (s, 2, 3), ' ', MAJUSCULE (s), ' ', c + c) ;\n"
     "ECRIRELN ('l''apostrophe', \" et guillemets\") ;",
     {}, {"Bonjour 7 onj BONJOUR xx", "l'apostrophe et guillemets"}},
    {"standard functions", "VAR x : REEL ;", "x := -2.5 ;\n"
     "ECRIRELN (ABS (x), ' ', ABS (-4), ' ', RACINE (16), ' ', ENT (x), ' ', ENT (3.9)) ;",
     {}, {"2.5 4 4.0 -3 3"}},
    {"random is seeded and in range", "VAR i, n : ENTIER ; ok : BOOLEEN ;",
     "ok := VRAI ;\nPOUR i := 1 A 100 FAIRE\n  n := ALEA (6) ;\n  ok := ok ET (n >= 0) ET (n < 6) ;\nFPOUR ;\n"
     "ECRIRELN (ok, ' ', ALEA < 1) ;", {}, {"VRAI VRAI"}},
    {"if else", "VAR i : ENTIER ;",
     "POUR i := 1 A 3 FAIRE\n  SI i = 2 ALORS ECRIRE ('deux') ; SINON ECRIRE (i) ; FSI ;\nFPOUR ;", {}, {"1deux3"}},
    {"for with step", "VAR i : ENTIER ;",
     "POUR i := 10 A 1 PAS -3 FAIRE ECRIRE (i, ' ') ; FPOUR ;\nPOUR i := 5 A 4 FAIRE ECRIRE ('jamais') ; FPOUR ;\n"
     "ECRIRELN (i) ;", {}, {"10 7 4 1 1"}},
    {"while and repeat", "VAR i : ENTIER ;",
     "i := 0 ;\nTANTQUE i < 3 FAIRE i := i + 1 ; FTANTQUE ;\nREPETER i := i * 2 ; JUSQUA i > 20 ;\nECRIRELN (i) ;",
     {}, {"24"}},
    {"case", "VAR i : ENTIER ; s : CHAINE ;",
     "POUR i := 1 A 4 FAIRE\n  CAS i DE\n    1 : ECRIRE ('un') ;\n    2, 3 : ECRIRE ('deux-trois') ;\n"
     "  SINON\n    ECRIRE ('autre') ;\n  FCAS ;\nFPOUR ;\nECRIRELN ;\ns := 'b' ;\n"
     "CAS s DE 'a' : ECRIRELN ('A') ; 'b' : ECRIRELN ('B') ; FCAS ;",
     {}, {"undeux-troisdeux-troisautre", "B"}},
    {"read numbers strings and characters",
     "VAR a, b : ENTIER ; x : REEL ; s : CHAINE ; c : CARACTERE ; v : BOOLEEN ;",
     "LIRE (a, b) ; LIRE (x) ; LIRE (s) ; LIRE (c) ; LIRE (v) ;\nECRIRELN (a + b, ' ', x, ' ', s, ' ', c, ' ', v) ;",
     {"3 4", "2,5", "Le texte entier", "  z", "vrai"}, {"7 2.5 Le texte entier z VRAI"}},
    {"arrays and records", "TYPE P = ENREGISTREMENT x, y : ENTIER ; FIN ;\n"
     "VAR t : TABLEAU [0..2] DE P ; m : TABLEAU [1..2] DE TABLEAU [1..3] DE ENTIER ; u : TABLEAU [0..2] DE P ;",
     "t[1].x := 5 ; t[1].y := 6 ; u := t ; t[1].x := 0 ;\nm[2, 3] := 7 ; m[1][2] := 8 ;\n"
     "ECRIRELN (u[1].x, ' ', u[1].y, ' ', t[1].x, ' ', m[2][3], ' ', m[1, 2], ' ', m[1, 1]) ;",
     {}, {"5 6 0 7 8 0"}},
    {"value and VAR parameters", "VAR a, b : ENTIER ; t : TABLEAU [1..2] DE ENTIER ;\n"
     "PROCEDURE P (x : ENTIER ; VAR y : ENTIER ; u : TABLEAU [1..2] DE ENTIER ; VAR w : TABLEAU [1..2] DE ENTIER) ;\n"
     "DEBUT x := 100 ; y := 200 ; u[1] := 300 ; w[2] := 400 ; FIN ;",
     "a := 1 ; b := 2 ;\nP (a, b, t, t) ;\nECRIRELN (a, ' ', b, ' ', t[1], ' ', t[2]) ;", {}, {"1 200 0 400"}},
    {"function returns at once and converts", "FONCTION F (n : ENTIER) : REEL ;\n"
     "DEBUT\n  SI n > 0 ALORS RETOURNER n ; FSI ;\n  RETOURNER -1 ;\nFIN ;",
     "ECRIRELN (F (3), ' ', F (0)) ;", {}, {"3.0 -1.0"}},
    {"recursion", "FONCTION Fact (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n <= 1 ALORS RETOURNER 1 ; FSI ;\n"
     "  RETOURNER n * Fact (n - 1) ;\nFIN ;", "ECRIRELN (Fact (20)) ;", {}, {"2432902008176640000"}},
    {"modules called before their declaration", "FONCTION Pair (n : ENTIER) : BOOLEEN ;\nDEBUT\n"
     "  SI n = 0 ALORS RETOURNER VRAI ; FSI ;\n  RETOURNER Impair (n - 1) ;\nFIN ;\n"
     "FONCTION Impair (n : ENTIER) : BOOLEEN ;\nDEBUT\n  SI n = 0 ALORS RETOURNER FAUX ; FSI ;\n"
     "  RETOURNER Pair (n - 1) ;\nFIN ;", "ECRIRELN (Pair (10), Impair (7)) ;", {}, {"VRAIVRAI"}},
    {"local shadows global", "VAR i : ENTIER ;\nPROCEDURE P ;\nVAR i : ENTIER ;\nDEBUT i := 9 ; FIN ;",
     "i := 1 ; P ; P () ;\nECRIRELN (i) ;", {}, {"1"}},
    {"constants", "CONST N = 2 + 3 ; M = -N ; NOM = 'Q' ; PI = 3.5 ;\nVAR t : TABLEAU [M..N] DE ENTIER ;",
     "t[-5] := 1 ; t[5] := 2 ;\nECRIRELN (N, ' ', M, ' ', NOM, ' ', PI, ' ', t[-5] + t[5]) ;", {}, {"5 -5 Q 3.5 3"}},
    {"prompt line ends at a read", "VAR n : ENTIER ;", "ECRIRE ('Donner n : ') ;\nLIRE (n) ;\nECRIRELN ('n = ', n) ;",
     {"4"}, {"Donner n : ", "n = 4"}},
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, Output) {
    const RunCase& c = GetParam();
    auto o = runQ(prog(c.decls, c.body), c.input);
    // Stops here if the program never started, since the checks on its output would only hide the
    // messages printed by errors().
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    // Separate from ran: a program can start and then end on a run-time error.
    EXPECT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.results(), c.expected);
}

// GoogleTest wants test names made of letters, digits and underscores, while the row names contain
// blanks, hence caseName. Two rows must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Table, Runs, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return caseName(info.param.name); });

struct FailCase {
    const char* name;
    const char* source;
    Lines input;
    // Line of the error, counted from 1; 0 means that the line is not checked.
    int line;
    // Part of the message, not all of it: the test searches for it.
    const char* text;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

const FailCase kFailures[] = {
    {"division by zero", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := 0 ;\n  i := 5 DIV i ;\nFIN.", {}, 5,
     "division par zéro (DIV)"},
    {"real division by zero", "ALGORITHME A ;\nVAR r : REEL ;\nDEBUT\n  r := 1 / (r * 2) ;\nFIN.", {}, 4,
     "division par zéro"},
    {"modulo by zero", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  ECRIRE (3 MOD i) ;\nFIN.", {}, 4,
     "division par zéro (MOD)"},
    {"index out of bounds",
     "ALGORITHME A ;\nVAR t : TABLEAU [1..10] DE ENTIER ; i : ENTIER ;\nDEBUT\n  i := 11 ;\n  t[i] := 1 ;\nFIN.", {},
     5, "indice hors des bornes : t[11] alors que les bornes sont 1..10"},
    {"not a number", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  LIRE (i) ;\nFIN.", {"douze"}, 4,
     "valeur non numérique : 'douze' pour i (ENTIER attendu)"},
    {"input exhausted", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  LIRE (i) ;\n  LIRE (i) ;\nFIN.", {"1"}, 5,
     "plus rien à lire"},
    {"too many steps",
     "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  TANTQUE VRAI FAIRE\n    i := i + 1 ;\n  FTANTQUE ;\nFIN.", {}, 0,
     "trop de pas : l'exécution est arrêtée après 10000 pas"},
    {"recursion too deep",
     "ALGORITHME A ;\nFONCTION F (n : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER F (n + 1) ;\nFIN ;\nDEBUT\n"
     "  ECRIRE (F (0)) ;\nFIN.", {}, 4, "récursion trop profonde : plus de 5000 appels"},
    {"recursion holding large arrays",
     "ALGORITHME A ;\nPROCEDURE P (n : ENTIER) ;\nVAR t : TABLEAU [1..100000] DE ENTIER ;\nDEBUT\n"
     "  P (n + 1) ;\nFIN ;\nDEBUT\n  P (0) ;\nFIN.", {}, 5, "mémoire insuffisante : trop de données dans les appels"},
    {"function without return",
     "ALGORITHME A ;\nFONCTION F : ENTIER ;\nDEBUT\nFIN ;\nDEBUT\n  ECRIRE (F) ;\nFIN.", {}, 4,
     "la fonction F s'est terminée sans RETOURNER"},
    {"integer overflow", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := 4000000000 ;\n  i := i * i * i ;\nFIN.", {},
     5, "dépassement de capacité des entiers"},
    {"square root of negative", "ALGORITHME A ;\nDEBUT\n  ECRIRE (RACINE (0 - 4)) ;\nFIN.", {}, 3,
     "RACINE d'un nombre négatif"},
    {"substring out of range", "ALGORITHME A ;\nDEBUT\n  ECRIRE (SOUSCHAINE ('abc', 3, 2)) ;\nFIN.", {}, 3,
     "SOUSCHAINE hors de la chaîne"},
    {"zero step", "ALGORITHME A ;\nVAR i, p : ENTIER ;\nDEBUT\n  POUR i := 1 A 2 PAS p FAIRE FPOUR ;\nFIN.", {}, 4,
     "PAS nul"},
    {"string into character", "ALGORITHME A ;\nVAR c : CARACTERE ;\nDEBUT\n  c := 'a' + 'b' ;\nFIN.", {}, 4,
     "un CARACTERE ne peut pas recevoir la chaîne 'ab'"},
    {"missing file",
     "ALGORITHME A ;\nVAR f : FICHIER DE ENTIER ;\nDEBUT\n  OUVRIR (f, 'absent.txt', LECTURE) ;\nFIN.", {}, 4,
     "fichier introuvable : 'absent.txt'"},
    {"file not open", "ALGORITHME A ;\nVAR f : FICHIER DE ENTIER ;\nDEBUT\n  ECRIRE (f, 3) ;\nFIN.", {}, 4,
     "n'est pas ouvert en ECRITURE"},
};

class Failures : public ::testing::TestWithParam<FailCase> {};

TEST_P(Failures, StopWithLineAndMessage) {
    const FailCase& c = GetParam();
    // Must exist before runQ, and live until the checks are done, for the rows that name files:
    // 'absent.txt' is then looked up in a fresh folder.
    qt::TempDir dir;
    qt::Options opt;
    // The row "too many steps" quotes this number in its text, so both change together. It must
    // also stay high enough for the recursion row to reach 5000 calls before the budget ends.
    opt.maxSteps = 10000;
    auto o = runQ(c.source, c.input, opt);
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_FALSE(o.run.ok);
    // The endless loop may stop on any of its lines, so its row gives 0 and only the message
    // counts.
    if (c.line) {
        EXPECT_EQ(o.run.errorLine, c.line);
    }
    // The complete message is printed on failure, as the search alone would not show what was said
    // instead.
    EXPECT_NE(o.error().find(c.text), std::string::npos) << o.error();
}

INSTANTIATE_TEST_SUITE_P(Table, Failures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Interp, StepBudgetStopsLoopOnItsLine) {
    qt::Options opt;
    // A small budget, so that the loop is cut quickly and the step count can be checked exactly.
    opt.maxSteps = 1000;
    auto o = runQ("ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  TANTQUE VRAI FAIRE\n    i := i + 1 ;\n  FTANTQUE ;\nFIN.",
                  {}, opt);
    EXPECT_FALSE(o.run.ok);
    // Both the test of TANTQUE and the assignment use up steps, and which of them meets the limit
    // depends on how the steps fall.
    EXPECT_TRUE(o.run.errorLine == 4 || o.run.errorLine == 5) << o.run.errorLine;
    EXPECT_EQ(o.run.steps, 1000);   // the step over the budget is not made
}

TEST(Interp, LongHonestLoopRuns) {
    // No options are passed, so this holds the default step budget to at least three million
    // passes of a one-statement loop. s is never set and counts up from 0.
    auto o = runQ(prog("VAR i, s : ENTIER ;", "POUR i := 1 A 3000000 FAIRE s := s + 1 ; FPOUR ;\nECRIRELN (s) ;"));
    EXPECT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.results(), Lines{"3000000"});
}

TEST(Interp, FilesWrittenAndReadBackInCodePage437) {
    // Files opened by the program under a bare name land in this folder, which is how the checks
    // at the end can read them through dir.file.
    qt::TempDir dir;
    // The program closes each file before opening it in another mode, and changes the case of the
    // names on the way: 'REELS.TXT' is written, then 'reels.txt' is extended and read. The last
    // LIRE goes past the end on purpose, so the run must end in an error after its output is
    // complete.
    auto o = runQ(prog("TYPE Fiche = ENREGISTREMENT nom : CHAINE ; age : ENTIER ; FIN ;\n"
                       "VAR f : FICHIER DE Fiche ; g : FICHIER DE REEL ; e : Fiche ; x : REEL ;",
                       "OUVRIR (f, 'fiches.txt', ECRITURE) ;\ne.nom := 'Hélène' ; e.age := 20 ; ECRIRE (f, e) ;\n"
                       "e.nom := 'Noé' ; e.age := 31 ; ECRIRE (f, e) ;\nFERMER (f) ;\n"
                       "OUVRIR (g, 'REELS.TXT', ECRITURE) ; ECRIRE (g, 1.5) ; FERMER (g) ;\n"
                       "OUVRIR (g, 'reels.txt', AJOUT) ; ECRIRE (g, 2) ; FERMER (g) ;\n"
                       "OUVRIR (f, 'FICHES.TXT', LECTURE) ;\n"
                       "TANTQUE NON FDF (f) FAIRE LIRE (f, e) ; ECRIRELN (e.nom, ' ', e.age) ; FTANTQUE ;\n"
                       "OUVRIR (g, 'reels.txt', LECTURE) ;\n"
                       "TANTQUE NON FDF (g) FAIRE LIRE (g, x) ; ECRIRE (x, ';') ; FTANTQUE ;\n"
                       "LIRE (g, x) ;"));
    // ECRIRE leaves its line open, so both reals share one line. The 2 comes back as 2.0 because g
    // is a file of REEL.
    EXPECT_EQ(o.results(), (Lines{"Hélène 20", "Noé 31", "1.5;2.0;"}));
    EXPECT_NE(o.error().find("lecture après la fin du fichier 'reels.txt'"), std::string::npos) << o.error();
    // A record is written one field per line, with CR LF. In code page 437, \x82 is é and \x8A is
    // è; the letters after these escapes are not hexadecimal digits, so each escape ends where it
    // should.
    EXPECT_EQ(qt::readFile(dir.file("fiches.txt")), "H\x82l\x8Ane\r\n20\r\nNo\x82\r\n31\r\n");
    // Both values in one file show that AJOUT kept the 1.5 and that 'reels.txt' meant the file
    // created as 'REELS.TXT'.
    EXPECT_EQ(qt::readFile(dir.file("REELS.TXT")), "1.5\r\n2.0\r\n");
}

TEST(Interp, DataFileListsEveryValueRead) {
    auto o = runQ(prog("VAR t : TABLEAU [1..2] DE ENTIER ; nom : CHAINE ;", "LIRE (t[1], t[2]) ; LIRE (nom) ;"),
                  {"5 6", "Zoé"});
    // Two values typed on one line still give two entries, each named with the index it was read
    // into.
    EXPECT_EQ(o.data(), (Lines{"t[1] = 5", "t[2] = 6", "nom = Zoé"}));
}

// Records and arrays read from a file: each simple value on its own line, under its own name.
TEST(Interp, DataFileListsTheValuesOfRecordsReadFromAFile) {
    qt::TempDir dir;
    // Written before the run, as LECTURE needs an existing file. One line for nom, then four for
    // the elements of m.
    qt::writeFile(dir.file("f.txt"), "Zo\x82\r\n1\r\n2\r\n3\r\n4\r\n");   // code page 437
    auto o = runQ(prog("TYPE M = TABLEAU [0..1, 1..2] DE ENTIER ;\n"
                       "     Fiche = ENREGISTREMENT nom : CHAINE ; m : M ; FIN ;\n"
                       "VAR f : FICHIER DE Fiche ; e : Fiche ;",
                       "OUVRIR (f, 'f.txt', LECTURE) ; LIRE (f, e) ; FERMER (f) ;"));
    ASSERT_TRUE(o.run.ok) << o.error();
    // The last index moves fastest: 1 and 2 fill row 0, 3 and 4 fill row 1. Names start from the
    // variable e, not from its type, and the file's name follows each value, which typed input
    // does not have.
    EXPECT_EQ(o.data(), (Lines{"e.nom = Zoé (fichier 'f.txt')", "e.m[0, 1] = 1 (fichier 'f.txt')",
                               "e.m[0, 2] = 2 (fichier 'f.txt')", "e.m[1, 1] = 3 (fichier 'f.txt')",
                               "e.m[1, 2] = 4 (fichier 'f.txt')"}));
}

}  // namespace
