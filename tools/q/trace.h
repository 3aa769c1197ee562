// The simulation trace: lines "NNNtext" with the algorithm line number in three digits, ended
// by CR LF, made in one buffer and, when a file is given, written out in large blocks.
#pragma once
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Told of every line the trace writes, after it is written (the variables watched).
class TraceObserver {
public:
    virtual ~TraceObserver() = default;
    virtual void lineWritten(std::string_view text) = 0;
};

class Trace {
public:
    // The shell's windows keep 120 characters of a line; longer texts are cut, ending in "...".
    static constexpr size_t kMaxLineText = 120;
    // With a file, the lines go out in blocks of this size.
    static constexpr size_t kBlock = 1 << 20;

    explicit Trace(bool enabled, size_t maxLines = 500'000) : enabled_(enabled), maxLines_(maxLines), on_(enabled) {}
    ~Trace() { flush(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Sends the trace to an open file; the memory buffer is then emptied at every flush. After
    // a failed write the rest is dropped and failed() says so.
    void setFile(FILE* f) { file_ = f; }
    void setObserver(TraceObserver* o) { observer_ = o; }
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

    // A line made in place, for the commonest lines of a run: open() starts its text, the
    // put functions add to it, end() writes it as line() would write the same text (nothing
    // when no line would show). put() takes texts without line ends (names, numbers, words,
    // source texts); putText() takes any.
    void open() {
        if (limit_ - (buf_.get() + size_) < static_cast<std::ptrdiff_t>(kRoom)) makeRoom(kRoom);
        at_ = buf_.get() + size_ + 3;
        scan_ = false;
    }
    void put(std::string_view s) {
        if (limit_ - at_ < static_cast<std::ptrdiff_t>(s.size())) growLine(s.size());
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    void put(char c) {
        if (limit_ == at_) growLine(1);
        *at_++ = c;
    }
    void putText(std::string_view s) {
        scan_ = true;
        put(s);
    }
    void putInt(int64_t v) {
        if (limit_ - at_ < 20) growLine(20);
        at_ = std::to_chars(at_, at_ + 20, v).ptr;
    }
    void end(int lineNo);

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
    // Changes each time the trace stops showing what runs (hidden loop passes, the line limit)
    // and at each line written whatever the hiding: an observer that sees it change knows that
    // the run went on untraced since the line before.
    uint64_t epoch() const { return epoch_; }

    // Trace text so far (everything when no file is set).
    std::string_view text() const { return {buf_.get(), size_}; }
    size_t lines() const { return lines_; }
    void flush();

private:
    static constexpr size_t kRoom = 256;   // room made for a line as it starts
    void append(int lineNo, std::string_view text);
    // Ends the line whose text (n bytes) follows its number's place at the end of the buffer.
    void finish(int lineNo, size_t n, bool lineEnds);
    void stop(int lineNo);
    void makeRoom(size_t n);
    void growLine(size_t n);
    bool enabled_;
    size_t maxLines_;
    int hidden_ = 0;
    bool stopped_ = false;
    bool on_;
    void update() {
        bool was = on_;
        on_ = enabled_ && hidden_ == 0 && !stopped_;
        if (was && !on_) ++epoch_;
    }
    uint64_t epoch_ = 0;
    size_t lines_ = 0;
    int lastLine_ = 0;
    // The text: size_ bytes of buf_, and room up to limit_, two bytes short of the end, kept
    // for the end of the line being made (a text may end there: the room left after it is then
    // less than nothing).
    std::unique_ptr<char[]> buf_;
    size_t size_ = 0;
    char* limit_ = nullptr;
    char* at_ = nullptr;   // the end of the line being made in place
    bool scan_ = false;    // that line may hold line ends
    FILE* file_ = nullptr;
    bool failed_ = false;
    TraceObserver* observer_ = nullptr;
};

}  // namespace q
