// Errors found before running: position and French text, kept sorted for the listing.
#pragma once
#include <string>
#include <vector>

namespace q {

struct Diag {
    int line = 0, col = 0;
    std::string text;   // code page 437
};

class Diagnostics {
public:
    static constexpr size_t kMax = 100;
    void add(int line, int col, std::string text);
    // Errors in order of position (stable for equal positions).
    std::vector<Diag> sorted() const;
    size_t count() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    bool full() const { return list_.size() >= kMax; }
    // Errors were found beyond the ones kept.
    bool truncated() const { return dropped_; }
    const std::vector<Diag>& all() const { return list_; }

private:
    std::vector<Diag> list_;
    bool dropped_ = false;
};

}  // namespace q
