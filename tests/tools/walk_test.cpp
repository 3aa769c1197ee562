// Walks over the tree: the order in which statements, CAS branches and expressions are visited,
// and where a search stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "q/front.h"

namespace {

// The walks report these line numbers, so a line added here moves the expected ones. The program
// is compiled and never run, so f needs no real file. G is there for calls inside expressions; its
// own body lies outside the main block that the walks start from.
const char* kSource =
    "ALGORITHME W ;\n"                    // 1
    "VAR i, k : ENTIER ;\n"               // 2
    "    f : FICHIER DE ENTIER ;\n"       // 3
    "FONCTION G (u : ENTIER) : ENTIER ;\n"   // 4
    "DEBUT\n"                             // 5
    "  RETOURNER u ;\n"                   // 6
    "FIN ;\n"                             // 7
    "DEBUT\n"                             // 8
    "  i := 1 ;\n"                        // 9
    "  SI i > 0 ALORS\n"                  // 10
    "    k := 2 ;\n"                      // 11
    "  SINON\n"                           // 12
    "    k := 3 ;\n"                      // 13
    "  FSI ;\n"                           // 14
    "  POUR i := 1 A 3 PAS 1 FAIRE\n"     // 15
    "    TANTQUE k < 0 FAIRE\n"           // 16
    "      k := k + 1 ;\n"                // 17
    "    FTANTQUE ;\n"                    // 18
    "  FPOUR ;\n"                         // 19
    "  CAS k DE\n"                        // 20
    "    1 : k := 4 ;\n"                  // 21
    "    2, 0 + G (5) :\n"                // 22
    "      REPETER\n"                     // 23
    "        k := 5 ;\n"                  // 24
    "      JUSQUA VRAI ;\n"               // 25
    "  SINON\n"                           // 26
    "    ECRIRE (f, k, G (6)) ;\n"        // 27
    "  FCAS ;\n"                          // 28
    "FIN.\n";                             // 29

class Walks : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh tree. If the source gives any diagnostic, the fatal check below
        // keeps the test body from running on a tree that may be incomplete.
        c_ = q::compile(kSource);
        ASSERT_EQ(c_->diags.count(), 0u);
    }
    // The reference points into what c_ owns, so neither it nor a statement reached through it may
    // outlive the fixture.
    const q::Block& body() const { return c_->program.body; }
    std::string text(const q::Expr& e) const { return q::writtenText(c_->source, e); }
    // The second label of the second CAS branch: 0 + G (5).
    const q::Expr& label() const { return *body()[3]->branches[1].labels[1]; }
    std::unique_ptr<q::Compiled> c_;
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

TEST_F(Walks, StatementsComeBeforeTheirBodiesThenTheirSinonThenTheirBranches) {
    std::vector<std::string> seen;
    q::forEachStmt(
        body(), [&](const q::Stmt& s) { seen.push_back(std::to_string(s.line)); },
        [&](const q::CaseBranch& br) { seen.push_back("branch" + std::to_string(br.line)); });
    EXPECT_EQ(joined(seen), "9 10 11 13 15 16 17 20 27 branch21 21 branch22 23 24");

    seen.clear();
    q::forEachStmt(body(), [&](const q::Stmt& s) { seen.push_back(std::to_string(s.line)); });
    EXPECT_EQ(joined(seen), "9 10 11 13 15 16 17 20 27 21 23 24");
}

TEST_F(Walks, SearchesStopWhereTheyFind) {
    struct Case {
        int stmtLine, branchLine;   // where the search finds (0: nowhere)
        bool found;
        const char* asked;
    };
    // A line of 0 matches no node, so that callback never stops the search. In the second case
    // branch 22 matches before its body is entered, so 23 and 24 are not asked; the last case asks
    // them all and finds nothing.
    const Case cases[] = {
        {16, 0, true, "9 10 11 13 15 16"},
        {0, 22, true, "9 10 11 13 15 16 17 20 27 branch21 21 branch22"},
        {24, 0, true, "9 10 11 13 15 16 17 20 27 branch21 21 branch22 23 24"},
        {0, 0, false, "9 10 11 13 15 16 17 20 27 branch21 21 branch22 23 24"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        bool found = q::anyStmt(
            body(),
            [&](const q::Stmt& s) {
                asked.push_back(std::to_string(s.line));
                return s.line == c.stmtLine;
            },
            [&](const q::CaseBranch& br) {
                asked.push_back("branch" + std::to_string(br.line));
                return br.line == c.branchLine;
            });
        EXPECT_EQ(found, c.found) << c.asked;
        EXPECT_EQ(joined(asked), c.asked);
    }
}

TEST_F(Walks, ExpressionsOfABlockInTheOrderOfItsStatementsLabelsIncluded) {
    std::vector<std::string> seen;
    q::forEachBlockExpr(body(), [&](const q::Expr& e) { seen.push_back("[" + text(e) + "]"); });
    // Each expression comes whole, without its operands: k + 1 appears but not its k and 1 on
    // their own, and G (6) without the 6. An assignment gives its target and then its value, and a
    // branch gives its labels before its statements.
    EXPECT_EQ(joined(seen),
              "[i] [1] [i > 0] [k] [2] [k] [3] [i] [1] [3] [1] [k < 0] [k] [k + 1] [k] [f] [k] [G (6)] "
              "[1] [k] [4] [2] [0 + G (5)] [VRAI] [k] [5]");
}

TEST_F(Walks, ExpressionsOfOneStatementAlone) {
    // The main block has four statements at its top level: the assignment, SI, POUR and CAS, so
    // the last two are at 2 and 3.
    const q::Stmt& loop = *body()[2];   // POUR i := 1 A 3 PAS 1
    const q::Stmt& sel = *body()[3];    // CAS k DE: neither its labels nor its bodies
    for (const auto& [s, expected] : {std::pair<const q::Stmt*, const char*>{&loop, "[i] [1] [3] [1]"}, {&sel, "[k]"}}) {
        std::vector<std::string> seen;
        q::forEachStmtExpr(*s, [&](const q::Expr& e) { seen.push_back("[" + text(e) + "]"); });
        EXPECT_EQ(joined(seen), expected);
    }
    std::vector<std::string> asked;
    // The search ends at the upper bound 3, so the PAS value 1 is never asked.
    EXPECT_TRUE(q::anyStmtExpr(loop, [&](const q::Expr& e) {
        asked.push_back(text(e));
        return e.kind == q::ExprKind::Int && e.ival == 3;
    }));
    EXPECT_EQ(joined(asked), "i 1 3");
}

TEST_F(Walks, AnExpressionBeforeItsOperandsLeftToRight) {
    std::vector<std::string> seen;
    q::forEachExpr(label(), [&](const q::Expr& e) { seen.push_back("[" + text(e) + "]"); });
    EXPECT_EQ(joined(seen), "[0 + G (5)] [0] [G (5)] [5]");

    seen.clear();
    EXPECT_TRUE(q::anyExpr(label(), [&](const q::Expr& e) {
        seen.push_back("[" + text(e) + "]");
        return e.kind == q::ExprKind::Call;
    }));
    // The call itself matches, so its argument 5 is not asked.
    EXPECT_EQ(joined(seen), "[0 + G (5)] [0] [G (5)]");
    // With no string in the label, the search goes through the whole expression and must return
    // false.
    EXPECT_FALSE(q::anyExpr(label(), [](const q::Expr& e) { return e.kind == q::ExprKind::Str; }));
}

}  // namespace
