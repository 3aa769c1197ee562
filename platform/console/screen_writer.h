// The terminal's output: turns each frame of cells into the bytes that bring the terminal's
// screen from what it shows to that frame. It keeps the frame last sent, the terminal's cursor
// position and its current graphic rendition, and writes only the cells that changed, with the
// cheapest cursor moves and an attribute sequence only where the attribute really changes.
// Pure: no terminal is touched, the bytes are appended to a string.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cells.h"

namespace console {

// How a terminal is driven, from its terminfo entry. The defaults are xterm's (16 colours).
struct TerminalProfile {
    enum class Colours { None, Eight, Sixteen };
    Colours colours = Colours::Sixteen;
    // Cursor addressing in another form than ESC [ row ; column H (rows and columns from 0).
    // When set, it is used for every move.
    std::function<std::string(int row, int column)> address;
    // CR, BS and ESC [ n A/B/C/D move the cursor (every ANSI terminal).
    bool relativeMoves = true;
    // Attribute sequences; an empty one is a look the terminal does not have.
    std::string reset = "\x1b[m", bold = "\x1b[1m", blink = "\x1b[5m", reverse = "\x1b[7m", underline = "\x1b[4m",
                dim = "\x1b[2m";
    std::array<std::string, 16> foreground;   // by text-mode colour number (8-15: Sixteen only)
    std::array<std::string, 8> background;
    std::string hideCursor = "\x1b[?25l", showCursor = "\x1b[?25h";
    bool autoMargin = true;    // a character in the last column moves the cursor on
    bool lateWrap = true;      // ... only when the next character comes (the last cell is safe)
    std::string marginsOff, marginsOn;   // auto margins off and on, for the last cell otherwise
    bool eraseKeepsColour = true;   // erasing fills with the current background (ESC [ K is used)
    // Scrolling regions (ESC [ top ; bottom r) and scrolling (ESC [ n S, ESC [ n T): rows that
    // moved up or down are scrolled rather than written again.
    bool scrolling = true;
    // ESC [ n b repeats the last character n times (used after an ASCII character only).
    bool repeat = true;

    TerminalProfile();
};

// Text-mode colour number (0 black, 1 blue, ... 6 brown, 7 light grey) to the ANSI one.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class ScreenWriter {
public:
    explicit ScreenWriter(TerminalProfile profile = {});

    // Appends to out what takes the terminal from what it shows to this frame, then places the
    // cursor (or hides it). The frame has the terminal's size; a new size repaints everything.
    void render(const CellBuffer& frame, const CursorState& cursor, std::string& out);

    // The terminal's screen, cursor and attributes are unknown (cleared, resized, handed to
    // another program): the next frame is written whole.
    void invalidate();

    const TerminalProfile& profile() const { return profile_; }

    // The UTF-8 form of a code page 437 byte's glyph (never a control character).
    static void appendGlyph(uint8_t ch, std::string& out);

private:
    struct Looks {
        int fg = -1, bg = -1;   // index into the profile's colours, -1 none
        bool bold = false, blink = false, reverse = false, underline = false, dim = false;
        bool operator==(const Looks&) const = default;
    };
    Looks looksOf(uint8_t attr) const;
    void setAttr(uint8_t attr, bool blank, std::string& out);
    static bool alike(const Cell& cell, const Looks& a, const Looks& b);
    bool shows(const Cell& cell) const;
    bool sameOnScreen(const Cell& shown, const Cell& cell) const;
    void moveTo(int x, int y, const CellBuffer& frame, std::string& out);
    bool writeCell(int x, int y, const CellBuffer& frame, std::string& out);
    bool canErase(const Cell& cell) const;
    struct Band {
        int top, bottom, shift;   // rows scrolled, by shift rows up (negative: down)
    };
    std::optional<Band> findBand(const CellBuffer& frame) const;
    void scrollBand(const Band& band, const CellBuffer& frame, std::string& out);
    void paint(const CellBuffer& frame, const CursorState& cursor, std::string& out);

    TerminalProfile profile_;
    CellBuffer shown_;          // what the terminal shows (valid when !whole_)
    bool whole_ = true;         // the next frame is written whole
    std::vector<bool> rowLost_; // rows whose cells are unknown (scrolled in): written whole
    int cx_ = -1, cy_ = -1;     // the terminal's cursor; -1: unknown
    bool looksKnown_ = false;
    Looks looks_;
    uint8_t attr_ = 0;          // an attribute that has looks_
    int visible_ = -1;          // cursor shown 1, hidden 0, unknown -1
};

}  // namespace console
