// The shell's console: a fixed cell screen with a selected output area in 1-based screen
// coordinates, a current attribute, writing that wraps at the area's right edge and scrolls the
// area at its bottom, and a keyboard read one byte at a time (an extended key gives 0, then its
// scan code).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/backend.h"

namespace console {

class TextConsole {
public:
    explicit TextConsole(Backend& backend, int width = 80, int height = 25);

    // Output area in screen coordinates (1-based, inclusive); invalid areas are ignored.
    void window(int x1, int y1, int x2, int y2);
    void textColor(int colour);        // low four bits; above 15 also sets blink
    void textBackground(int colour);   // low three bits
    void setAttr(uint8_t attr) { attr_ = attr; }
    uint8_t attr() const { return attr_; }
    void clrScr();                      // the area in the current attribute, cursor to (1, 1)
    void gotoXY(int x, int y);          // inside the area; out-of-area positions are ignored
    // Writes code page 437 bytes as glyphs (control bytes included), wrapping and scrolling.
    void write(std::string_view bytes);
    void write(char ch) { write(std::string_view(&ch, 1)); }
    void writeLn();                     // to column 1 of the next row (scrolling at the bottom)

    // Keyboard: one byte per call; an extended key gives 0 and then its scan code. The end of a
    // headless script gives Esc, the shell's cancel, at every call until more keys come, and
    // inputEnded() is then true.
    uint8_t readByte();
    bool inputEnded() const { return inputEnded_; }
    // After a run that ended with its input (tests): the console is again as the input left it
    // (what the program drew while its loops wound down is dropped) and shows what is drawn.
    void resumeInput();
    void delay(int ms);

    // Hands the terminal to a child program and takes it back, repainting the whole screen.
    void suspend();
    void resume();

    // Sends what changed to the device (done before every wait for input and every pause). Once
    // the input has ended nothing more is sent: the device keeps the screen the input left, and
    // what the program draws while its loops wind down is not shown.
    void flush();

    CellBuffer& cells() { return cells_; }
    const CellBuffer& cells() const { return cells_; }
    Backend& backend() { return backend_; }

private:
    void putGlyph(uint8_t ch);
    void newLine();
    void scrollUp();
    std::optional<uint8_t> byteOf(const KeyEvent& key);

    Backend& backend_;
    CellBuffer cells_;
    CursorState cursor_;
    int ax1_ = 1, ay1_ = 1, ax2_, ay2_;   // area, screen coordinates
    int cx_ = 1, cy_ = 1;                 // cursor inside the area
    uint8_t attr_ = 0x07;
    std::optional<uint8_t> pendingScan_;
    // The end of the input, and the console as it left it.
    bool inputEnded_ = false;
    struct Saved {
        CellBuffer cells{0, 0};
        int ax1, ay1, ax2, ay2, cx, cy;
        uint8_t attr;
    } atEnd_;
};

}  // namespace console
