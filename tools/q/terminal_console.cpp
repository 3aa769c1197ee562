#include "q/terminal_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "console/cp437.h"

namespace q {

bool TerminalConsole::readLine(std::string& line) {
    flush();
    fflush(out_);
    line.clear();
    int c;
    bool any = false;
    while ((c = fgetc(in_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < 100000) line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = cp437::fromUtf8(line);
    if (echo_) {
        write(line);
        write("\n");
    }
    return true;
}

size_t TerminalConsole::width() const {
    if (widthSet_) return width_;
    winsize ws{};
    if (isatty(fileno(out_)) && ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0) return ws.ws_col;
    return 0;
}

void TerminalConsole::put(std::string_view cp437Text) {
    std::string utf8 = cp437::toUtf8(cp437Text);
    fwrite(utf8.data(), 1, utf8.size(), out_);
}

void TerminalConsole::flush() {
    put(held_);
    column_ += held_.size();
    held_.clear();
}

void TerminalConsole::write(std::string_view text) {
    size_t cols = width();
    for (char c : text) {
        if (c == '\n') {
            put(held_);
            fputc('\n', out_);
            held_.clear();
            column_ = 0;
            continue;
        }
        held_.push_back(c);
        while (cols > 0 && column_ + held_.size() > cols) {
            size_t room = cols - std::min(column_, cols);
            size_t blank = held_.find_last_of(' ', room);
            if (blank != std::string::npos) {
                put(std::string_view(held_).substr(0, blank));
                held_.erase(0, blank + 1);
            } else if (column_ > 0) {
                // The word begins a new line.
            } else {
                put(std::string_view(held_).substr(0, cols));
                held_.erase(0, cols);
            }
            fputc('\n', out_);
            column_ = 0;
        }
    }
    // What is written shows at once; only the breaking of the next text looks back at it.
    flush();
}

}  // namespace q
