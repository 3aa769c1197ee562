#include "q/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "console/cp437.h"

namespace q {

namespace {

constexpr size_t kMaxTyped = 100000;

// The typed line's keys read one at a time, without the terminal's echo (calvex echoes what it
// keeps); the keyboard's signals stay. Given back as found.
class TypedKeys {
public:
    explicit TypedKeys(int fd) : fd_(fd) {
        if (tcgetattr(fd, &saved_) != 0) return;
        termios t = saved_;
        t.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL);
        t.c_lflag |= ISIG;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        active_ = tcsetattr(fd, TCSANOW, &t) == 0;
    }
    ~TypedKeys() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    TypedKeys(const TypedKeys&) = delete;
    TypedKeys& operator=(const TypedKeys&) = delete;
    bool active() const { return active_; }

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

// One byte, or -1 at the end of the input (or a signal, such as Ctrl+C).
int readByte(int fd) {
    unsigned char b;
    return read(fd, &b, 1) == 1 ? b : -1;
}

// A byte that follows within the time a terminal takes to send a whole sequence, else -1.
int readFollowing(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 25) > 0 ? readByte(fd) : -1;
}

// The rest of an escape sequence (an arrow, a function key, Alt with a key), dropped.
void skipSequence(int fd) {
    int c = readFollowing(fd);
    if (c == 'O') {
        readFollowing(fd);
    } else if (c == '[') {
        for (int n = 0; n < 32; ++n) {
            c = readFollowing(fd);
            if (c < 0 || (c >= 0x40 && c <= 0x7E)) break;
        }
    }
}

}  // namespace

// On a terminal, a typed line is edited by calvex itself: characters and Backspace, Ctrl+U to
// start again, Enter to end; Ctrl+D on an empty line is the end of the input. Every other key
// (arrows, function keys, Esc) is dropped, so that its escape sequence never becomes part of a
// value.
bool TerminalConsole::readTypedLine(std::string& line) {
    const int fd = fileno(in_);
    std::string pending;   // the first bytes of a UTF-8 character
    auto eraseLast = [&] {
        while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
        if (line.empty()) return;
        line.pop_back();
        fputs("\b \b", out_);
    };
    // The message that follows an end of the input starts a line of its own.
    auto endOfInput = [&] {
        fputs("\r\n", out_);
        fflush(out_);
        column_ = 0;
        return false;
    };
    for (;;) {
        fflush(out_);
        int c = readByte(fd);
        if (c < 0) return endOfInput();   // Ctrl+C drops the line, as the terminal's line mode does
        if (c == '\r' || c == '\n') break;
        if (c == 0x7F || c == 0x08) {
            eraseLast();
        } else if (c == 0x15) {
            while (!line.empty()) eraseLast();
        } else if (c == 0x04) {
            if (line.empty()) return endOfInput();
        } else if (c == 0x1B) {
            skipSequence(fd);
        } else if (c >= 0x80) {
            // A character is shown once its bytes are all in, as the glyph of what is kept.
            if ((c & 0xC0) != 0x80) pending.clear();
            pending.push_back(static_cast<char>(c));
            auto lead = static_cast<unsigned char>(pending[0]);
            size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (pending.size() < need) continue;
            if (line.size() < kMaxTyped) {
                line += pending;
                put(cp437::fromUtf8(pending));
            }
            pending.clear();
        } else if (c >= 0x20 || c == '\t') {
            if (line.size() >= kMaxTyped) continue;
            line.push_back(c == '\t' ? ' ' : static_cast<char>(c));
            fputc(c == '\t' ? ' ' : c, out_);
        }
        if (c < 0x80) pending.clear();
    }
    fputs("\r\n", out_);
    fflush(out_);
    column_ = 0;
    return true;
}

bool TerminalConsole::readLine(std::string& line) {
    flush();
    fflush(out_);
    line.clear();
    if (isatty(fileno(in_))) {
        TypedKeys keys(fileno(in_));
        if (keys.active()) {
            if (!readTypedLine(line)) return false;
            line = cp437::fromUtf8(line);
            return true;
        }
    }
    int c;
    bool any = false;
    while ((c = fgetc(in_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kMaxTyped) line.push_back(static_cast<char>(c));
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
