// The trace: three-digit line numbers, the texts, the markers, TRACE and LIMIT, and the way the
// shell cuts it into steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/support.h"
#include "q/trace.h"

namespace {

using Lines = std::vector<std::string>;

// The trace without its closing line, which is checked once.
Lines body(const qt::Outcome& o) {
    Lines lines = o.traceLines();
    // The closing text follows the three digits, so it is looked for at position 3 exactly; a
    // trace that ends in another way keeps its last line. The empty check comes first because
    // back() needs a line.
    if (!lines.empty() && lines.back().find("=== Fin de la simulation (") == 3) lines.pop_back();
    return lines;
}

// full stands for TRACE "OUI"; limit is the number of passes shown per loop when it is "NON". The
// step cap has to stay above what the nested loops need for their million inner passes, or that
// run would end early.
qt::Outcome simulate(const std::string& src, bool full, int limit, Lines input = {}) {
    qt::Options o;
    o.simulate = true;
    o.fullTrace = full;
    o.limit = limit;
    o.maxSteps = 10'000'000;
    return qt::runQ(src, std::move(input), o);
}

// The numbers at the right are those the expected trace begins with, so a line added here shifts
// the expected lines after it.
const char* kProgram =
    "ALGORITHME T ;\n"                                   // 1
    "VAR i, s : ENTIER ;\n"                              // 2
    "PROCEDURE Ajoute (VAR x : ENTIER ; n : ENTIER) ;\n" // 3
    "DEBUT\n"                                            // 4
    "  x := x + n ;\n"                                   // 5
    "FIN ;\n"                                            // 6
    "DEBUT\n"                                            // 7
    "  s := 0 ;\n"                                       // 8
    "  POUR i := 1 A 2 FAIRE\n"                          // 9
    "    Ajoute (s, i) ;\n"                              // 10
    "  FPOUR ;\n"                                        // 11
    "  SI s > 2 ALORS ECRIRELN ('s = ', s) ; FSI ;\n"    // 12
    "  TANTQUE s > 0 FAIRE s := s - 2 ; FTANTQUE ;\n"    // 13
    "  REPETER\n"                                        // 14
    "    LIRE (i) ;\n"                                   // 15
    "  JUSQUA i = 0 ;\n"                                 // 16
    "FIN.\n";                                            // 17

TEST(Trace, FullTraceLinesAndMarkers) {
    auto o = simulate(kProgram, true, 3, {"5", "0"});
    ASSERT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.traceLines().back(), "017=== Fin de la simulation (" + std::to_string(o.run.steps) + " pas)");
    // s is 3 after the POUR loop, so TANTQUE takes it to 1 and then -1: three tests are shown for
    // two passes. The end of the POUR loop is told on the FPOUR line. REPETER closes with the
    // TANTQUE marker, which conditional loops share.
    EXPECT_EQ(body(o), (Lines{
                                  "001>>> Début de l'algorithme T",
                                  "008s <- 0",
                                  "009Pour i <- 1 (passage 1)",
                                  "010Appel Ajoute (0, 1)",
                                  "005x <- 1",
                                  "006Fin de Ajoute",
                                  "006<<< Fin module Ajoute",
                                  "010Retour de Ajoute : s = 1",
                                  "009Pour i <- 2 (passage 2)",
                                  "010Appel Ajoute (1, 2)",
                                  "005x <- 3",
                                  "006Fin de Ajoute",
                                  "006<<< Fin module Ajoute",
                                  "010Retour de Ajoute : s = 3",
                                  "011Fin de la boucle POUR i : 2 passages",
                                  "011+++ Sortie boucle \"POUR\"",
                                  "012Si s > 2 : VRAI",
                                  "012Ecrire : s = 3",
                                  "013Tantque s > 0 : VRAI (passage 1)",
                                  "013s <- 1",
                                  "013Tantque s > 0 : VRAI (passage 2)",
                                  "013s <- -1",
                                  "013Tantque s > 0 : FAUX",
                                  "013Fin de la boucle TANTQUE : 2 passages",
                                  "013+++ Sortie boucle \"TANTQUE\"",
                                  "014Repeter (passage 1)",
                                  "015Lire i = 5",
                                  "016Jusqua i = 0 : FAUX",
                                  "014Repeter (passage 2)",
                                  "015Lire i = 0",
                                  "016Jusqua i = 0 : VRAI",
                                  "016Fin de la boucle REPETER : 2 passages",
                                  "016+++ Sortie boucle \"TANTQUE\"",
                                  "017>>> Fin de l'algorithme T",
                              }));
    // The trace is code page 437 with CR LF line ends.
    EXPECT_NE(o.trace.find("001>>> D\x82" "but"), std::string::npos);
    EXPECT_EQ(o.trace.substr(o.trace.size() - 2), "\r\n");
}

TEST(Trace, LimitHidesPassesButKeepsTheExitMarker) {
    std::string src = qt::prog("VAR i, s : ENTIER ;", "POUR i := 1 A 10 FAIRE\n  s := s + i ;\nFPOUR ;");
    auto o = simulate(src, false, 3);
    EXPECT_EQ(body(o), (Lines{
                                  "001>>> Début de l'algorithme Essai",
                                  "004Pour i <- 1 (passage 1)",
                                  "005s <- 1",
                                  "004Pour i <- 2 (passage 2)",
                                  "005s <- 3",
                                  "004Pour i <- 3 (passage 3)",
                                  "005s <- 6",
                                  "006... 7 passages non affichés",
                                  "006Fin de la boucle POUR i : 10 passages",
                                  "006+++ Sortie boucle \"POUR\"",
                                  "007>>> Fin de l'algorithme Essai",
                              }));
    // With TRACE "OUI" the limit does not apply.
    auto full = simulate(src, true, 3);
    // Ten passes of two lines make 20. The other four are the algorithm's start, the loop's count
    // of passes, its exit marker and the algorithm's end; body() has already taken off the closing
    // line.
    EXPECT_EQ(body(full).size(), 2u + 20u + 2u);
}

// With TRACE "NON" the test that ends a conditional loop still shows, after the hidden passes.
TEST(Trace, ConditionalLoopsUseTheTantqueMarkerWithTheLimit) {
    // Nothing sets i before the first loop, so the test also rests on an ENTIER starting at 0.
    // That loop leaves 5, which gives REPETER its five passes.
    std::string src = qt::prog("VAR i : ENTIER ;",
                               "TANTQUE i < 5 FAIRE\n  i := i + 1 ;\nFTANTQUE ;\nREPETER\n  i := i - 1 ;\nJUSQUA i = 0 ;");
    auto o = simulate(src, false, 2);
    // The count of hidden passes takes the number of the line that holds the test: 4 for TANTQUE,
    // tested at the top, and 9 for REPETER, tested at JUSQUA. The final test comes after that
    // count.
    EXPECT_EQ(body(o), (Lines{
                                  "001>>> Début de l'algorithme Essai",
                                  "004Tantque i < 5 : VRAI (passage 1)",
                                  "005i <- 1",
                                  "004Tantque i < 5 : VRAI (passage 2)",
                                  "005i <- 2",
                                  "004... 3 passages non affichés",
                                  "004Tantque i < 5 : FAUX",
                                  "006Fin de la boucle TANTQUE : 5 passages",
                                  "006+++ Sortie boucle \"TANTQUE\"",
                                  "007Repeter (passage 1)",
                                  "008i <- 4",
                                  "009Jusqua i = 0 : FAUX",
                                  "007Repeter (passage 2)",
                                  "008i <- 3",
                                  "009Jusqua i = 0 : FAUX",
                                  "009... 3 passages non affichés",
                                  "009Jusqua i = 0 : VRAI",
                                  "009Fin de la boucle REPETER : 5 passages",
                                  "009+++ Sortie boucle \"TANTQUE\"",
                                  "010>>> Fin de l'algorithme Essai",
                              }));
}

TEST(Trace, NestedLoopsStaySmallWithTraceNon) {
    std::string src = qt::prog("VAR i, j, s : ENTIER ;",
                               "POUR i := 1 A 1000 FAIRE\n  POUR j := 1 A 1000 FAIRE\n    s := s + 1 ;\n"
                               "  FPOUR ;\nFPOUR ;\nECRIRELN (s) ;");
    for (int limit : {3, 5, 10}) {
        auto o = simulate(src, false, limit);
        ASSERT_TRUE(o.run.ok) << o.error();
        auto lines = body(o);
        // Per shown outer pass: its line, `limit` inner passes of two lines, the hidden count, the
        // count of passes and the marker.
        size_t expected = 1 + limit * (1 + 2 * limit + 3) + 3 + 1 + 1;
        // For limit 3 a shown outer pass gives 1 + 6 + 3 = 10 lines, so the total is 1 + 30 + 3 +
        // 1 + 1 = 36. The 3 after the product is the outer loop's hidden count, pass count and
        // marker; the last two are ECRIRELN and the algorithm's end.
        EXPECT_EQ(lines.size(), expected) << "limit " << limit;
        EXPECT_EQ(lines[lines.size() - 5], "008... " + std::to_string(1000 - limit) + " passages non affichés");
        EXPECT_EQ(lines[lines.size() - 4], "008Fin de la boucle POUR i : 1000 passages");
        EXPECT_EQ(lines[lines.size() - 3], "008+++ Sortie boucle \"POUR\"");
        // A million shows that the hidden passes were executed, inner and outer alike, and only
        // their lines left out.
        EXPECT_EQ(lines[lines.size() - 2], "009Ecrire : 1000000");
    }
}

// The shell's reading: a step is a run of lines with the same number; the number is the first
// three characters, and each marker must stand on a line of its own loop or module.
TEST(Trace, StepRuleHoldsOnEverySample) {
    // samples and inputs go together by position, so a new sample needs its input at the same
    // index. matrice is given nothing, and tri gets its three values on one line.
    const char* samples[] = {"somme", "tri", "recursivite", "matrice", "hanoi"};
    const Lines inputs[] = {{"1", "2", "3", "4", "5"}, {"3", "3 1 2"}, {"6"}, {}, {"3"}};
    auto numbered = [](const std::string& l) {
        return l.size() >= 3 && std::all_of(l.begin(), l.begin() + 3, [](char c) { return c >= '0' && c <= '9'; });
    };
    for (size_t k = 0; k < std::size(samples); ++k) {
        std::string src = qt::readFile(std::string(ALGOS_DIR) + "/" + samples[k] + ".alg");
        // Counting line ends gives the number of lines only when the file ends with one. Without
        // it the count is one short, and a trace line on the last source line would break the
        // upper bound below.
        auto srcLines = static_cast<int>(std::count(src.begin(), src.end(), '\n'));
        for (bool full : {true, false}) {
            auto o = simulate(src, full, 3, inputs[k]);
            ASSERT_TRUE(o.ran && o.run.ok) << samples[k] << " " << o.error();
            int steps = 0, prev = -1, forExits = 0, whileExits = 0, ends = 0, calls = 0;
            for (const auto& l : o.traceLines()) {
                ASSERT_TRUE(numbered(l)) << samples[k] << ": " << l;
                int n = std::stoi(l.substr(0, 3));
                EXPECT_GE(n, 1);
                EXPECT_LE(n, srcLines);
                // A step starts wherever the number differs from the line before, so 010, 005,
                // 006, 006, 010 make four steps. prev starts at -1, which no line can have, so the
                // first line counts as a step.
                if (n != prev) ++steps;
                prev = n;
                forExits += l.find(q::kLoopExitFor) != std::string::npos;
                whileExits += l.find(q::kLoopExitWhile) != std::string::npos;
                ends += l.find("<<< Fin module") != std::string::npos;
                calls += l.substr(3, 6) == "Appel ";
            }
            EXPECT_GT(steps, 3) << samples[k];
            // A call that is shown must have its end shown. This has to hold with TRACE "NON" too,
            // where a hidden pass must drop both lines or neither.
            EXPECT_EQ(ends, calls) << samples[k];
            EXPECT_GT(forExits + whileExits + calls, 0) << samples[k];
        }
    }
}

TEST(Trace, RunTimeErrorIsTheLastLineEvenInsideHiddenPasses) {
    // i runs 5, 4, 3, 2, 1, 0 and the division fails in the sixth pass. With limit 2 only 5 and 4
    // are shown, so the error falls in a hidden pass.
    std::string src = qt::prog("VAR i, s : ENTIER ;", "POUR i := 5 A 0 PAS -1 FAIRE\n  s := 100 DIV i ;\nFPOUR ;");
    auto o = simulate(src, false, 2);
    ASSERT_FALSE(o.run.ok);
    auto lines = body(o);
    // The error is written although its pass is hidden, under the number of the statement that
    // failed. The line before it gives no count of passes.
    EXPECT_EQ(lines.back(), "005*** Erreur d'exécution (ligne 5) : division par zéro (DIV)");
    EXPECT_EQ(lines[lines.size() - 2], "005... les derniers passages ne sont pas affichés");
}

TEST(Trace, MarkersAreTheShellsTexts) {
    EXPECT_EQ(q::kLoopExitFor, "+++ Sortie boucle \"POUR\"");
    EXPECT_EQ(q::kLoopExitWhile, "+++ Sortie boucle \"TANTQUE\"");
    EXPECT_EQ(q::kModuleEnd.substr(0, 14), "<<< Fin module");
}

TEST(Trace, LineNumbersAbove999AreCapped) {
    q::Trace t(true);
    t.line(7, "a");
    t.line(1234, "b");
    // The number must stay three characters wide, because the text is taken to begin at the
    // fourth: with 1234 written in full, the 4 would run into the text.
    EXPECT_EQ(t.text(), "007a\r\n999b\r\n");
}

// The shell's windows keep 120 characters of a line: a longer text is cut and says so.
TEST(Trace, LongTextsAreCutToTheWindowWidth) {
    q::Trace t(true);
    t.line(3, std::string(120, 'a'));
    t.line(4, std::string(121, 'b'));
    auto lines = qt::splitCrlf(t.text());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "003" + std::string(120, 'a'));
    // The dots count within the width: 117 characters and 3 dots make 120. The three digits of the
    // number come on top of that.
    EXPECT_EQ(lines[1], "004" + std::string(117, 'b') + "...");
}

// Recursion: the ends of nested calls of one module share their line; the return into the
// caller, under the call's line, keeps them in separate steps.
TEST(Trace, RecursiveProcedureEndsAreSeparateSteps) {
    std::string src = qt::prog("VAR n : ENTIER ;\nPROCEDURE Compte (k : ENTIER ; VAR total : ENTIER) ;\nDEBUT\n"
                               "  SI k > 0 ALORS\n    total := total + 1 ;\n    Compte (k - 1, total) ;\n  FSI ;\nFIN ;",
                               "Compte (2, n) ;");
    auto o = simulate(src, true, 3);
    ASSERT_TRUE(o.run.ok) << o.error();
    // total is a VAR parameter handed on at each level, so the innermost increase is already there
    // when the outer calls return: both inner returns show total = 2, and the last one shows that
    // value under the caller's name n.
    EXPECT_EQ(body(o), (Lines{
                           "001>>> Début de l'algorithme Essai",
                           "011Appel Compte (2, 0)",
                           "005Si k > 0 : VRAI",
                           "006total <- 1",
                           "007Appel Compte (1, 1)",
                           "005Si k > 0 : VRAI",
                           "006total <- 2",
                           "007Appel Compte (0, 2)",
                           "005Si k > 0 : FAUX",
                           "009Fin de Compte",
                           "009<<< Fin module Compte",
                           "007Retour de Compte : total = 2",
                           "009Fin de Compte",
                           "009<<< Fin module Compte",
                           "007Retour de Compte : total = 2",
                           "009Fin de Compte",
                           "009<<< Fin module Compte",
                           "011Retour de Compte : n = 2",
                           "012>>> Fin de l'algorithme Essai",
                       }));
}

// A line made in place is the line line() writes for the same text: cut to the window width,
// line ends made blanks (in the pieces that may hold them), numbers capped, nothing while hidden,
// the line limit kept; also across the buffer's growth and, with a file, across its blocks.
TEST(Trace, LinesMadeInPlaceAreTheLinesWritten) {
    struct Piece {
        std::string text;
        bool any;   // may hold line ends
    };
    // The lengths sit around the width of 120: exactly 120, then 119 + 2 = 121 with the cut
    // falling in the second piece, then 60 + 300. 116 characters and four line ends come to 120
    // again. The empty case gives a line with its number alone.
    const std::vector<std::vector<Piece>> cases = {
        {},
        {{"Appel Fib (", false}, {"27", false}, {")", false}},
        {{std::string(120, 'a'), false}},
        {{std::string(119, 'a'), false}, {"bc", false}},
        {{std::string(60, 'a'), false}, {std::string(300, 'b'), false}},
        {{"Ecrire : '", false}, {"a\r\nb\nc\r", true}, {"'", false}},
        {{std::string(116, 'x'), false}, {"\n\n\n\n", true}},
        {{std::string(5000, 'y'), false}},
    };
    for (bool withFile : {false, true}) {
        q::Trace byLine(true, 40), inPlace(true, 40);
        FILE* a = withFile ? tmpfile() : nullptr;
        FILE* b = withFile ? tmpfile() : nullptr;
        if (withFile) {
            byLine.setFile(a);
            inPlace.setFile(b);
        }
        // Seven rounds of eight cases offer 56 lines. Round 3 hides its eight, which leaves 48,
        // enough to run past the limit of 40 in the last round.
        for (int round = 0; round < 7; ++round)
            for (size_t k = 0; k < cases.size(); ++k) {
                // The numbers run from 0 to 7 * 170 + 6 = 1196, so cases 6 and 7, which start at
                // 1020 and 1190, also go through the cap at 999.
                int lineNo = static_cast<int>(k * 170 + round);
                if (round == 3) {
                    byLine.hide();
                    inPlace.hide();
                }
                std::string whole;
                // A line made in place is opened, filled piece by piece and ended, and only end()
                // is told the number. The same calls are made while hidden and must leave nothing
                // behind for the next line.
                inPlace.open();
                for (const auto& p : cases[k]) {
                    whole += p.text;
                    if (p.any) inPlace.putText(p.text);
                    else inPlace.put(p.text);
                }
                if (k == 1) {
                    whole += "-42";
                    inPlace.putInt(-42);
                }
                byLine.line(lineNo, whole);
                inPlace.end(lineNo);
                if (round == 3) {
                    byLine.unhide();
                    inPlace.unhide();
                }
            }
        byLine.close("fin");
        inPlace.close("fin");
        // flush() comes after close(), so that with a file the closing line and what is still in
        // memory reach it before it is read back.
        byLine.flush();
        inPlace.flush();
        EXPECT_EQ(inPlace.lines(), byLine.lines());
        EXPECT_EQ(inPlace.lines(), 41u);   // the limit, then the closing line
        if (!withFile) {
            // text() is compared only without a file, since with one it need not hold the whole
            // trace any more.
            EXPECT_EQ(inPlace.text(), byLine.text());
            EXPECT_NE(inPlace.text().find("Trace arr"), std::string::npos);
            continue;
        }
        auto contents = [](FILE* f) {
            std::string out;
            rewind(f);
            char chunk[4096];
            for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
            fclose(f);
            return out;
        };
        std::string x = contents(a), y = contents(b);
        EXPECT_EQ(x, y);
        EXPECT_NE(y.find("Trace arr"), std::string::npos);
    }
}

// With a file, the trace goes out in blocks, and what is in memory stays bounded.
TEST(Trace, AFileGetsEveryLineInBlocks) {
    q::Trace t(true, 2'000'000);
    FILE* f = tmpfile();
    t.setFile(f);
    std::string want;
    for (int i = 0; i < 200'000; ++i) {
        t.open();
        t.put("Pour i <- ");
        t.putInt(i);
        t.end(6);
        want += "006Pour i <- " + std::to_string(i) + "\r\n";
        // Checked after each line, not just at the end. A line takes at most 3 + 120 + 2 = 125
        // bytes, so 200 leaves room for the one that carries the buffer past a block.
        EXPECT_LE(t.text().size(), q::Trace::kBlock + 200) << i;
    }
    t.flush();
    EXPECT_FALSE(t.failed());
    rewind(f);
    // One byte more than expected is asked for, so a file that is too long shows in the size
    // instead of being cut to fit.
    std::string got(want.size() + 1, '\0');
    got.resize(fread(got.data(), 1, got.size(), f));
    fclose(f);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
}

TEST(Trace, EndlessLoopTraceIsBounded) {
    q::Trace t(true, 100);
    for (int i = 0; i < 1000; ++i) t.line(5, "x <- 1");
    EXPECT_EQ(t.lines(), 100u);
    EXPECT_NE(t.text().find("Trace arr"), std::string::npos);
}

TEST(Trace, FunctionResultAndArguments) {
    std::string src = qt::prog("FONCTION Double (x : REEL ; nom : CHAINE) : REEL ;\nDEBUT\n  RETOURNER 2 * x ;\nFIN ;",
                               "ECRIRELN (Double (1.5, 'z')) ;");
    auto o = simulate(src, true, 3);
    auto lines = o.traceLines();
    ASSERT_GE(lines.size(), 6u);
    // The argument of ECRIRELN is evaluated first, so the call and its end stand before the Ecrire
    // line. A function gives its result on its end line and no return line follows; a string
    // argument appears in quotes.
    EXPECT_EQ(lines[1], "007Appel Double (1.5, 'z')");
    EXPECT_EQ(lines[2], "004Retourner 3.0");
    EXPECT_EQ(lines[3], "005Fin de Double : résultat 3.0");
    EXPECT_EQ(lines[4], "005<<< Fin module Double");
    EXPECT_EQ(lines[5], "007Ecrire : 3.0");
}

}  // namespace
