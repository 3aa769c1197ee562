// The compiled engine's shortcuts keep the step budget exact: a POUR whose body is one simple
// assignment counts its passes and their statements two at a time, except near a check of the
// budget. Wherever the budget ends (on the loop's own step or on the statement's, before or
// after a check), the run stops at the same step, on the same line, with the same values.
#include <gtest/gtest.h>

#include <cctype>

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

// Conditions of SI that compare integers, characters or booleans are computed in place, for
// every shape of operand (a literal, a variable of the algorithm, a local, any expression, in
// either place): each gives the truth of its comparison, executed and simulated.
struct Comparison {
    const char* cond;
    bool (*want)(int64_t l, int64_t g);   // l the local (0 to 4), g = 2
};

class IfComparison : public ::testing::TestWithParam<Comparison> {};

TEST_P(IfComparison, GivesTheTruthOfTheComparison) {
    const Comparison c = GetParam();
    std::string src = std::string("ALGORITHME Cmp ;\nVAR g, i : ENTIER ;\n") +
                      "FONCTION T (a : ENTIER) : ENTIER ;\nVAR l : ENTIER ;\nDEBUT\n  l := a ;\n  SI " + c.cond +
                      " ALORS\n    RETOURNER 1 ;\n  FSI ;\n  RETOURNER 0 ;\nFIN ;\n"
                      "DEBUT\n  g := 2 ;\n  POUR i := 0 A 4 FAIRE\n    ECRIRELN (T (i)) ;\n  FPOUR ;\nFIN.\n";
    std::vector<std::string> want;
    for (int64_t l = 0; l <= 4; ++l) want.push_back(c.want(l, 2) ? "1" : "0");
    for (bool sim : {false, true}) {
        qt::Options opt;
        opt.simulate = sim;
        auto o = qt::runQ(src, {}, opt);
        ASSERT_TRUE(o.ran) << src;
        ASSERT_TRUE(o.run.ok) << o.error();
        EXPECT_EQ(o.results(), want) << c.cond << (sim ? " simulated" : " executed");
    }
}

const Comparison kComparisons[] = {
    {"l = 2", [](int64_t l, int64_t) { return l == 2; }},
    {"l <> 2", [](int64_t l, int64_t) { return l != 2; }},
    {"l < 2", [](int64_t l, int64_t) { return l < 2; }},
    {"l <= 2", [](int64_t l, int64_t) { return l <= 2; }},
    {"l > 2", [](int64_t l, int64_t) { return l > 2; }},
    {"l >= 2", [](int64_t l, int64_t) { return l >= 2; }},
    {"2 < l", [](int64_t l, int64_t) { return 2 < l; }},
    {"3 >= l", [](int64_t l, int64_t) { return 3 >= l; }},
    {"1 = 1", [](int64_t, int64_t) { return true; }},
    {"1 > 1", [](int64_t, int64_t) { return false; }},
    {"g < l", [](int64_t l, int64_t g) { return g < l; }},
    {"l <= g", [](int64_t l, int64_t g) { return l <= g; }},
    {"g = 2", [](int64_t, int64_t g) { return g == 2; }},
    {"l + 1 > g", [](int64_t l, int64_t g) { return l + 1 > g; }},
    {"g <> l * 2", [](int64_t l, int64_t g) { return g != l * 2; }},
    {"l - 1 >= l DIV 2", [](int64_t l, int64_t) { return l - 1 >= l / 2; }},
    {"l = a", [](int64_t, int64_t) { return true; }},
    {"(l > 1) = (l < 4)", [](int64_t l, int64_t) { return (l > 1) == (l < 4); }},
    {"(l > 1) <> VRAI", [](int64_t l, int64_t) { return l <= 1; }},
    {"'a' < 'b'", [](int64_t, int64_t) { return true; }},
};

INSTANTIATE_TEST_SUITE_P(Table, IfComparison, ::testing::ValuesIn(kComparisons),
                         [](const auto& info) { return std::to_string(info.index) + "_" + qt::caseName(info.param.cond); });

// The operands of a comparison, of a sum returned and of an argument are computed from left to
// right: the calls below write in that order.
TEST(Operands, ComputedLeftToRight) {
    auto o = qt::runQ(
        "ALGORITHME Ordre ;\nVAR r : ENTIER ;\n"
        "FONCTION Dit (a : ENTIER) : ENTIER ;\nDEBUT\n  ECRIRELN (a) ;\n  RETOURNER a ;\nFIN ;\n"
        "FONCTION Diff (a : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER Dit (a) - Dit (a + 1) ;\nFIN ;\n"
        "DEBUT\n  SI Dit (1) < Dit (2) ALORS\n    r := Diff (3) ;\n  FSI ;\n  ECRIRELN (r) ;\nFIN.\n");
    ASSERT_TRUE(o.ran);
    ASSERT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.results(), (std::vector<std::string>{"1", "2", "3", "4", "-1"}));
}

// A sum, a difference or a product returned stops on an overflow, on the line of RETOURNER;
// a literal or a local returned is the value itself.
struct Returned {
    const char* expr;
    const char* want;   // result, or "" for the overflow
};

class ReturnedValue : public ::testing::TestWithParam<Returned> {};

TEST_P(ReturnedValue, IsTheValueOrAnOverflowOnItsLine) {
    const Returned r = GetParam();
    std::string src = std::string("ALGORITHME Ret ;\nVAR g : ENTIER ;\n") +
                      "FONCTION F (a : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER " + r.expr +
                      " ;\nFIN ;\nDEBUT\n  g := 9223372036854775807 ;\n  ECRIRELN (F (2)) ;\nFIN.\n";
    for (bool sim : {false, true}) {
        qt::Options opt;
        opt.simulate = sim;
        auto o = qt::runQ(src, {}, opt);
        ASSERT_TRUE(o.ran) << src;
        if (*r.want) {
            ASSERT_TRUE(o.run.ok) << o.error();
            EXPECT_EQ(o.results(), std::vector<std::string>{r.want}) << r.expr;
        } else {
            EXPECT_FALSE(o.run.ok) << r.expr;
            EXPECT_EQ(o.run.errorLine, 5) << r.expr;
            EXPECT_NE(o.error().find("dépassement de capacité des entiers"), std::string::npos) << o.error();
        }
    }
}

const Returned kReturned[] = {
    {"a", "2"},
    {"7", "7"},
    {"g", "9223372036854775807"},
    {"a + 1", "3"},
    {"1 - a", "-1"},
    {"a * a", "4"},
    {"g + a", ""},
    {"-g - a", ""},
    {"g * a", ""},
    {"a * g", ""},
    {"(a + 1) * (a - 1)", "3"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReturnedValue, ::testing::ValuesIn(kReturned),
                         [](const auto& info) { return std::to_string(info.index) + "_" + qt::caseName(info.param.expr); });

// Deep recursion goes on past a block of locals (its locals go into the next one, given back
// after) up to the depth limit, then stops with its message; with one parameter and with several.
TEST(DeepRecursion, CrossesBlocksOfLocalsUpToTheLimit) {
    const char* src =
        "ALGORITHME Profond ;\n"
        "FONCTION Un (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n = 0 ALORS\n    RETOURNER 0 ;\n  FSI ;\n"
        "  RETOURNER 1 + Un (n - 1) ;\nFIN ;\n"
        "FONCTION Deux (n : ENTIER ; acc : ENTIER) : ENTIER ;\nVAR k : ENTIER ;\nDEBUT\n  k := acc + n ;\n"
        "  SI n = 0 ALORS\n    RETOURNER k ;\n  FSI ;\n  RETOURNER Deux (n - 1, k) ;\nFIN ;\n"
        "DEBUT\n  ECRIRELN (Un (4990), ' ', Deux (4990, 0), ' ', Un (3), ' ', Deux (3, 0)) ;\n"
        "  ECRIRELN (Un (5000)) ;\nFIN.\n";
    for (bool sim : {false, true}) {
        qt::Options opt;
        opt.simulate = sim;
        opt.fullTrace = false;
        auto o = qt::runQ(src, {}, opt);
        ASSERT_TRUE(o.ran);
        EXPECT_FALSE(o.run.ok);
        EXPECT_EQ(o.results(), std::vector<std::string>{"4990 12452545 3 6"});
        EXPECT_NE(o.error().find("récursion trop profonde"), std::string::npos) << o.error();
    }
}

// In a simulation with TRACE "NON", the passes past those shown run as executed: the same
// values and steps, and the count of the hidden ones, for a body of one assignment and for a
// longer one.
TEST(HiddenPasses, RunAsExecutedAndAreCounted) {
    const char* src =
        "ALGORITHME Cache ;\nVAR i, s, t : ENTIER ;\nDEBUT\n  s := 0 ;\n  t := 0 ;\n"
        "  POUR i := 1 A 1000 FAIRE\n    s := s + i ;\n  FPOUR ;\n"
        "  POUR i := 10 A 1 PAS -3 FAIRE\n    t := t + i ;\n    s := s - 1 ;\n  FPOUR ;\n"
        "  ECRIRELN (s, ' ', t) ;\nFIN.\n";
    qt::Options exec;
    auto e = qt::runQ(src, {}, exec);
    qt::Options simOpt;
    simOpt.simulate = true;
    simOpt.fullTrace = false;
    simOpt.limit = 2;
    auto s = qt::runQ(src, {}, simOpt);
    ASSERT_TRUE(e.ran && s.ran);
    EXPECT_EQ(e.results(), std::vector<std::string>{"500496 22"});
    EXPECT_EQ(s.results(), e.results());
    EXPECT_EQ(s.run.steps, e.run.steps);
    EXPECT_NE(s.trace.find("008... 998 passages non affich\x82s\r\n"), std::string::npos) << s.trace;
    EXPECT_NE(s.trace.find("Fin de la boucle POUR i : 1000 passages"), std::string::npos);
    EXPECT_NE(s.trace.find("012... 2 passages non affich\x82s\r\n"), std::string::npos) << s.trace;
    EXPECT_NE(s.trace.find("Fin de la boucle POUR i : 4 passages"), std::string::npos);
}

// The passes of a POUR are counted before they run: every range and step gives the passes of
// the loop as written, up to the ends of the integers, for a body of one assignment and for a
// longer one, executed and simulated.
struct Range {
    const char* from;
    const char* to;
    const char* by;
    int64_t passes;
    const char* last;   // the control variable's value in the last pass
};

class ForRange : public ::testing::TestWithParam<Range> {};

TEST_P(ForRange, RunsThePassesAsWritten) {
    const Range r = GetParam();
    std::string head = std::string("  POUR i := ") + r.from + " A " + r.to + " PAS " + r.by + " FAIRE\n";
    std::string src = std::string("ALGORITHME Bornes ;\nVAR i, n, m, d : ENTIER ;\nDEBUT\n  n := 0 ;\n  m := 0 ;\n  d := 0 ;\n") +
                      head + "    n := n + 1 ;\n  FPOUR ;\n" + head + "    m := m + 1 ;\n    d := i ;\n  FPOUR ;\n" +
                      "  ECRIRELN (n, ' ', m, ' ', d) ;\nFIN.\n";
    std::string want = std::to_string(r.passes) + " " + std::to_string(r.passes) + " " + (r.passes ? r.last : "0");
    for (bool sim : {false, true}) {
        qt::Options opt;
        opt.simulate = sim;
        opt.fullTrace = false;
        auto o = qt::runQ(src, {}, opt);
        ASSERT_TRUE(o.ran) << src;
        ASSERT_TRUE(o.run.ok) << o.error();
        EXPECT_EQ(o.results(), std::vector<std::string>{want}) << head << (sim ? " simulated" : " executed");
        EXPECT_EQ(o.run.steps, 3 + 2 * (1 + 2 * r.passes) + r.passes + 1) << head;
    }
}

const Range kRanges[] = {
    {"1", "10", "1", 10, "10"},
    {"1", "10", "3", 4, "10"},
    {"1", "11", "3", 4, "10"},
    {"10", "1", "-3", 4, "1"},
    {"5", "5", "1", 1, "5"},
    {"5", "5", "-1", 1, "5"},
    {"6", "5", "1", 0, ""},
    {"5", "6", "-1", 0, ""},
    {"9223372036854775805", "9223372036854775807", "1", 3, "9223372036854775807"},
    {"9223372036854775800", "9223372036854775807", "5", 2, "9223372036854775805"},
    {"-9223372036854775805", "-9223372036854775807 - 1", "-1", 4, "-9223372036854775808"},
    {"-9223372036854775807 - 1", "9223372036854775807", "4611686018427387904", 4, "4611686018427387904"},
    {"9223372036854775807", "-9223372036854775807 - 1", "-9223372036854775807 - 1", 2, "-1"},
};

INSTANTIATE_TEST_SUITE_P(Table, ForRange, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return "range_" + std::to_string(info.index); });

// DIV and MOD on every shape of operand: the quotient and remainder of the language (towards
// zero), and the stops on a zero divisor and on the one quotient that overflows.
struct Division {
    const char* expr;   // a = -7 (local), g = 2 (global), m = the smallest integer (global)
    const char* want;   // the value, or the error
};

class DivisionCase : public ::testing::TestWithParam<Division> {};

TEST_P(DivisionCase, GivesTheValueOrStops) {
    const Division d = GetParam();
    std::string src = std::string("ALGORITHME Quotient ;\nVAR g, z, m, r : ENTIER ;\n") +
                      "FONCTION F (a : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER " + d.expr +
                      " ;\nFIN ;\nDEBUT\n  g := 2 ;\n  z := 0 ;\n  m := -9223372036854775807 - 1 ;\n  r := F (-7) ;\n"
                      "  ECRIRELN (r) ;\nFIN.\n";
    for (bool sim : {false, true}) {
        qt::Options opt;
        opt.simulate = sim;
        auto o = qt::runQ(src, {}, opt);
        ASSERT_TRUE(o.ran) << src;
        if (d.want[0] == '-' || std::isdigit(static_cast<unsigned char>(d.want[0]))) {
            ASSERT_TRUE(o.run.ok) << d.expr << ": " << o.error();
            EXPECT_EQ(o.results(), std::vector<std::string>{d.want}) << d.expr;
        } else {
            EXPECT_FALSE(o.run.ok) << d.expr;
            EXPECT_EQ(o.run.errorLine, 5) << d.expr;
            EXPECT_NE(o.error().find(d.want), std::string::npos) << d.expr << ": " << o.error();
        }
    }
}

const Division kDivisions[] = {
    {"a DIV 2", "-3"},
    {"a MOD 2", "-1"},
    {"a DIV g", "-3"},
    {"a MOD g", "-1"},
    {"g DIV a", "0"},
    {"g MOD a", "2"},
    {"14 DIV a", "-2"},
    {"15 MOD a", "1"},
    {"(a * 3) DIV (g + 1)", "-7"},
    {"(a * 3) MOD (g + 3)", "-1"},
    {"a DIV -1", "7"},
    {"a MOD -1", "0"},
    {"m MOD -1", "0"},
    {"m DIV -1", "dépassement de capacité des entiers"},
    {"m DIV (g - 3)", "dépassement de capacité des entiers"},
    {"a DIV 0", "division par zéro (DIV)"},
    {"a MOD z", "division par zéro (MOD)"},
    {"g DIV (a + 7)", "division par zéro (DIV)"},
    {"7 MOD 0", "division par zéro (MOD)"},
};

INSTANTIATE_TEST_SUITE_P(Table, DivisionCase, ::testing::ValuesIn(kDivisions),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

// An argument that is a local plus or minus a literal is computed in place: its value, and its
// overflow on the line of the call.
TEST(Arguments, LocalPlusOrMinusALiteral) {
    struct Case {
        const char* arg;
        int64_t a;
        const char* want;   // "" for the overflow
    };
    const Case cases[] = {
        {"a + 1", 41, "42"},
        {"a - 1", 43, "42"},
        {"a - -5", 37, "42"},
        {"a + 1", 9223372036854775807, ""},
        {"a - 1", -9223372036854775807 - 1, ""},
        {"a - -1", 9223372036854775807, ""},
    };
    for (const auto& c : cases) {
        std::string src = std::string("ALGORITHME Arg ;\nVAR r : ENTIER ;\n") +
                          "FONCTION Id (x : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER x ;\nFIN ;\n"
                          "FONCTION G (a : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER Id (" + c.arg + ") ;\nFIN ;\n"
                          "DEBUT\n  r := G (" + std::to_string(c.a) + ") ;\n  ECRIRELN (r) ;\nFIN.\n";
        if (c.a == INT64_MIN) src.replace(src.find(std::to_string(c.a)), std::to_string(c.a).size(), "-9223372036854775807 - 1");
        for (bool sim : {false, true}) {
            qt::Options opt;
            opt.simulate = sim;
            auto o = qt::runQ(src, {}, opt);
            ASSERT_TRUE(o.ran) << src;
            if (*c.want) {
                ASSERT_TRUE(o.run.ok) << o.error();
                EXPECT_EQ(o.results(), std::vector<std::string>{c.want}) << c.arg;
            } else {
                EXPECT_FALSE(o.run.ok) << c.arg << " " << c.a;
                EXPECT_EQ(o.run.errorLine, 9) << c.arg;
                EXPECT_NE(o.error().find("dépassement de capacité des entiers"), std::string::npos) << o.error();
            }
        }
    }
}

}  // namespace
