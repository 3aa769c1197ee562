// The terminal device's class, shared by its setup (terminal.cpp) and its screen and input
// code (terminal_io.cpp). Private to platform/console: only these files include curses, which
// serves for the terminal's description (terminfo) and modes; the cells go out through
// ScreenWriter.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <termios.h>

#include <curses.h>

#include "console/backend.h"
#include "console/key_decoder.h"
#include "console/screen_writer.h"
#include "console/write_all.h"

namespace console::detail {

constexpr int kMinWidth = 80, kMinHeight = 25;

// SGR mouse reporting: presses and releases, moves while a button is held.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Meta sends Escape (Alt+letter as ESC letter): the terminal's setting is saved, then restored.
constexpr std::string_view kMetaOn = "\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h";
constexpr std::string_view kMetaOff = "\x1b[?1036l\x1b[?1039l\x1b[?1036r\x1b[?1039r";
// Bracketed paste: the terminal marks a pasted block with ESC [200~ and ESC [201~.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

class TerminalBackend : public Backend {
public:
    TerminalBackend();
    ~TerminalBackend() override;

    int width() const override { return cols_ > kMinWidth ? cols_ : kMinWidth; }
    int height() const override { return rows_ > kMinHeight ? rows_ : kMinHeight; }
    void present(const CellBuffer& cells, const CursorState& cursor) override;
    std::optional<InputEvent> poll(int timeoutMs) override;
    void suspend() override;
    void resume() override;
    void enableMouse(bool on) override;
    void enablePaste(bool on) override;
    bool hasColours() const override { return colours_; }
    uint64_t nowMs() override;
    void sleepMs(int ms) override;

private:
    void openTty();
    void startCurses();
    void release();
    void setupColours();
    std::string modesOff() const;
    std::string undoBytes() const;
    void sendRaw(std::string_view bytes);
    void readSize();
    bool takeWindowChange();
    void onWindowChange();
    void drawFrame();
    TerminalProfile profile() const;
    void showNotice();
    void readInput(uint64_t now);

    int inFd_ = -1, outFd_ = -1;
    bool ownTty_ = false;
    FILE* cursesOut_ = nullptr;
    FILE* cursesIn_ = nullptr;
    SCREEN* screen_ = nullptr;
    int wake_[2] = {-1, -1};   // the window-size signal writes here
    termios original_{};

    int cols_ = kMinWidth, rows_ = kMinHeight;
    bool tooSmall_ = false, suspended_ = false, mouse_ = false, paste_ = false;
    bool resizePending_ = false;   // a Resize event for poll to return
    bool colours_ = false, sixteen_ = false;

    CellBuffer last_;           // the last frame the program presented
    CursorState lastCursor_;
    bool haveFrame_ = false;
    ScreenWriter writer_;       // what the terminal shows, and the bytes of each frame
    CellBuffer padded_;         // the frame on a terminal larger than it
    std::string frameBytes_;
    int shapeShown_ = -1;       // cursor shape sent: 1 block, 0 underline, -1 the terminal's own
    bool shapeUsed_ = false;
    std::string shapeBlock_, shapeNormal_, shapeReset_, cursorOn_;
    std::string cup_;           // cursor addressing
    std::string clearScreen_;   // sent when a child gets the terminal
    std::string plainText_;     // attributes off
    std::string enterScreen_;   // takes the alternate screen (again) when the child has ended
    KeyDecoder decoder_;
};

using console::writeAll;

// A terminfo string without its padding (tputs' delays, "$<5>").
std::string withoutPadding(std::string_view s);

}  // namespace console::detail
