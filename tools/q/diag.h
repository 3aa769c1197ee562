// Errors found before running: position and French text, kept sorted for the listing.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace q {

struct Diag {
    int line = 0, col = 0;
    std::string text;   // code page 437
};

// The text of an error: the French words written in UTF-8, with "{}" where each argument goes in
// turn; the arguments (names from the algorithm, type names, spellings of tokens) are code page
// 437 already. Every message of the front end is made here, so none can miss the conversion.
std::string message(std::string_view utf8, std::initializer_list<std::string_view> args = {});

class Diagnostics {
public:
    static constexpr size_t kMax = 100;
    void report(int line, int col, std::string_view utf8, std::initializer_list<std::string_view> args = {}) {
        add(line, col, message(utf8, args));
    }
    // The errors that an unterminated string or comment at (line, col) causes later, up to the
    // end of lastLine, are its own: they are not kept, so that it gives one error.
    void quietAfter(int line, int col, int lastLine) { quiet_.push_back({line, col, lastLine}); }
    // Errors in order of position (stable for equal positions).
    std::vector<Diag> sorted() const;
    size_t count() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    bool full() const { return list_.size() >= kMax; }
    // Errors were found beyond the ones kept.
    bool truncated() const { return dropped_; }
    const std::vector<Diag>& all() const { return list_; }

private:
    void add(int line, int col, std::string text);   // text in code page 437
    std::vector<Diag> list_;
    bool dropped_ = false;
    struct Zone {
        int line, col, lastLine;
    };
    std::vector<Zone> quiet_;
};

}  // namespace q
