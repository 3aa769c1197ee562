// Lines and columns counted on a plain string, the model the editor's state is checked against
// (also by the fuzz harness, which has no test framework).
#pragma once
#include <string>
#include <utility>

namespace eng {

// Line and column of position p counted on a plain string (CR LF, CR and LF end lines).
inline std::pair<int, int> lineColOf(const std::string& s, size_t p) {
    int line = 0;
    size_t start = 0;
    for (size_t i = 0; i < p; ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && !(i + 1 < s.size() && s[i + 1] == '\n'))) {
            ++line;
            start = i + 1;
        }
    }
    int col = 0;
    for (size_t i = start; i < p; ++i) {
        if (s[i] == '\t') col |= 7;
        ++col;
    }
    return {line, col};
}

inline int linesOf(const std::string& s) { return lineColOf(s, s.size()).first + 1; }

}  // namespace eng
