// Seeded generator of random Q programs that pass the checker: loops, modules, recursion,
// arrays, records, strings, reals, CAS, files, LIRE from the given input, and now and then a
// run-time error or a loop that only the step budget ends. The same seed gives the same program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qt {

struct GeneratedCase {
    std::string source;               // ASCII, LF line ends
    std::vector<std::string> input;   // typed lines
    int64_t maxSteps = 4000;
    int maxDepth = 40;
    int limit = 3;                    // passes shown per loop with TRACE "NON"
};

GeneratedCase generateProgram(uint64_t seed);

}  // namespace qt
