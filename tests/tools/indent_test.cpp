// The indenter: levels of every construct, keyword case, idempotence, files with errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/cp437.h"
#include "q/front.h"
#include "q/indenter.h"
#include "tests/tools/support.h"

namespace {

// Every LF becomes CR LF without a look at what stands before it, so the text passed in must hold
// bare LF: a CR LF already there would come out as CR CR LF.
std::string crlf(std::string_view lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

// Line ends here are bare LF. The stray blanks matter as much as the lower case: some lines start
// too far right, one ends in blanks after "t[i] := 0 ;", and the second line of the comment has
// three blanks of its own.
const char* kMessy =
    "algorithme Essai ;\n"
    "  const N = 3 ;\n"
    "var i : entier ;\n"
    "        t : tableau [1..N] de entier ;\n"
    "type P = enregistrement\n"
    "x : entier ;\n"
    "       fin ;\n"
    "procedure Q (a : entier) ;\n"
    " var k : entier ;\n"
    "    debut\n"
    "k := a ; { un commentaire\n"
    "   sur deux lignes }\n"
    "fin ;\n"
    "debut\n"
    "pour i := 1 a N pas 1 faire\n"
    "si i > 1 alors\n"
    "t[i] := i ;\n"
    "sinon\n"
    "t[i] := 0 ;   \n"
    "fsi ;\n"
    "fpour ;\n"
    "\n"
    "cas i de\n"
    "1 : Q (1) ;\n"
    "sinon\n"
    "Q (2) ;\n"
    "fcas ;\n"
    "   tantque i > 0 faire i := i - 1 ; ftantque ;\n"
    "repeter\n"
    "i := i + 1 ;   // compte\n"
    "jusqua i = 2 ;\n"
    "fin.\n";

// Same line count as kMessy, empty line included. The fields of a record stand two levels in and
// its FIN one level, since the record hangs under TYPE. The second line of the comment keeps its
// three blanks, because moving it would change the comment's text. TANTQUE opened and closed on
// one line leaves the level of the next line alone.
const char* kExpected =
    "ALGORITHME Essai ;\n"
    "CONST N = 3 ;\n"
    "VAR i : ENTIER ;\n"
    "  t : TABLEAU [1..N] DE ENTIER ;\n"
    "TYPE P = ENREGISTREMENT\n"
    "    x : ENTIER ;\n"
    "  FIN ;\n"
    "PROCEDURE Q (a : ENTIER) ;\n"
    "VAR k : ENTIER ;\n"
    "DEBUT\n"
    "  k := a ; { un commentaire\n"
    "   sur deux lignes }\n"
    "FIN ;\n"
    "DEBUT\n"
    "  POUR i := 1 A N PAS 1 FAIRE\n"
    "    SI i > 1 ALORS\n"
    "      t[i] := i ;\n"
    "    SINON\n"
    "      t[i] := 0 ;\n"
    "    FSI ;\n"
    "  FPOUR ;\n"
    "\n"
    "  CAS i DE\n"
    "    1 : Q (1) ;\n"
    "  SINON\n"
    "    Q (2) ;\n"
    "  FCAS ;\n"
    "  TANTQUE i > 0 FAIRE i := i - 1 ; FTANTQUE ;\n"
    "  REPETER\n"
    "    i := i + 1 ;   // compte\n"
    "  JUSQUA i = 2 ;\n"
    "FIN.\n";

TEST(Indent, EveryConstructGetsItsLevel) {
    // Arguments are the source, the blanks per level and whether keywords are written in capitals.
    auto r = q::indent(kMessy, 2, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, kExpected);   // LF stays LF
}

// The statements of a CAS branch stand one level under its labels, whether they begin on the
// label's line or under it; SINON and FCAS go back to the level of CAS.
TEST(Indent, CaseBranchesOverSeveralLines) {
    // The inner CAS opens and closes on one line, so it must leave the level of the outer branch
    // as it was when label 3 follows.
    const char* src =
        "ALGORITHME C ;\nVAR i : ENTIER ;\nDEBUT\n"
        "CAS i DE\n"
        "1, 2 :\n"
        "i := 0 ;\n"
        "CAS i DE 0 : i := 1 ; FCAS ;\n"
        "3 : i := 4 ;\n"
        "i := 5 ;\n"
        "4 : SI i > 0 ALORS\n"
        "i := 6 ;\n"
        "FSI ;\n"
        "SINON\n"
        "i := 7 ;\n"
        "FCAS ;\n"
        "FIN.\n";
    // The SI after "4 :" counts from the level of the branch's statements, not from the start of
    // its line: the label is at 4 blanks, the body of SI at 8 and FSI at 6.
    const char* expected =
        "ALGORITHME C ;\nVAR i : ENTIER ;\nDEBUT\n"
        "  CAS i DE\n"
        "    1, 2 :\n"
        "      i := 0 ;\n"
        "      CAS i DE 0 : i := 1 ; FCAS ;\n"
        "    3 : i := 4 ;\n"
        "      i := 5 ;\n"
        "    4 : SI i > 0 ALORS\n"
        "        i := 6 ;\n"
        "      FSI ;\n"
        "  SINON\n"
        "    i := 7 ;\n"
        "  FCAS ;\n"
        "FIN.\n";
    auto r = q::indent(src, 2, true);
    ASSERT_TRUE(r.ok) << qt::utf8(q::listing(r.source, r.diags));
    EXPECT_EQ(r.text, expected);
    // Output fed back in must come out unchanged, otherwise each use of the indenter would shift
    // the text further.
    EXPECT_EQ(q::indent(r.text, 2, true).text, r.text);
}

TEST(Indent, LowerCaseAndOtherWidths) {
    // Starts from text already indented by 2, so the old blanks must be replaced, not added to:
    // one level becomes 4 and the body of SI becomes 8.
    auto r = q::indent(crlf(kExpected), 4, false);
    ASSERT_TRUE(r.ok);
    // The searched text begins and ends with CR LF, which pins the exact number of leading blanks
    // and shows that CR LF input keeps its line ends.
    EXPECT_NE(r.text.find("\r\nvar i : entier ;\r\n    t : tableau [1..N] de entier ;\r\n"), std::string::npos);
    EXPECT_NE(r.text.find("\r\n    pour i := 1 a N pas 1 faire\r\n        si i > 1 alors\r\n"), std::string::npos);
    // Identifiers, strings and comments keep their case.
    auto s = q::indent("ALGORITHME A ;\nVAR Pas, A : ENTIER ;\nDEBUT\nPOUR Pas := 1 A 2 PAS 1 FAIRE\n"
                       "ECRIRE ('DEBUT', A) ; { FIN }\nFPOUR ;\nFIN.\n", 0, false);
    // A plays both parts in this source: in "1 A 2" it belongs to POUR and goes to lower case,
    // while the variable A in VAR and in ecrire stays a capital. Width 0 puts every line at the
    // margin.
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text, std::string("algorithme A ;\nvar Pas, A : entier ;\ndebut\npour Pas := 1 a 2 pas 1 faire\n"
                           "ecrire ('DEBUT', A) ; { FIN }\nfpour ;\nfin.\n"));
}

TEST(Indent, IdempotentAndTokenPreservingOnEverySample) {
    for (const auto& entry : std::filesystem::directory_iterator(ALGOS_DIR)) {
        if (entry.path().extension() != ".alg") continue;
        std::string name = entry.path().filename().string();
        // The checks below demand ok for each sample, so a file the indenter refuses cannot take
        // part.
        if (name == "erreurs.alg") continue;
        // Conversion to code page 437 gives one byte per character. It comes before the line ends
        // are changed, and both indent and compile then work on the same bytes.
        std::string src = crlf(cp437::fromUtf8(qt::readFile(entry.path().string())));
        for (int width : {0, 2, 4, 6})
            for (bool upper : {true, false}) {
                auto once = q::indent(src, width, upper);
                ASSERT_TRUE(once.ok) << name;
                // The second pass takes the first one's output with the same width and case; with
                // other settings a difference would prove nothing.
                auto twice = q::indent(once.text, width, upper);
                ASSERT_TRUE(twice.ok) << name;
                EXPECT_EQ(once.text, twice.text) << name << " width " << width;
                // Same words in the same order, apart from the keywords' case.
                auto a = q::compile(src, false), b = q::compile(once.text, false);
                // Must stop the test when the counts differ, because the loop below uses the index
                // of a to reach into b.
                ASSERT_EQ(a->lexed.tokens.size(), b->lexed.tokens.size()) << name;
                for (size_t i = 0; i < a->lexed.tokens.size(); ++i) {
                    EXPECT_EQ(a->lexed.tokens[i].upper, b->lexed.tokens[i].upper) << name;
                    // Equal line numbers mean that the indenter neither joins, splits, adds nor
                    // drops lines before any token.
                    EXPECT_EQ(a->lexed.tokens[i].line, b->lexed.tokens[i].line) << name;
                    // Inside POUR, A and PAS are Ident tokens with keywordRole set, and their case
                    // may change. Other identifiers must keep their exact spelling.
                    if (a->lexed.tokens[i].kind == q::TokenKind::Ident && !a->lexed.tokens[i].keywordRole) {
                        EXPECT_EQ(a->lexed.tokens[i].text, b->lexed.tokens[i].text) << name;
                    }
                }
                // Only the number of comments is compared here, not their text.
                EXPECT_EQ(a->lexed.comments.size(), b->lexed.comments.size());
            }
    }
}

TEST(Indent, ContinuationLinesGoOneLevelFurther) {
    // Three kinds of unfinished line: an open parameter list, an open argument list and an
    // expression ending in "+". "b := 1" has no semicolon, yet FSI after it must close the SI and
    // not be taken for a continuation.
    auto r = q::indent("ALGORITHME A ;\nPROCEDURE P (a : ENTIER ;\nVAR b : ENTIER) ;\nDEBUT\n"
                       "ECRIRELN ('a', a,\n'b', b) ;\nb := a +\na ;\nSI a > 0 ALORS\nb := 1\nFSI ;\nFIN ;\n"
                       "DEBUT\nFIN.\n", 2, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text, std::string("ALGORITHME A ;\nPROCEDURE P (a : ENTIER ;\n  VAR b : ENTIER) ;\nDEBUT\n"
                           "  ECRIRELN ('a', a,\n    'b', b) ;\n  b := a +\n    a ;\n  SI a > 0 ALORS\n    b := 1\n"
                           "  FSI ;\nFIN ;\nDEBUT\nFIN.\n"));
}

TEST(Indent, FileWithErrorsIsRefused) {
    // The SI has no FSI, so the structure that gives the levels is broken.
    auto r = q::indent("ALGORITHME A ;\nDEBUT\n  SI x ALORS\nFIN.\n", 2, true);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.diags.empty());
    // Undeclared names are not the indenter's business.
    auto ok = q::indent("ALGORITHME A ;\nDEBUT\nx := y ;\nFIN.\n", 2, true);
    // Neither x nor y is declared, and the text is still indented.
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.text, "ALGORITHME A ;\nDEBUT\n  x := y ;\nFIN.\n");
}

}  // namespace
