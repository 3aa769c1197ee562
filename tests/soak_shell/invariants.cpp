// The checks of the soak: what the shell guarantees whenever it waits for a key.
#include <cstdlib>
#include <string>

#include "tests/soak_shell/soak.h"
#include "core/state.h"

namespace soakshell {

namespace {

std::string str(int v) { return std::to_string(v); }

// A window's record: its frame inside the work area (80 by 23 cells), its buffer, and, when it
// holds lines, its first shown slot and its bar on held lines inside the frame.
std::string checkWindow(int n, const shell::ShellWindow& w) {
    std::string name = "window " + str(n) + ": ";
    if (w.x1 < 1 || w.x2 > 80 || w.y1 < 1 || w.y2 > 23 || w.width() < 1 || w.height() < 1)
        return name + "frame " + str(w.x1) + "," + str(w.y1) + "-" + str(w.x2) + "," + str(w.y2) + " outside the work area";
    if (!w.text) return name + "no text buffer";
    if (w.lineCount < 0 || w.lineCount > shell::kTextSlots) return name + "lineCount " + str(w.lineCount);
    if (w.linesRead < w.lineCount) return name + "linesRead " + str(w.linesRead) + " below lineCount " + str(w.lineCount);
    if (w.firstColumn < 1 || w.firstColumn > 255) return name + "firstColumn " + str(w.firstColumn);
    for (int k = 1; k <= shell::kTextSlots; ++k)
        if (w.line(k).size() > shell::kLineLength) return name + "slot " + str(k) + " longer than a line";
    if (w.lineCount == 0) return "";
    if (w.topLine < 1 || w.topLine > w.lineCount)
        return name + "topLine " + str(w.topLine) + " with " + str(w.lineCount) + " lines";
    if (w.barRow < 1 || w.barRow > w.height())
        return name + "barRow " + str(w.barRow) + " in a window of " + str(w.height()) + " rows";
    if (w.topLine + w.barRow - 1 > w.lineCount)
        return name + "bar on slot " + str(w.topLine + w.barRow - 1) + " past the " + str(w.lineCount) + " lines";
    // the number shown is the bar's line of the file (the replay numbers window 1 by its step)
    if (!shell::g.replayRunning && w.lineNumber != w.linesRead - w.lineCount + w.topLine + w.barRow - 1)
        return name + "line number " + str(w.lineNumber) + " for the bar on file line " +
               str(w.linesRead - w.lineCount + w.topLine + w.barRow - 1);
    return "";
}

// The control-range bytes (as a mask of bit b for byte b) that window n's buffered lines hold.
uint32_t lowBytesOf(const shell::ShellWindow& w) {
    uint32_t mask = 0;
    if (!w.text) return mask;
    for (int k = 1; k <= w.lineCount; ++k)
        for (char c : w.line(k))
            if (static_cast<uint8_t>(c) < 0x20) mask |= 1u << static_cast<uint8_t>(c);
    return mask;
}

// Whether the control-range glyph b at cell (x, y) (0-based) shows a window's own text: the
// interior of an open window whose lines hold that byte, or its title holding it.
bool windowText(int x, int y, uint8_t b) {
    for (int n = 1; n <= 7; ++n) {
        const shell::ShellWindow& w = shell::g.windows[static_cast<size_t>(n)];
        if ((n <= 6 && !w.isOpen) || !w.text) continue;
        int sx = x + 1, sy = y;   // work-area coordinates
        if (sx > w.x1 && sx < w.x2 && sy > w.y1 && sy < w.y2 && (lowBytesOf(w) >> b & 1u)) return true;
        // The title: a name as it is shown.
        if (sy == w.y1 && sx > w.x1 && sx < w.x2 && w.title.find(static_cast<char>(b)) != std::string::npos) return true;
    }
    return false;
}

// Glyphs of code page 437's control range are shown on purpose by the arrows of the status line
// and of the help screens, the box of the option menu, the search prompt (which takes every byte
// typed but 0, 8, 13 and 27), a name of the file list in the file-name prompt and the texts of
// the windows; anywhere else they are a fault.
std::string checkScreen(const console::HeadlessBackend& dev) {
    const console::CellBuffer& s = dev.screen();
    if (s.rowText(1).find(" A I D E ") != std::string::npos) return "";
    bool menu = s.at(0, 1).ch == 0x10 && s.at(1, 1).ch == 0x1F;
    bool search = s.rowText(11).find("Chaine à rechercher") != std::string::npos;
    // The file-name prompt shows a name chosen from the list, or the last name, as the list
    // shows it (a line end in a name as its glyph).
    bool fileName = s.rowText(11).find("Nom du fichier : ?") != std::string::npos;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < s.width(); ++x) {
            uint8_t b = s.at(x, y).ch;
            if (b >= 0x20) continue;
            if (menu && x <= 22 && y >= 1 && y <= 11) continue;
            if (search && y == 11 && x >= 41 && x <= 66) continue;
            if (fileName && y == 11 && x >= 38 && x <= 63 &&
                ((lowBytesOf(shell::g.win(5)) >> b & 1u) || shell::g.lastName.find(static_cast<char>(b)) != std::string::npos))
                continue;
            if (windowText(x, y, b)) continue;
            return "control byte " + str(b) + " at column " + str(x + 1) + ", row " + str(y + 1);
        }
    return "";
}

}  // namespace

std::string checkInvariants(const console::HeadlessBackend& dev) {
    if (dev.width() != 80 || dev.height() != 25 || dev.screen().width() != 80 || dev.screen().height() != 25)
        return "screen of " + str(dev.screen().width()) + "x" + str(dev.screen().height());
    const console::CellBuffer& cells = shell::con().cells();
    if (cells.width() != 80 || cells.height() != 25) return "console of " + str(cells.width()) + "x" + str(cells.height());
    const console::CursorState& c = dev.cursor();
    if (c.x < 0 || c.x > 79 || c.y < 0 || c.y > 24) return "cursor at " + str(c.x) + "," + str(c.y);
    const shell::ShellState& g = shell::g;
    if (g.windowCount != 6) return "windowCount " + str(g.windowCount);
    // 8: the replay's objects, active only while they are shown
    if (g.activeWindow < 1 || g.activeWindow > 8 || (g.activeWindow == 8 && !g.windows[8].isOpen))
        return "active window " + str(g.activeWindow);
    if (g.searchText.size() > 25) return "search text of " + str(static_cast<int>(g.searchText.size())) + " characters";
    if (g.activeWindow <= 6 && !g.windows[static_cast<size_t>(g.activeWindow)].isOpen && g.windows[1].isOpen)
        return "active window " + str(g.activeWindow) + " is closed";
    for (int n = 1; n <= 8; ++n) {
        const shell::ShellWindow& w = g.windows[static_cast<size_t>(n)];
        if (n <= 6 || n == 8 ? !w.isOpen : !w.text) continue;
        std::string f = checkWindow(n, w);
        if (!f.empty()) return f;
    }
    return checkScreen(dev);
}

}  // namespace soakshell
