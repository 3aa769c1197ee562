// Front end: each error with its position and its French text, several at once, recovery.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "q/front.h"
#include "tests/tools/support.h"

namespace {

using qt::runQ;

// One wrong program and the message it must cause. The text is searched for inside the reported
// errors, so an entry may leave out the position, as "array too big" and "nesting" do.
struct ErrorCase {
    const char* name;
    // Null in the "nesting" entry: the test body then builds a source too long to write in the
    // table.
    const char* source;
    const char* expected;   // "line:col text"
};

// Googletest finds this overload through the namespace of ErrorCase and prints the case name in
// its messages; otherwise it would fall back to dumping the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

const ErrorCase kErrors[] = {
    {"undeclared", "ALGORITHME A ;\nDEBUT\n  x := 1 ;\nFIN.", "3:3 identificateur non déclaré : x"},
    {"undeclared accented name", "ALGORITHME A ;\nDEBUT\n  élève := 1 ;\nFIN.",
     "3:3 identificateur non déclaré : élève"},
    {"missing semicolon", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := 1\n  i := 2 ;\nFIN.",
     "4:9 ';' attendu"},
    {"assign mismatch", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := 'abc' ;\nFIN.",
     "4:8 types incompatibles : ENTIER := CHAINE"},
    {"condition", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  SI i ALORS i := 1 ; FSI ;\nFIN.",
     "4:6 condition non booléenne (ENTIER)"},
    {"argument count",
     "ALGORITHME A ;\nPROCEDURE P (x : ENTIER) ;\nDEBUT\nFIN ;\nDEBUT\n  P (1, 2) ;\nFIN.",
     "6:3 nombre d'arguments incorrect pour P : 1 attendu, 2 donnés"},
    {"var argument",
     "ALGORITHME A ;\nPROCEDURE P (VAR x : ENTIER) ;\nDEBUT\nFIN ;\nDEBUT\n  P (3) ;\nFIN.",
     "6:6 argument 1 de P : une variable est attendue (paramètre VAR)"},
    {"var argument type",
     "ALGORITHME A ;\nVAR r : REEL ;\nPROCEDURE P (VAR x : ENTIER) ;\nDEBUT\nFIN ;\nDEBUT\n  P (r) ;\nFIN.",
     "7:6 types incompatibles pour l'argument 1 de P : ENTIER attendu, REEL donné"},
    {"duplicate", "ALGORITHME A ;\nVAR i : ENTIER ;\n    I : REEL ;\nDEBUT\nFIN.", "3:5 I est déjà déclaré"},
    {"unknown field",
     "ALGORITHME A ;\nVAR e : ENREGISTREMENT nom : CHAINE ; FIN ;\nDEBUT\n  e.age := 3 ;\nFIN.",
     "4:5 champ inconnu : age"},
    {"not an array", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i[2] := 3 ;\nFIN.",
     "4:3 indice sur une valeur qui n'est pas un tableau"},
    {"index count",
     "ALGORITHME A ;\nVAR m : TABLEAU [1..3, 1..3] DE ENTIER ;\nDEBUT\n  m[2] := 3 ;\nFIN.",
     "4:3 nombre d'indices incorrect : 2 attendus"},
    {"return outside", "ALGORITHME A ;\nDEBUT\n  RETOURNER 3 ;\nFIN.", "3:3 RETOURNER hors d'une fonction"},
    {"return type",
     "ALGORITHME A ;\nFONCTION F : ENTIER ;\nDEBUT\n  RETOURNER 'x' ;\nFIN ;\nDEBUT\nFIN.",
     "4:13 types incompatibles : la fonction rend ENTIER, la valeur est CARACTERE"},
    {"unterminated string", "ALGORITHME A ;\nDEBUT\n  ECRIRE ('abc) ;\nFIN.", "3:11 chaîne non terminée"},
    {"unterminated comment", "ALGORITHME A ;\n{ pas fini\nDEBUT\nFIN.", "2:1 commentaire non terminé"},
    {"bad character", "ALGORITHME A ;\nDEBUT\n  @ ;\nFIN.", "3:3 caractère inattendu '@'"},
    {"missing FSI",
     "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  SI VRAI ALORS\n    i := 1 ;\nFIN.", "5:13 'FSI' attendu"},
    {"missing dot", "ALGORITHME A ;\nDEBUT\nFIN", "3:4 '.' attendu après le FIN de l'algorithme"},
    {"unknown type", "ALGORITHME A ;\nVAR t : Note ;\nDEBUT\nFIN.", "2:9 type non déclaré : Note"},
    {"expression expected", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := * 2 ;\nFIN.",
     "4:8 expression attendue au lieu de '*'"},
    {"no header", "DEBUT\nFIN.", "1:1 'ALGORITHME' attendu au début du texte"},
    {"write an array",
     "ALGORITHME A ;\nVAR t : TABLEAU [1..3] DE ENTIER ;\nDEBUT\n  ECRIRE (t) ;\nFIN.",
     "4:11 ECRIRE : valeur simple attendue"},
    {"reversed bounds", "ALGORITHME A ;\nVAR t : TABLEAU [5..1] DE ENTIER ;\nDEBUT\nFIN.",
     "2:18 bornes de tableau inversées"},
    {"loop variable", "ALGORITHME A ;\nVAR r : REEL ;\nDEBUT\n  POUR r := 1 A 3 FAIRE FPOUR ;\nFIN.",
     "4:8 variable de boucle entière attendue"},
    {"missing A", "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  POUR i := 1 JUSQUA 3 FAIRE FPOUR ;\nFIN.",
     "4:14 'A' attendu"},
    {"function as statement",
     "ALGORITHME A ;\nFONCTION F : ENTIER ;\nDEBUT\n  RETOURNER 1 ;\nFIN ;\nDEBUT\n  F ;\nFIN.",
     "7:3 F est une fonction : son résultat doit être utilisé"},
    {"constant assigned", "ALGORITHME A ;\nCONST N = 3 ;\nDEBUT\n  N := 4 ;\nFIN.",
     "4:3 affectation : variable attendue"},
    {"file assigned",
     "ALGORITHME A ;\nVAR f, g : FICHIER DE ENTIER ;\nDEBUT\n  f := g ;\nFIN.",
     "4:3 affectation de fichier impossible"},
    {"text after end", "ALGORITHME A ;\nDEBUT\nFIN.\nx", "4:1 texte après la fin de l'algorithme"},
    {"array too big", "ALGORITHME A ;\nVAR t : TABLEAU [1..100000, 1..100000] DE ENTIER ;\nDEBUT\nFIN.",
     "tableau trop grand"},
    {"nesting", nullptr, "texte trop imbriqué"},
    {"standard function argument count",
     "ALGORITHME A ;\nVAR c : CHAINE ;\nDEBUT\n  c := SOUSCHAINE ('abc', 2) ;\nFIN.",
     "4:8 nombre d'arguments incorrect pour SOUSCHAINE : 3 attendus, 2 donnés"},
    {"standard function one argument given",
     "ALGORITHME A ;\nVAR c : CHAINE ;\nDEBUT\n  c := SOUSCHAINE ('abc') ;\nFIN.",
     "4:8 nombre d'arguments incorrect pour SOUSCHAINE : 3 attendus, 1 donné"},
    {"standard function one argument expected",
     "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := LONGUEUR ('a', 'b') ;\nFIN.",
     "4:8 nombre d'arguments incorrect pour LONGUEUR : 1 attendu, 2 donnés"},
    {"random with two arguments",
     "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := ALEA (1, 2) ;\nFIN.",
     "4:8 nombre d'arguments incorrect pour ALEA : 0 ou 1 attendu, 2 donnés"},
    {"string literal into character", "ALGORITHME A ;\nVAR c : CARACTERE ;\nDEBUT\n  c := 'ab' ;\nFIN.",
     "4:8 un CARACTERE ne peut pas recevoir la chaîne 'ab' (2 caractères)"},
    {"empty string into character argument",
     "ALGORITHME A ;\nPROCEDURE P (c : CARACTERE) ;\nDEBUT\nFIN ;\nDEBUT\n  P ('') ;\nFIN.",
     "6:6 un CARACTERE ne peut pas recevoir la chaîne '' (0 caractères)"},
    {"string literal returned as character",
     "ALGORITHME A ;\nFONCTION F : CARACTERE ;\nDEBUT\n  RETOURNER 'xyz' ;\nFIN ;\nDEBUT\n  ECRIRE (F) ;\nFIN.",
     "4:13 un CARACTERE ne peut pas recevoir la chaîne 'xyz' (3 caractères)"},
};

// Makes each table row a test of its own, so one failing message does not hide the others.
class FrontErrors : public ::testing::TestWithParam<ErrorCase> {};

// Looks for one message among those reported. Further errors caused by the same mistake are
// accepted here; the recovery table below is the place where the whole list is compared.
TEST_P(FrontErrors, ReportsPositionAndText) {
    const ErrorCase& c = GetParam();
    std::string src;
    // Without a source in the table, the program is one assignment whose value, 1, stands inside
    // 2000 pairs of parentheses. The parser has to answer with an error instead of exhausting its
    // stack.
    if (c.source) src = c.source;
    else src = "ALGORITHME A ;\nVAR i : ENTIER ;\nDEBUT\n  i := " + std::string(2000, '(') + "1" +
               std::string(2000, ')') + " ;\nFIN.";
    auto o = runQ(src);
    // A program with an error must not be executed, not even the statements before the error.
    EXPECT_FALSE(o.ran);
    auto errors = o.errors();
    bool found = false;
    for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
    // Prints the whole list on failure, which shows whether the position or the wording differs.
    EXPECT_TRUE(found) << "expected " << c.expected << "\ngot:\n" << ::testing::PrintToString(errors);
}

// Case names contain spaces, which googletest does not accept in test names, so they go through
// caseName. Names must also stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Table, FrontErrors, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return qt::caseName(info.param.name); });

// Five independent mistakes in one program, each needing the parser to pick up again after the one
// before. A follow-up error, for instance about the declaration of t left without its type, would
// change the count and fail the test.
TEST(Front, ReportsEveryErrorAtOnceAndRecovers) {
    auto o = runQ(
        "ALGORITHME A ;\n"
        "VAR i : ENTIER ;\n"
        "    t : TABLEAU [1..3] DE ;\n"   // 3: type missing
        "DEBUT\n"
        "  i := (1 + ;\n"                 // 5: expression
        "  x := 2 ;\n"                    // 6: undeclared
        "  SI i > 1 ALORS\n"
        "    i := 'a' + 1 ;\n"            // 8: types
        "  FSI ;\n"
        "  TANTQUE i FAIRE i := i - 1 ; FTANTQUE ;\n"   // 10: condition
        "  ECRIRE (i) ;\n"
        "FIN.\n");
    auto errors = o.errors();
    // Must be an ASSERT: the lines after it index the list up to 4 and would read past its end if
    // there were fewer errors.
    ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
    // The trailing space ends the column number, so 3:27 cannot be mistaken for a longer number
    // that begins the same way.
    EXPECT_EQ(errors[0].substr(0, 5), "3:27 ");
    // Only the line is fixed here; the column and wording for the unfinished parenthesis are left
    // open.
    EXPECT_EQ(errors[1].substr(0, 2), "5:");
    EXPECT_EQ(errors[2], "6:3 identificateur non déclaré : x");
    // The type error is placed at 'a', where the expression starts, and not at the '+'.
    EXPECT_EQ(errors[3].substr(0, 5), "8:10 ");
    EXPECT_EQ(errors[4], "10:11 condition non booléenne (ENTIER)");
}

// Recovery from a wrong or missing closing word, or '=' written for ':=': every error of the
// text is reported once, and what follows is still parsed and checked (x, y, z are undeclared).
struct RecoveryCase {
    // Also becomes the test name, so it must be unique in the table.
    const char* name;
    const char* body;   // between DEBUT and FIN. of an algorithm declaring i and t
    // Compared as a whole: order, number and text must all match.
    std::vector<std::string> expected;   // every error, "line:col text"
};

void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

const RecoveryCase kRecovery[] = {
    {"closer of another construct", "  SI VRAI ALORS\n    i := 1 ;\n  FPOUR ;\n  x := 2 ;\n  FSI ;\n",
     {"6:3 'FPOUR' inattendu", "7:3 identificateur non déclaré : x"}},
    {"FIN written for FTANTQUE", "  TANTQUE i < 3 FAIRE\n    i := i + 1 ;\n  FIN ;\n  x := 2 ;\n",
     {"6:3 'FIN' inattendu", "7:3 identificateur non déclaré : x", "7:11 'FTANTQUE' attendu"}},
    {"stray closer at the top", "  FTANTQUE ;\n  x := 1 ;\n",
     {"4:3 'FTANTQUE' inattendu", "5:3 identificateur non déclaré : x"}},
    {"stray JUSQUA with its condition", "  JUSQUA i > 3 ;\n  x := 1 ;\n",
     {"4:3 'JUSQUA' inattendu", "5:3 identificateur non déclaré : x"}},
    {"second SINON", "  SI VRAI ALORS i := 1 ;\n  SINON i := 2 ;\n  SINON i := 3 ;\n  FSI ;\n  x := 1 ;\n",
     {"6:3 'SINON' inattendu", "8:3 identificateur non déclaré : x"}},
    {"outer closer closes the inner constructs",
     "  TANTQUE i < 3 FAIRE\n    POUR i := 1 A 2 FAIRE\n      SI VRAI ALORS\n        t[1] := i + 1 ;\n"
     "  FTANTQUE ;\n  x := 2 ;\n",
     {"7:24 'FSI' et 'FPOUR' attendus", "9:3 identificateur non déclaré : x"}},
    {"SINON of an outer SI", "  SI VRAI ALORS\n    POUR i := 1 A 2 FAIRE x := 1 ;\n  SINON y := 2 ;\n  FSI ;\n",
     {"5:27 identificateur non déclaré : x", "5:35 'FPOUR' attendu", "6:9 identificateur non déclaré : y"}},
    {"CAS label closes the inner constructs",
     "  CAS i DE\n    1 : POUR i := 1 A 2 FAIRE t[1] := 1 ;\n    2 : x := 3 ;\n  SINON i := 4 ;\n  FCAS ;\n",
     {"5:42 'FPOUR' attendu", "6:9 identificateur non déclaré : x"}},
    {"end of the algorithm closes everything",
     "  REPETER\n    POUR i := 1 A 2 FAIRE\n      SI VRAI ALORS\n        x := 1 ;\n",
     {"7:9 identificateur non déclaré : x", "7:17 'FSI', 'FPOUR' et 'JUSQUA' attendus"}},
    {"equals for assignment", "  i = 3 ;\n  x := 1 ;\n",
     {"4:5 ':=' attendu (et non '=')", "5:3 identificateur non déclaré : x"}},
    {"equals for assignment checks the value", "  t[1] = y ;\n",
     {"4:8 ':=' attendu (et non '=')", "4:10 identificateur non déclaré : y"}},
    {"DEBUT FIN around statements",
     "  SI VRAI ALORS\n  DEBUT\n    i := 2 ;\n  FIN ;\n  SINON DEBUT i := 3 FIN\n  FSI ;\n  x := 1 ;\n",
     {"5:3 'DEBUT' inattendu (pas de bloc DEBUT ... FIN dans une instruction)",
      "8:9 'DEBUT' inattendu (pas de bloc DEBUT ... FIN dans une instruction)",
      "10:3 identificateur non déclaré : x"}},
};

class FrontRecovery : public ::testing::TestWithParam<RecoveryCase> {};

// Requires the exact list, so both a lost error and a repeated one fail.
TEST_P(FrontRecovery, ReportsEachErrorOnceAndGoesOn) {
    const RecoveryCase& c = GetParam();
    // Adding a line to this prefix would shift every position in the table.
    auto o = runQ("ALGORITHME A ;\nVAR i : ENTIER ; t : TABLEAU [1..3] DE ENTIER ;\nDEBUT\n" +
                  std::string(c.body) + "FIN.");
    EXPECT_EQ(o.errors(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontRecovery, ::testing::ValuesIn(kRecovery),
                         [](const auto& info) { return qt::caseName(info.param.name); });

// In a module, FIN written for FTANTQUE does not end the module: the rest of it and the
// algorithm are still checked.
TEST(Front, WrongCloserInAModuleHidesNothingAfterIt) {
    auto o = runQ(
        "ALGORITHME A ;\n"
        "VAR i : ENTIER ;\n"
        "PROCEDURE P ;\n"
        "DEBUT\n"
        "  TANTQUE i < 3 FAIRE\n"
        "    i := i + 1 ;\n"
        "  FIN ;\n"          // 7
        "  y := 2 ;\n"       // 8
        "FIN ;\n"
        "DEBUT\n"
        "  P ;\n"
        "  z := 1 ;\n"       // 12
        "FIN.\n");
    EXPECT_EQ(o.errors(), (std::vector<std::string>{"7:3 'FIN' inattendu", "8:3 identificateur non déclaré : y",
                                                    "8:11 'FTANTQUE' attendu",
                                                    "12:3 identificateur non déclaré : z"}));
}

// Passing the limit must keep the first errors and say that the list is incomplete, both in the
// diagnostics and in the listing.
TEST(Front, TooManyErrorsAreCutWithANote) {
    std::string src = "ALGORITHME A ;\nDEBUT\n";
    // Each line assigns to a different undeclared name, so 300 separate errors are available, well
    // above the limit.
    for (int i = 0; i < 300; ++i) src += "  x" + std::to_string(i) + " := 1 ;\n";
    src += "FIN.\n";
    auto c = q::compile(src);
    // The count stops at kMax, 100 as the listing text below shows, and does not go on to 300.
    EXPECT_EQ(c->diags.count(), q::Diagnostics::kMax);
    EXPECT_TRUE(c->diags.truncated());
    std::string l = q::listing(c->source, c->diags);
    // The listing is in code page 437 with CRLF line ends, so the expected UTF-8 text is converted
    // before the search. "(au moins)" marks the total as a lower bound.
    EXPECT_NE(l.find(cp437::fromUtf8("*** Trop d'erreurs : les suivantes ne sont pas signalées\r\n"
                                     "Nombre d'erreurs : 100 (au moins)\r\n")),
              std::string::npos);
}

// Total, TOTAL, total and ToTaL must all name one variable: 2 + 1 gives 3 only if they share their
// storage.
TEST(Front, NamesAndKeywordsIgnoreCase) {
    auto o = runQ("algorithme a ;\nvar Total : entier ;\ndebut\n  TOTAL := 2 ; total := total + 1 ;\n"
                  "  ecrireln (ToTaL) ;\nfin.");
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), std::vector<std::string>{"3"});
}

// Covers the three comment forms and the three assignment signs. The apostrophe in the // comment
// must not open a string, and the (* *) comment runs over a line end.
TEST(Front, CommentsAndAssignmentForms) {
    auto o = runQ("ALGORITHME A ; { accolades }\n(* étoiles\n sur deux lignes *)\nVAR i, j, k : ENTIER ;\n"
                  "DEBUT // jusqu'à la fin de la ligne\n  i := 1 ; j <- 2 ; k ← 3 ;\n"
                  "  ECRIRELN (i, j, k) ;\nFIN.");
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    // Values written by one ECRIRELN follow each other without a separator, so 1, 2 and 3 give
    // "123".
    EXPECT_EQ(o.results(), std::vector<std::string>{"123"});
}

// Compares the full listing, including the number column of width 4. An error line comes right
// below the source line it belongs to.
TEST(Front, ListingNumbersLinesAndPutsErrorsUnderThem) {
    auto c = q::compile("ALGORITHME A ;\r\nDEBUT\r\n  x := 1 ;\r\nFIN.\r\n");
    std::string l = q::listing(c->source, c->diags);
    // Four source lines, one error and the total make 6; the CRLF after FIN. must not add an empty
    // fifth source line.
    EXPECT_EQ(qt::splitCrlf(l).size(), 6u);
    EXPECT_EQ(l, cp437::fromUtf8(
              "   1 ALGORITHME A ;\r\n"
              "   2 DEBUT\r\n"
              "   3   x := 1 ;\r\n"
              "*** Erreur (ligne 3, colonne 3) : identificateur non déclaré : x\r\n"
              "   4 FIN.\r\n"
              "Nombre d'erreurs : 1\r\n"));
}

TEST(Front, LettersOfCodePage437InNames) {
    // A code page 437 source: "é" is 0x82, "É" 0x90, and the arrow is 0x1B.
    std::string src = "ALGORITHME A ;\r\nVAR \x82t\x82 : ENTIER ;\r\nDEBUT\r\n  \x90T\x90 \x1B 4 ;\r\n"
                      "  ECRIRELN (\x82t\x82) ;\r\nFIN.\r\n";
    auto o = runQ(src);
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), std::vector<std::string>{"4"});
}

}  // namespace
