// How values are shown: the format of reals, and MAJUSCULE on accented letters.
#include <gtest/gtest.h>

#include <cmath>

#include "console/cp437.h"
#include "q/format.h"
#include "tests/tools/support.h"

namespace {

using qt::caseName;
using qt::prog;
using qt::runQ;

struct RealCase {
    const char* name;
    double value;
    const char* shown;
};

// GoogleTest finds this through the type's namespace and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

// The plain form holds from 1e-4 up to below 1e15, with at most 15 significant digits. The choice
// is made on the rounded value: 999999999999999.9 needs 16 digits, rounds to 1000000000000000 and
// so gets an exponent. Minus zero loses its sign.
const RealCase kReals[] = {
    {"zero", 0.0, "0.0"},
    {"negative zero", -0.0, "0.0"},
    {"sum that is not exact", 0.1 + 0.2, "0.3"},
    {"long with a half", 123456789012.5, "123456789012.5"},
    {"whole", 100.0, "100.0"},
    {"negative", -2.5, "-2.5"},
    {"a third", 1.0 / 3.0, "0.333333333333333"},
    {"two thirds", 2.0 / 3.0, "0.666666666666667"},
    {"smallest plain", 1e-4, "0.0001"},
    {"small plain", 1.25e-4, "0.000125"},
    {"just under the smallest plain", 9.5e-5, "9.5E-05"},
    {"largest plain", 999999999999999.0, "999999999999999.0"},
    {"first with exponent", 1e15, "1.0E+15"},
    {"rounds up to an exponent", 999999999999999.9, "1.0E+15"},
    {"small", 2.5e-7, "2.5E-07"},
    {"negative small", -1.0 / 3.0 * 1e-10, "-3.33333333333333E-11"},
    {"large", 6.02214076e23, "6.02214076E+23"},
    {"three digit exponent", 1e300, "1.0E+300"},
    {"largest", 1.7976931348623157e308, "1.79769313486232E+308"},
};

class RealFormat : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFormat, ShortestPlainOrWithExponent) {
    EXPECT_EQ(q::formatReal(GetParam().value), GetParam().shown);
}

// GoogleTest allows no spaces in test names, so caseName has to make a valid name from each case's
// name, and the results must differ from one another.
INSTANTIATE_TEST_SUITE_P(Table, RealFormat, ::testing::ValuesIn(kReals),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(RealFormat, EveryPlainFormReadsBackWithinFifteenDigits) {
    double values[] = {0.1, 0.7, 1.1, 3.14159265358979, 2.0 / 7.0, 1e14 / 3.0, 12345.678, 0.00012345678901234};
    for (double v : values) {
        std::string s = q::formatReal(v);
        double back = std::strtod(s.c_str(), nullptr);
        // Rounding to 15 digits moves a value by at most 5 parts in 1e15, so the relative
        // tolerance of 1e-14 leaves twice that.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << s;
        EXPECT_NE(s.find('.'), std::string::npos) << s;
    }
}

TEST(RealFormat, ProgramsShowTheirRealsSo) {
    auto o = runQ(prog("VAR a, b, z : REEL ;", "a := 0.1 ; b := 0.2 ; z := -1.0 * 0.0 ;\n"
                                                "ECRIRELN (a + b, ' ', z, ' ', a * 1E20, ' ', 123456789012.5) ;"));
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), (std::vector<std::string>{"0.3 0.0 1.0E+19 123456789012.5"}));
}

struct CapitalCase {
    const char* name;
    const char* text;   // UTF-8
    const char* upper;
};

void PrintTo(const CapitalCase& c, std::ostream* os) { *os << c.name; }

// An accent stays only where code page 437 has the capital; otherwise the bare letter is used. So
// ç in the sentence becomes Ç, while ë, à, ê, ù and â lose their accents.
const CapitalCase kCapitals[] = {
    {"ascii", "abc xyz 09", "ABC XYZ 09"},
    {"capitals code page 437 has", "éçäöüåæñ", "ÉÇÄÖÜÅÆÑ"},
    {"capitals it lacks", "èàùôâêëïîûÿ", "EAUOAEEIIUY"},
    {"a French sentence", "Noël à la fête où ça bâille", "NOEL A LA FETE OU ÇA BAILLE"},
    {"capitals stay", "ÉTÉ Ça", "ÉTÉ ÇA"},
};

class Capitals : public ::testing::TestWithParam<CapitalCase> {};

TEST_P(Capitals, OfAStringAndOfEachCharacter) {
    const CapitalCase& c = GetParam();
    // s is put in capitals whole, and t is built by MAJUSCULE on one character at a time, from
    // position 1 to LONGUEUR (s). The text goes between quotes in the source, so a case must not
    // hold an apostrophe.
    auto o = runQ(prog("VAR s, t : CHAINE ; i : ENTIER ; c : CARACTERE ;",
                       std::string("s := '") + c.text +
                           "' ; t := '' ;\n"
                           "POUR i := 1 A LONGUEUR (s) FAIRE c := SOUSCHAINE (s, i, 1) ; t := t + MAJUSCULE (c) ; FPOUR ;\n"
                           "ECRIRELN (MAJUSCULE (s)) ; ECRIRELN (t) ;"));
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), (std::vector<std::string>{c.upper, c.upper}));
}

INSTANTIATE_TEST_SUITE_P(Table, Capitals, ::testing::ValuesIn(kCapitals),
                         [](const auto& info) { return caseName(info.param.name); });

TEST(Capitals, NamesStillMatchOnlyTheirOwnLetters) {
    // è is not E in a name: "élève" and "ELEVE" are two variables.
    auto o = runQ(prog("VAR élève, ELEVE : ENTIER ;", "élève := 1 ; ELEVE := 2 ;\nECRIRELN (élève, ' ', ELEVE) ;"));
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    // Were the two names one variable, the second assignment would win and 2 2 would be shown.
    EXPECT_EQ(o.results(), (std::vector<std::string>{"1 2"}));
}

}  // namespace
