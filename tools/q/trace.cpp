#include "q/trace.h"

#include <cstring>

#include "console/cp437.h"

namespace q {

void Trace::append(int lineNo, std::string_view text) {
    // Line numbers beyond 999 cannot be written in three characters; they show as 999.
    int n = lineNo < 0 ? 0 : lineNo > 999 ? 999 : lineNo;
    lastLine_ = n;
    bool cut = text.size() > kMaxLineText;
    if (cut) text = text.substr(0, kMaxLineText - 3);
    size_t at = buf_.size();
    buf_.resize(at + 3 + text.size() + (cut ? 3 : 0) + 2);
    char* p = buf_.data() + at;
    p[0] = static_cast<char>('0' + n / 100);
    p[1] = static_cast<char>('0' + n / 10 % 10);
    p[2] = static_cast<char>('0' + n % 10);
    p += 3;
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    // Line ends inside a text (a string written) would split the line: they become blanks.
    if (std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\n', text.size()))
        for (char* c = p; c != p + text.size(); ++c)
            if (*c == '\r' || *c == '\n') *c = ' ';
    p += text.size();
    if (cut) {
        std::memcpy(p, "...", 3);
        p += 3;
    }
    p[0] = '\r';
    p[1] = '\n';
    ++lines_;
    if (file_ && buf_.size() >= (1u << 16)) flush();
}

void Trace::line(int lineNo, std::string_view text) {
    if (!on()) return;
    if (lines_ + 1 >= maxLines_) {
        append(lineNo, "*** Trace arrêtée : trop de lignes (la suite n'est pas tracée)"_cp);
        stopped_ = true;
        update();
        return;
    }
    append(lineNo, text);
}

void Trace::forced(int lineNo, std::string_view text) {
    if (enabled_) append(lineNo, text);
}

void Trace::flush() {
    if (!file_ || buf_.empty()) return;
    if (!failed_)
        failed_ = fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size() || fflush(file_) != 0;
    buf_.clear();
}

}  // namespace q
