// The terminal device at work: frames sent as one write each (ScreenWriter), input
// read raw from the tty, window size changes, handing the terminal to child programs.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/cp437_table.h"
#include "console/terminal_device.h"
#include "console/terminal.h"
#include "console/terminal_restore.h"

namespace console::detail {

namespace {
constexpr const char* kNotice = "Agrandissez le terminal à 80 colonnes sur 25 lignes au moins.";
// Cells outside the program's cell buffer (a terminal larger than it).
constexpr Cell kOutside{' ', 0x07};
}  // namespace

void TerminalBackend::present(const CellBuffer& cells, const CursorState& cursor) {
    last_ = cells;
    lastCursor_ = cursor;
    haveFrame_ = true;
    if (suspended_) return;
    if (takeWindowChange()) onWindowChange();   // draws this frame whole, or the notice
    else if (!tooSmall_) drawFrame();
}

bool TerminalBackend::takeWindowChange() {
    char drain[64];
    bool changed = false;
    while (::read(wake_[0], drain, sizeof drain) > 0) changed = true;
    if (takeContinued()) {   // stopped and continued: the terminal lost the cursor and key state
        writer_.invalidate();
        shapeShown_ = -1;
        decoder_.reset();
    }
    return changed;
}

// The window size changed: re-read it, then the whole screen from the last frame, or the notice
// while the terminal is too small. The program hears of it from poll.
void TerminalBackend::onWindowChange() {
    bool wasSmall = tooSmall_;
    readSize();
    writer_.invalidate();
    resizePending_ = true;
    if (tooSmall_) {
        showNotice();
        return;
    }
    if (wasSmall) decoder_.reset();
    drawFrame();
}

// Sends the cells that changed, and the cursor, in one write.
void TerminalBackend::drawFrame() {
    const CellBuffer* frame = &last_;
    if (last_.width() != cols_ || last_.height() != rows_) {   // the terminal is larger (or not yet drawn)
        padded_.resize(cols_, rows_);
        for (int y = 0; y < rows_; ++y)
            for (int x = 0; x < cols_; ++x) padded_.at(x, y) = last_.contains(x, y) ? last_.at(x, y) : kOutside;
        frame = &padded_;
    }
    frameBytes_.clear();
    writer_.render(*frame, lastCursor_, frameBytes_);
    if (!frameBytes_.empty()) sendRaw(frameBytes_);
    // The cursor's shape, where the terminal has a way to set it (rarely changes: its own write);
    // the terminal's own shape stays until a program asks for the block.
    int shape = lastCursor_.visible && lastCursor_.block ? 1 : 0;
    if (!shapeBlock_.empty() && shape != shapeShown_ && (shape == 1 || shapeUsed_)) {
        sendRaw(shape ? shapeBlock_ : shapeNormal_);
        shapeShown_ = shape;
        if (!shapeUsed_) {
            shapeUsed_ = true;
            armRestore(outFd_, original_, undoBytes(), wake_[1]);
        }
    }
}

void TerminalBackend::showNotice() {
    std::string out = writer_.profile().hideCursor + plainText_ + clearScreen_;
    // Wrapped at blanks to the terminal's width (the text is UTF-8: characters are counted).
    std::string line, word;
    int row = 0, lineChars = 0, wordChars = 0;
    auto flushLine = [&] {
        if (!line.empty()) out += withoutPadding(tiparm(cup_.c_str(), row++, 0)) + line;
        line.clear();
        lineChars = 0;
    };
    for (const char* p = kNotice;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (lineChars > 0 && lineChars + 1 + wordChars > cols_) flushLine();
            if (lineChars > 0) line += ' ', ++lineChars;
            line += word;
            lineChars += wordChars;
            word.clear();
            wordChars = 0;
            if (*p == '\0') break;
            continue;
        }
        word += *p;
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++wordChars;
    }
    flushLine();
    sendRaw(out);
    writer_.invalidate();
}

// Reads the window size; curses is told when it changed.
void TerminalBackend::readSize() {
    winsize ws{};
    int cols = COLS, rows = LINES;
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) cols = ws.ws_col, rows = ws.ws_row;
    if (cols != COLS || rows != LINES) resizeterm(rows, cols);
    cols_ = cols;
    rows_ = rows;
    tooSmall_ = cols < kMinWidth || rows < kMinHeight;
}

void TerminalBackend::readInput(uint64_t now) {
    char buf[4096];
    ssize_t n = ::read(inFd_, buf, sizeof buf);
    if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), now);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone (hung up): end as on SIGHUP.
        endOnHangup();
    }
}

std::optional<InputEvent> TerminalBackend::poll(int timeoutMs) {
    uint64_t start = nowMs();
    bool polled = false;
    for (;;) {
        if (takeWindowChange()) onWindowChange();
        if (resizePending_ && !tooSmall_) {
            resizePending_ = false;
            return InputEvent::resize();
        }
        while (auto e = decoder_.next())
            if (!tooSmall_) return e;   // keys typed on the notice are dropped
        uint64_t now = nowMs();
        int wait = -1;   // while the notice shows, wait for a larger terminal whatever the limit
        if (timeoutMs >= 0 && !tooSmall_) {
            uint64_t elapsed = now - start;
            if (polled && elapsed >= static_cast<uint64_t>(timeoutMs)) return std::nullopt;
            wait = elapsed >= static_cast<uint64_t>(timeoutMs) ? 0 : timeoutMs - static_cast<int>(elapsed);
        }
        int deadline = decoder_.msUntilDeadline(now);
        if (deadline >= 0 && (wait < 0 || deadline < wait)) wait = deadline;
        pollfd fds[2] = {{inFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        int n = ::poll(fds, 2, wait);
        polled = true;
        if (n < 0 && errno != EINTR) return std::nullopt;
        now = nowMs();
        if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) readInput(now);
        decoder_.tick(now);
    }
}

void TerminalBackend::enableMouse(bool on) {
    if (on == mouse_) return;
    mouse_ = on;
    setStopMouse(on);
    if (!suspended_) sendRaw(on ? kMouseOn : kMouseOff);
}

void TerminalBackend::enablePaste(bool on) {
    if (on == paste_) return;
    paste_ = on;
    setStopPaste(on);
    if (!suspended_) sendRaw(on ? kPasteOn : kPasteOff);
}

// The child gets the terminal in the modes it had before the program started, on the alternate
// screen, cleared: what it writes never lands on the user's own screen, which comes back when the
// program ends. The terminal's restore stays armed, so that a signal that ends the program while
// the child runs leaves the alternate screen too.
void TerminalBackend::suspend() {
    if (suspended_) return;
    sendRaw(modesOff() + plainText_ + clearScreen_);
    shapeShown_ = -1;
    writer_.invalidate();   // the child may write anything
    reset_shell_mode();
    setHandedOver(true);
    suspended_ = true;
}

void TerminalBackend::resume() {
    if (!suspended_) return;
    suspended_ = false;
    reset_prog_mode();
    setHandedOver(false);
    // The child may have left the alternate screen (a full-screen program does when it ends) or
    // changed the colours: the screen is taken again and drawn whole from a known state.
    sendRaw(enterScreen_ + plainText_ + std::string(kMetaOn));
    if (mouse_) sendRaw(kMouseOn);
    if (paste_) sendRaw(kPasteOn);
    decoder_.reset();
    int cols = cols_, rows = rows_;
    readSize();
    if (cols != cols_ || rows != rows_) resizePending_ = true;   // resized while the child ran
    writer_.invalidate();   // the next present sends the whole screen
    if (tooSmall_) showNotice();
}

}  // namespace console::detail
