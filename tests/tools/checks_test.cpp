// Errors found before the run: what the run would otherwise find, reserved words used as names,
// "<-" in a comparison, unterminated strings and comments; each gives exactly its own messages.
#include <gtest/gtest.h>

#include "tests/tools/support.h"

namespace {

using Lines = std::vector<std::string>;
using qt::caseName;
using qt::prog;
using qt::runQ;

// Compiles small faulty programs and compares the whole list of errors with the one expected, so a
// missing message, a wrong position or a needless extra message fails alike. Each row of kChecks
// becomes one CompileChecks test, which passes the source to runQ and reads back its errors as
// text. A few rows expect nothing: they hold correct programs close to a faulty one, to keep a
// check from refusing too much. The Brackets tests at the end build their programs with prog, and
// one of them goes on to the run to see which elements the indices reach.
struct CheckCase {
    // Gives the test its name through caseName, and is what a failure prints. Two rows must not
    // end up with the same name, since GoogleTest refuses duplicates within a suite.
    const char* name;
    // The adjacent literals are joined with nothing between them, so a new line of the program
    // starts only at a written "\n", not where the C++ line breaks. Count the "\n" when working
    // out the line of an expected error.
    const char* source;   // UTF-8
    // The order counts, and an empty list means that the program must be accepted. Columns start
    // at 1 and count characters, not bytes: in "VAR ÉLÈVE" the È is at 7, though the É before it
    // takes two bytes in UTF-8.
    Lines expected;       // every error, "line:col text"
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CheckCase. Without it a failure would show the bytes of the struct instead of the row's name.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The bounds are chosen around the 64-bit limit: 0..9223372036854775807 has one element more than
// the largest integer can count, and 4000000000 times 4000000000 is 1.6e19, past 9.2e18, though
// each dimension alone fits. In the row on modules called inside a POUR, Relais stores nothing
// itself but calls Met, which changes i, so changes must be followed through calls; the message
// names the module called at that spot, Relais. In the next row Autre changes an i of its own,
// which must not count.
const CheckCase kChecks[] = {
    {"array bounds whose count overflows",
     "ALGORITHME A ;\nVAR t : TABLEAU [0..9223372036854775807] DE ENTIER ;\nDEBUT\nFIN.", {"2:18 tableau trop grand"}},
    {"array of two dimensions each too large, said once",
     "ALGORITHME A ;\nVAR t : TABLEAU [1..4000000000, 1..4000000000] DE ENTIER ;\nDEBUT\nFIN.", {"2:18 tableau trop grand"}},
    {"array bounds from end to end",
     "ALGORITHME A ;\nVAR t : TABLEAU [-9223372036854775807..9223372036854775807, 1..2] DE ENTIER ;\nDEBUT\nFIN.", {"2:18 tableau trop grand"}},
    {"indexing a function result",
     "ALGORITHME A ;\nTYPE T3 = TABLEAU [1..3] DE ENTIER ;\nVAR x : ENTIER ;\nFONCTION Trois : T3 ;\nVAR t : T3 ;\n"
     "DEBUT\n  RETOURNER t ;\nFIN ;\nDEBUT\n  x := Trois[2] ;\nFIN.", {"10:8 on ne peut pas indicer le résultat de la fonction Trois : le ranger d'abord dans une variable"}},
    {"field of a function result",
     "ALGORITHME A ;\nTYPE P = ENREGISTREMENT x, y : ENTIER ; FIN ;\nVAR n : ENTIER ;\nFONCTION Origine : P ;\nVAR p : P ;\n"
     "DEBUT\n  RETOURNER p ;\nFIN ;\nFONCTION Point (k : ENTIER) : P ;\nVAR p : P ;\nDEBUT\n  p.x := k ;\n  RETOURNER p ;\nFIN ;\n"
     "DEBUT\n  n := Origine.y + Point (3).y ;\n  Point (3).y := 1 ;\nFIN.", {"16:16 on ne peut pas prendre un champ dans le résultat de la fonction Origine : le ranger d'abord dans une variable",
      "16:30 on ne peut pas prendre un champ dans le résultat de la fonction Point : le ranger d'abord dans une variable",
      "17:13 on ne peut pas prendre un champ dans le résultat de la fonction Point : le ranger d'abord dans une variable"}},
    {"duplicate CAS labels",
     "ALGORITHME A ;\nCONST UN = 1 ;\nVAR i : ENTIER ; c : CARACTERE ;\nDEBUT\n  CAS i DE\n    UN, 2 : i := 0 ;\n    2 : i := 1 ;\n"
     "    1 : i := 2 ;\n  FCAS ;\n  CAS c DE\n    'a' : i := 0 ;\n    'b', 'a' : i := 1 ;\n  FCAS ;\nFIN.", {"7:5 valeur de CAS en double : 2", "8:5 valeur de CAS en double : 1", "12:10 valeur de CAS en double : 'a'"}},
    {"duplicate CAS labels written with a sign or as constants",
     "ALGORITHME A ;\nCONST M = -1 ; N = 1 ;\nVAR i : ENTIER ; b : BOOLEEN ;\nDEBUT\n  CAS i DE\n    -1 : i := 0 ;\n"
     "    M : i := 1 ;\n    +1 : i := 3 ;\n    N, 2 : i := 4 ;\n  FCAS ;\n  CAS b DE VRAI : i := 0 ; VRAI : i := 1 ; FCAS ;\nFIN.",
     {"7:5 valeur de CAS en double : -1", "9:5 valeur de CAS en double : 1", "11:28 valeur de CAS en double : VRAI"}},
    {"the control variable changed inside its POUR",
     "ALGORITHME A ;\nVAR i, j : ENTIER ;\nDEBUT\n  POUR i := 1 A 3 FAIRE\n    i := 5 ;\n    LIRE (i) ;\n"
     "    POUR i := 1 A 2 FAIRE FPOUR ;\n    POUR j := 1 A 2 FAIRE j := 0 ; FPOUR ;\n  FPOUR ;\n  i := 7 ;\nFIN.", {"5:5 i est la variable de la boucle POUR de la ligne 4 : elle ne peut pas changer dans la boucle",
      "6:11 i est la variable de la boucle POUR de la ligne 4 : elle ne peut pas changer dans la boucle",
      "7:10 i est la variable de la boucle POUR de la ligne 4 : elle ne peut pas changer dans la boucle",
      "8:27 j est la variable de la boucle POUR de la ligne 8 : elle ne peut pas changer dans la boucle"}},
    {"the control variable given to a VAR parameter inside its POUR",
     "ALGORITHME A ;\nVAR i : ENTIER ;\nPROCEDURE Inc (VAR k : ENTIER) ;\nDEBUT\n  k := k + 1 ;\nFIN ;\n"
     "FONCTION Lu (v : ENTIER ; VAR k : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER v ;\nFIN ;\n"
     "DEBUT\n  POUR i := 1 A 3 FAIRE\n    Inc (i) ;\n    ECRIRELN (Lu (i, i)) ;\n  FPOUR ;\n  Inc (i) ;\nFIN.",
     {"13:10 i est la variable de la boucle POUR de la ligne 12 : elle ne peut pas changer dans la boucle",
      "14:22 i est la variable de la boucle POUR de la ligne 12 : elle ne peut pas changer dans la boucle"}},
    {"a global control variable changed by a module called inside its POUR",
     "ALGORITHME A ;\nVAR i, n : ENTIER ;\nPROCEDURE Met ;\nDEBUT\n  i := 10 ;\nFIN ;\n"
     "PROCEDURE Lit ;\nDEBUT\n  LIRE (i) ;\nFIN ;\nPROCEDURE Inc (VAR k : ENTIER) ;\nDEBUT\n  k := k + 1 ;\nFIN ;\n"
     "PROCEDURE Passe ;\nDEBUT\n  Inc (i) ;\nFIN ;\nPROCEDURE Relais ;\nDEBUT\n  Met ;\nFIN ;\n"
     "FONCTION F : ENTIER ;\nDEBUT\n  POUR i := 1 A 2 FAIRE FPOUR ;\n  RETOURNER 1 ;\nFIN ;\n"
     "DEBUT\n  POUR i := 1 A 3 FAIRE\n    Met ;\n    Lit ;\n    Passe ;\n    SI i > 0 ALORS Relais ; FSI ;\n    n := n + F ;\n  FPOUR ;\n"
     "  Met ;\nFIN.",
     {"30:5 i est la variable de la boucle POUR de la ligne 29 : elle ne peut pas changer dans la boucle (Met la change)",
      "31:5 i est la variable de la boucle POUR de la ligne 29 : elle ne peut pas changer dans la boucle (Lit la change)",
      "32:5 i est la variable de la boucle POUR de la ligne 29 : elle ne peut pas changer dans la boucle (Passe la change)",
      "33:20 i est la variable de la boucle POUR de la ligne 29 : elle ne peut pas changer dans la boucle (Relais la change)",
      "34:14 i est la variable de la boucle POUR de la ligne 29 : elle ne peut pas changer dans la boucle (F la change)"}},
    {"modules called inside a POUR that change other variables, or their own of the same name",
     "ALGORITHME A ;\nVAR i, n : ENTIER ;\nPROCEDURE Autre ;\nVAR i : ENTIER ;\nDEBUT\n  i := 3 ; n := i ;\nFIN ;\n"
     "PROCEDURE Boucle ;\nVAR j : ENTIER ;\nDEBUT\n  POUR j := 1 A 2 FAIRE\n    Autre ;\n    n := i ;\n  FPOUR ;\nFIN ;\n"
     "PROCEDURE Rec (k : ENTIER) ;\nDEBUT\n  SI k > 0 ALORS Rec (k - 1) ; FSI ;\nFIN ;\n"
     "DEBUT\n  POUR i := 1 A 3 FAIRE\n    Autre ;\n    Boucle ;\n    Rec (i) ;\n  FPOUR ;\nFIN.", {}},
    {"assigning records that hold a file",
     "ALGORITHME A ;\nTYPE F = ENREGISTREMENT n : ENTIER ; f : FICHIER DE ENTIER ; FIN ;\n"
     "VAR a, b : F ; t, u : TABLEAU [1..2] DE FICHIER DE ENTIER ;\nDEBUT\n  a := b ;\n  t := u ;\n  a.n := b.n ;\nFIN.", {"5:3 affectation impossible : le type F contient un fichier",
      "6:3 affectation impossible : le type tableau contient un fichier"}},
    {"reserved word as the algorithm's name", "ALGORITHME Ajout ;\nVAR x : ENTIER ;\nDEBUT\n  x := 1 ;\nFIN.", {"1:12 'AJOUT' est un mot réservé"}},
    {"reserved words as variables",
     "ALGORITHME A ;\nVAR fin : ENTIER ;\n    lecture, ecriture : CHAINE ;\n    x : REEL ;\nDEBUT\n  x := 'a' ;\nFIN.", {"2:5 'FIN' est un mot réservé", "3:5 'LECTURE' est un mot réservé", "3:14 'ECRITURE' est un mot réservé",
      "6:8 types incompatibles : REEL := CARACTERE"}},
    {"reserved words as a constant, a field and a parameter",
     "ALGORITHME A ;\nCONST ajout = 3 ;\nTYPE R = ENREGISTREMENT fin : ENTIER ; FIN ;\n"
     "PROCEDURE P (lecture : ENTIER) ;\nDEBUT\nFIN ;\nDEBUT\nFIN.", {"2:7 'AJOUT' est un mot réservé", "3:25 'FIN' est un mot réservé", "4:14 'LECTURE' est un mot réservé"}},
    {"reserved words declared as names are those names where they are used",
     "ALGORITHME A ;\nTYPE Fin = ENTIER ;\n     Rec = ENREGISTREMENT de : ENTIER ; fin : Fin ; FIN ;\n"
     "VAR x, lecture : ENTIER ; r : Rec ; si : TABLEAU [1..2] DE ENTIER ;\n"
     "PROCEDURE Ajout (v : Fin) ;\nDEBUT\n  x := v ;\nFIN ;\n"
     "FONCTION Div (n : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER n DIV 2 ;\nFIN ;\n"
     "DEBUT\n  lecture := 1 ; x := lecture + 1 ; ECRIRELN (lecture) ; LIRE (lecture) ;\n"
     "  POUR lecture := 1 A 2 FAIRE FPOUR ;\n  r.fin := 3 ; r.de := r.fin ; si[1] := 2 ;\n"
     "  SI si[1] = 2 ALORS x := 0 ; FSI ;\n  Ajout (x) ;\n  Ajout ;\n  x := Div (4) DIV 2 ;\n  x := 'z' ;\nFIN.",
     {"2:6 'FIN' est un mot réservé", "3:27 'DE' est un mot réservé", "3:41 'FIN' est un mot réservé",
      "4:8 'LECTURE' est un mot réservé", "4:37 'SI' est un mot réservé", "5:11 'AJOUT' est un mot réservé",
      "9:10 'DIV' est un mot réservé", "19:3 nombre d'arguments incorrect pour Ajout : 1 attendu, 0 donné",
      "21:8 types incompatibles : ENTIER := CARACTERE"}},
    {"FIN declared as a name and assigned in the body",
     "ALGORITHME A ;\nVAR x, fin : ENTIER ;\nDEBUT\n  fin := 1 ;\n  x := fin ;\n  x := 'z' ;\nFIN.",
     {"2:8 'FIN' est un mot réservé", "6:8 types incompatibles : ENTIER := CARACTERE"}},
    {"a word of the language assigned to without a declaration",
     "ALGORITHME A ;\nVAR x : ENTIER ;\nDEBUT\n  lecture := 1 ;\n  fin := 2 ;\n  SI x = 1 ALORS\n    si <- 3 ;\n  FSI ;\n  x := 'z' ;\nFIN.",
     {"4:3 'LECTURE' est un mot réservé", "5:3 'FIN' est un mot réservé", "7:5 'SI' est un mot réservé",
      "9:8 types incompatibles : ENTIER := CARACTERE"}},
    {"A and PAS stay names outside POUR",
     "ALGORITHME A ;\nVAR a, pas : ENTIER ;\nDEBUT\n  POUR a := 1 A 3 PAS 1 FAIRE pas := a ; FPOUR ;\nFIN.", {}},
    {"arrow in a comparison",
     "ALGORITHME A ;\nVAR x : ENTIER ;\nDEBUT\n  SI x<-1 ALORS x := 0 ; FSI ;\n  TANTQUE x <- 2 FAIRE x := x - 1 ; FTANTQUE ;\nFIN.",
     {"4:7 '<-' est lu comme une affectation : pour comparer, écrire « x < -1 »",
      "5:13 '<-' est lu comme une affectation : pour comparer, écrire « x < -2 »"}},
    {"a letter code page 437 lacks, in a name, said where it stands only",
     "ALGORITHME A ;\nVAR ÉLÈVE, n : ENTIER ;\nDEBUT\n  ÉLÈVE := 1 ;\n  n := œ ;\n  n := 'Œ' + Łx ;\nFIN.",
     {"2:7 caractère inattendu U+00C8", "4:5 caractère inattendu U+00C8", "5:8 caractère inattendu U+0153",
      "6:14 caractère inattendu U+0141"}},
    {"unterminated string", "ALGORITHME A ;\nVAR x : ENTIER ;\nDEBUT\n  ECRIRE ('abc) ;\n  x := 1 ;\nFIN.", {"4:11 chaîne non terminée"}},
    {"unterminated string in an assignment", "ALGORITHME A ;\nVAR x : ENTIER ;\nDEBUT\n  x := 'abc ;\n  x := 1 ;\nFIN.",
     {"4:8 chaîne non terminée"}},
    {"unterminated comment", "ALGORITHME A ;\nVAR x : ENTIER ;\n{ pas fini\nDEBUT\n  x := 1 ;\nFIN.", {"3:1 commentaire non terminé"}},
    {"unterminated comment after the body", "ALGORITHME A ;\nDEBUT\nFIN. (* la suite", {"3:6 commentaire non terminé"}},
};

// Holds no state: each test gets its row from GetParam and shares nothing with the others.
class CompileChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CompileChecks, GiveTheirOwnMessagesOnly) {
    // The source is passed as it stands, without prog, so the expected lines are those of the
    // row's own text.
    auto o = runQ(GetParam().source);
    EXPECT_EQ(o.errors(), GetParam().expected);
}

// The row names hold spaces, commas and quotes, while GoogleTest takes only letters, digits and
// underscores in a test name, hence caseName.
INSTANTIATE_TEST_SUITE_P(Table, CompileChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return caseName(info.param.name); });

// b[i][j] on an array of two dimensions and m[i, j] on an array of arrays are the same thing.
TEST(Brackets, BothFormsReachTheSameElement) {
    // Each element is stored with one form of index and read with the other: b[2][3] is read as
    // b[2, 3], and m[2, 3] as m[2][3]. The array c mixes both kinds, two dimensions holding
    // arrays, so its three indices can be split in several ways, and c[2, 1, 2] is read back in
    // two of them. The values 5 to 8 differ so that a wrong element would show.
    auto o = runQ(prog("VAR b : TABLEAU [1..2, 1..3] DE ENTIER ; m : TABLEAU [1..2] DE TABLEAU [1..3] DE ENTIER ;\n"
                       "    c : TABLEAU [1..2, 1..2] DE TABLEAU [1..2] DE ENTIER ;",
                       "b[2][3] := 5 ; m[2, 3] := 6 ; c[1][2][1] := 7 ; c[2, 1, 2] := 8 ;\n"
                       "ECRIRELN (b[2, 3], ' ', m[2][3], ' ', c[1, 2, 1], ' ', c[2][1][2], ' ', c[2, 1][2]) ;\n"
                       "b[1][4] := 0 ;"));
    // True although the program stops on an error: ran says that the run took place, not that it
    // ended well. The compile errors are printed because they would explain a program that did not
    // start.
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    // The line was written before the faulty assignment, so it must still be among the results.
    EXPECT_EQ(o.results(), (Lines{"5 6 7 8 8"}));
    // b[1][4] has a good first index and a second one past 3. The message gives only the index at
    // fault with the bounds of its own dimension, so it says b[4] and 1..3, not 1..2.
    EXPECT_NE(o.error().find("indice hors des bornes : b[4] alors que les bornes sont 1..3"), std::string::npos)
        << o.error();
}

// The two forms being equal must not let extra indices through: b[1][2] already uses both
// dimensions and is an integer, so the third index has no array to apply to.
TEST(Brackets, TooManyIndicesAreStillRefused) {
    auto o = runQ(prog("VAR b : TABLEAU [1..2, 1..3] DE ENTIER ;", "b[1][2][3] := 0 ;"));
    EXPECT_EQ(o.errors(), (Lines{"4:1 indice sur une valeur qui n'est pas un tableau"}));
}

}  // namespace
