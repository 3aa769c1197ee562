// The simulation trace: lines "NNNtext" with the algorithm line number in three digits, ended
// by CR LF, buffered in memory and, when a file is given, written out in large blocks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "exchange/exchange.h"

namespace q {

using exchange::kLoopExitFor;
using exchange::kLoopExitWhile;
using exchange::kModuleEnd;
// The last line of every trace. The shell's replay never shows the line it holds when the file
// ends, so this closing line is the one left out, and every line before it is shown.
inline constexpr std::string_view kTraceEnd = "=== Fin de la simulation";

class Trace {
public:
    // The shell's windows keep 120 characters of a line; longer texts are cut, ending in "...".
    static constexpr size_t kMaxLineText = 120;

    explicit Trace(bool enabled, size_t maxLines = 500'000) : enabled_(enabled), maxLines_(maxLines), on_(enabled) {}
    ~Trace() { flush(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Sends the trace to an open file; the memory buffer is then emptied at every flush. After
    // a failed write the rest is dropped and failed() says so.
    void setFile(FILE* f) { file_ = f; }
    bool failed() const { return failed_; }

    // Whether a line written now would appear: tracing on, not inside hidden loop passes.
    bool on() const { return on_; }
    // The same, as a flag that stays where it is, for a runner that looks at it at every step.
    const bool& onFlag() const { return on_; }
    void line(int lineNo, std::string_view text);
    // A line written whatever the hiding (the run-time error).
    void forced(int lineNo, std::string_view text);
    // The closing line, under the number of the last line written.
    void close(std::string_view text) { forced(lastLine_, text); }
    void hide() {
        ++hidden_;
        update();
    }
    void unhide() {
        --hidden_;
        update();
    }
    bool enabled() const { return enabled_; }
    bool hiding() const { return hidden_ > 0; }

    // Trace text so far (everything when no file is set).
    const std::string& text() const { return buf_; }
    size_t lines() const { return lines_; }
    void flush();

private:
    void append(int lineNo, std::string_view text);
    bool enabled_;
    size_t maxLines_;
    int hidden_ = 0;
    bool stopped_ = false;
    bool on_;
    void update() { on_ = enabled_ && hidden_ == 0 && !stopped_; }
    size_t lines_ = 0;
    int lastLine_ = 0;
    std::string buf_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace q
