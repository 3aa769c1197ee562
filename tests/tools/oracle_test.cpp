// The engine against its oracle: every fixture of tests/tools/oracle (generated programs and the
// samples, recorded with tools_oracle_record) gives again, byte for byte, its results, its data,
// the end of its run and both of its traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "q/front.h"
#include "tests/tools/generator.h"
#include "tests/tools/oracle.h"
#include "tests/tools/support.h"

namespace {

std::vector<std::string> fixtures() { return qt::fixtureNames(ORACLE_DIR); }

// The first line where two texts part, for a readable failure.
std::string firstDifference(const std::string& want, const std::string& got) {
    auto a = qt::splitCrlf(want), b = qt::splitCrlf(got);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) return "line " + std::to_string(i + 1) + "\n  want: " + qt::utf8(x) + "\n  got:  " + qt::utf8(y);
    }
    return "same lines, different bytes";
}

TEST(Oracle, HasTheGeneratedProgramsAndTheSamples) {
    auto names = fixtures();
    auto generated = std::count_if(names.begin(), names.end(), [](const auto& n) { return n.rfind("gen_", 0) == 0; });
    EXPECT_GE(generated, 300);
    EXPECT_GE(names.size() - generated, 12u);
}

class OracleFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(OracleFixture, RunsAsRecorded) {
    auto fixture = qt::readFixture(qt::readFile(std::string(ORACLE_DIR) + "/" + GetParam() + ".case"));
    ASSERT_TRUE(fixture) << "malformed fixture";
    std::string got = qt::renderRuns(fixture->first);
    if (got != fixture->second)
        ADD_FAILURE() << firstDifference(fixture->second, got)
                      << "\n(a deliberate change of output: see tests/tools/oracle/README.md)";
}

INSTANTIATE_TEST_SUITE_P(Recorded, OracleFixture, ::testing::ValuesIn(fixtures()),
                         [](const auto& info) { return qt::caseName(info.param); });

// The generator keeps making programs that the checker accepts, so that new seeds reach the
// engine.
TEST(Generator, ProgramsPassTheChecker) {
    for (uint64_t seed = 1000; seed < 1100; ++seed) {
        auto g = qt::generateProgram(seed);
        auto c = q::compile(g.source);
        EXPECT_TRUE(c->diags.empty()) << "seed " << seed << "\n" << g.source;
    }
}

TEST(Generator, SameSeedSameProgram) {
    EXPECT_EQ(qt::generateProgram(7).source, qt::generateProgram(7).source);
    EXPECT_NE(qt::generateProgram(7).source, qt::generateProgram(8).source);
}

}  // namespace
