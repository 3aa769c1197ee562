// The engine's oracle: a program, its typed input and its run options, and everything the
// engine makes of it (results, data read, the end of the run, the traces with TRACE "OUI" and
// "NON"), rendered as one text. Fixtures hold both halves; a run must give the second again,
// byte for byte.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qt {

struct OracleCase {
    std::string source;   // UTF-8 or code page 437, as a student's file would be
    std::vector<std::string> input;
    int64_t maxSteps = 4000;
    int maxDepth = 40;
    int limit = 3;
};

// Runs the case three times (execution, simulation with TRACE "OUI", with TRACE "NON") in a
// fresh temporary directory each time, and renders what came out.
std::string renderRuns(const OracleCase& c);

// The whole fixture: the case, then its rendered runs.
std::string writeFixture(const OracleCase& c, const std::string& runs);
// Reads a fixture back: the case and the recorded runs; nothing when it is malformed.
std::optional<std::pair<OracleCase, std::string>> readFixture(const std::string& bytes);
// The names of the fixtures in dir (its ".case" files, without the extension), sorted.
std::vector<std::string> fixtureNames(const std::string& dir);

}  // namespace qt
