// The compiled engine's shortcuts keep the step budget exact: a POUR whose body is one simple
// assignment counts its passes and their statements two at a time, except near a check of the
// budget. Wherever the budget ends (on the loop's own step or on the statement's, before or
// after a check), the run stops at the same step, on the same line, with the same values.
#include <gtest/gtest.h>

#include "tests/tools/support.h"

namespace {

// Line 4: s := 0 (step 1); line 5: the POUR itself (step 2), then pass k's step 2k + 1; line 6:
// s := s + i, step 2k + 2.
const char* kLoop =
    "ALGORITHME Pas ;\nVAR i, s : ENTIER ;\nDEBUT\n  s := 0 ;\n  POUR i := 1 A 100000 FAIRE\n"
    "    s := s + i ;\n  FPOUR ;\nFIN.\n";

struct Budget {
    int64_t maxSteps;
    bool simulate;
};

void PrintTo(const Budget& b, std::ostream* os) { *os << b.maxSteps << (b.simulate ? " simulated" : " executed"); }

class StepBudget : public ::testing::TestWithParam<Budget> {};

TEST_P(StepBudget, StopsOnTheStepAfterTheLast) {
    const Budget b = GetParam();
    qt::Options opt;
    opt.maxSteps = b.maxSteps;
    opt.simulate = b.simulate;
    opt.fullTrace = false;
    auto o = qt::runQ(kLoop, {}, opt);
    ASSERT_TRUE(o.ran);
    EXPECT_FALSE(o.run.ok);
    EXPECT_EQ(o.run.steps, b.maxSteps);
    // Step maxSteps + 1 was refused: the POUR's (line 5) when odd, the assignment's (line 6) when
    // even, but for step 2, the POUR statement itself.
    int line = b.maxSteps + 1 == 2 || (b.maxSteps + 1) % 2 == 1 ? 5 : 6;
    EXPECT_EQ(o.run.errorLine, line);
    if (!b.simulate) return;
    // The trace ends on the error and the closing line, both under that line.
    auto lines = o.traceLines();
    ASSERT_GE(lines.size(), 3u);
    std::string number = "00" + std::to_string(line);
    std::string error = lines[lines.size() - 2];
    EXPECT_EQ(error.substr(0, 3), number) << error;
    EXPECT_NE(error.find("trop de pas"), std::string::npos) << error;
    EXPECT_EQ(lines.back(), number + "=== Fin de la simulation (" + std::to_string(b.maxSteps) + " pas)");
    // Past the passes shown, the hidden ones are said before the error.
    if (b.maxSteps > 10) {
        EXPECT_EQ(lines[lines.size() - 3], number + "... les derniers passages ne sont pas affichés");
    }
}

std::vector<Budget> budgets() {
    std::vector<Budget> out;
    for (int64_t m : {1, 2, 3, 4, 7, 4094, 4095, 4096, 4097, 4098, 4099, 8191, 8192, 8193, 12289, 100001})
        for (bool sim : {false, true}) out.push_back({m, sim});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Table, StepBudget, ::testing::ValuesIn(budgets()));

// The sum computed by the paired loop is the one of the plain loop, and a run that ends normally
// counts every step.
TEST(PairedLoop, SameResultAndSteps) {
    auto o = qt::runQ(
        "ALGORITHME Somme ;\nVAR i, s : ENTIER ;\nDEBUT\n  s := 0 ;\n  POUR i := 1 A 10000 FAIRE\n"
        "    s := s + i ;\n  FPOUR ;\n  ECRIRELN (s) ;\nFIN.\n");
    ASSERT_TRUE(o.ran);
    EXPECT_TRUE(o.run.ok);
    EXPECT_EQ(o.results(), std::vector<std::string>{"50005000"});
    EXPECT_EQ(o.run.steps, 1 + 1 + 2 * 10000 + 1);
}

}  // namespace
