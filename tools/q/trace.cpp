#include "q/trace.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/cp437.h"
#include "system/replace.h"

namespace q {

// Room for n more bytes past the text (and the line end after them); a line being made in place
// moves with the buffer.
void Trace::makeRoom(size_t n) {
    size_t cap = limit_ ? static_cast<size_t>(limit_ - buf_.get()) + 2 : 0;
    size_t lineAt = at_ ? static_cast<size_t>(at_ - buf_.get()) : 0;
    size_t used = std::max(size_, lineAt);
    size_t want = std::max<size_t>({cap * 2, used + n + 2, file_ ? kBlock + 4 * kRoom : 4 * kRoom});
    auto bigger = std::make_unique_for_overwrite<char[]>(want);
    if (used) std::memcpy(bigger.get(), buf_.get(), used);
    buf_ = std::move(bigger);
    limit_ = buf_.get() + want - 2;
    if (at_) at_ = buf_.get() + lineAt;
}

void Trace::growLine(size_t n) { makeRoom(static_cast<size_t>(at_ - (buf_.get() + size_)) + n); }

namespace {

// "000" to "999", the line numbers as the trace writes them.
constexpr std::array<char, 3000> kNumbers = [] {
    std::array<char, 3000> t{};
    for (int i = 0; i < 1000; ++i) {
        t[3 * i] = static_cast<char>('0' + i / 100);
        t[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
        t[3 * i + 2] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

}  // namespace

void Trace::finish(int lineNo, size_t n, bool lineEnds) {
    // Line numbers beyond 999 cannot be written in three characters; they show as 999.
    int number = lineNo < 0 ? 0 : lineNo > 999 ? 999 : lineNo;
    lastLine_ = number;
    char* p = buf_.get() + size_;
    std::memcpy(p, &kNumbers[3 * static_cast<size_t>(number)], 3);
    p += 3;
    if (n > kMaxLineText) {
        std::memcpy(p + kMaxLineText - 3, "...", 3);
        n = kMaxLineText;
        // The dots are no line end.
        if (lineEnds)
            for (char* c = p; c != p + n - 3; ++c)
                if (*c == '\r' || *c == '\n') *c = ' ';
    } else if (lineEnds) {
        // Line ends inside a text (a string written) would split the line: they become blanks.
        for (char* c = p; c != p + n; ++c)
            if (*c == '\r' || *c == '\n') *c = ' ';
    }
    p[n] = '\r';
    p[n + 1] = '\n';
    size_ += 3 + n + 2;
    ++lines_;
    if (observer_) observer_->lineWritten(std::string_view(buf_.get() + size_ - n - 2, n));
    if (file_ && size_ >= kBlock) flush();
}

void Trace::append(int lineNo, std::string_view text) {
    size_t n = std::min(text.size(), kMaxLineText + 1);   // what is past the cut is not copied
    if (limit_ - (buf_.get() + size_) < static_cast<std::ptrdiff_t>(3 + n)) makeRoom(3 + n);
    if (n) std::memcpy(buf_.get() + size_ + 3, text.data(), n);
    finish(lineNo, n, true);
}

// The line limit is reached: the last line says so, and nothing more is traced.
void Trace::stop(int lineNo) {
    append(lineNo, "*** Trace arrêtée : trop de lignes (la suite n'est pas tracée)"_cp);
    stopped_ = true;
    update();
}

void Trace::end(int lineNo) {
    char* text = buf_.get() + size_ + 3;
    size_t n = static_cast<size_t>(at_ - text);
    at_ = nullptr;
    if (!on()) return;
    if (lines_ + 1 >= maxLines_) return stop(lineNo);
    finish(lineNo, n, scan_);
}

void Trace::line(int lineNo, std::string_view text) {
    if (!on()) return;
    if (lines_ + 1 >= maxLines_) return stop(lineNo);
    append(lineNo, text);
}

void Trace::forced(int lineNo, std::string_view text) {
    ++epoch_;
    if (enabled_) append(lineNo, text);
}

void Trace::flush() {
    if (!file_ || size_ == 0) return;
    if (!failed_) failed_ = fwrite(buf_.get(), 1, size_, file_) != size_ || fflush(file_) != 0;
    if (!failed_) sys::startWriteBack(file_);
    size_ = 0;
}

}  // namespace q
