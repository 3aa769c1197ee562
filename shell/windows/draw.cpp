// Drawing the shell's windows: frames, titles, interiors, the bar and the line number, the work
// area and the change of active window.
#include <algorithm>
#include <string>

#include "windows/windows.h"

namespace shell {

namespace {

// Draws the windows from the records held in g, passing their cells through WriteCells so that the
// window named by g.onTop is not overwritten by the others. DrawWindow stores the position, frame
// and colours in the record before painting; SetWindowFrame replays those stored values, and the
// full redraw and the cycling of windows rely on it. Coordinates count from the work area, which
// DrawWindow selects itself, whereas the row and line-number routines expect it to be selected
// already.
struct FrameChars {
    char ul, h, ur, v, ll, lr;
};
constexpr FrameChars kSingle{'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};
constexpr FrameChars kDouble{'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};

void writeBorder(int n, int x, int y, int inner, char left, char fill, char right) {
    std::string s(1, left);
    if (inner > 0) s.append(static_cast<size_t>(inner), fill);
    s.push_back(right);
    WriteCells(n, x, y, s);
}

// The cells of interior row i: the line from firstColumn, filled with blanks to the width.
std::string rowText(const ShellWindow& w, int32_t k) {
    int width = w.width();
    std::string s;
    if (k >= 1 && k <= w.lineCount && w.text) {
        const std::string& line = w.line(k);
        // The count is what remains from firstColumn, capped by the width: with width 10, a
        // 12-character line and firstColumn 5, 8 characters are taken and 2 blanks follow.
        // Scrolling past the end of the line gives 0 and a blank row.
        int32_t n = LesserOf(width, GreaterOf(static_cast<int32_t>(line.size()) - w.firstColumn + 1, 0));
        if (n > 0) s = line.substr(static_cast<size_t>(w.firstColumn - 1), static_cast<size_t>(n));
    }
    if (static_cast<int>(s.size()) < width) s.append(static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

}  // namespace

void SelectScreenArea(ScreenArea area) {
    switch (area) {
        case kBannerLine: con().window(1, 1, 80, 1); break;
        // Row 1 of the work area is therefore row 2 of the screen, and it has 23 rows.
        case kWorkArea: con().window(1, 2, 80, 24); break;
        case kStatusArea: con().window(1, 25, 80, 25); break;
        default: break;
    }
}

void SelectWholeScreen() { con().window(1, 1, 80, 25); }

void WriteCells(int owner, int x, int y, std::string_view text) {
    const int count = static_cast<int>(text.size());
    // Only the ordinary windows are clipped: the one on top and any numbered above windowCount
    // write all their cells.
    if (g.onTop != 0 && owner != g.onTop && owner <= g.windowCount) {
        const ShellWindow& t = g.win(g.onTop);
        if (t.isOpen && y >= t.y1 && y <= t.y2 && x <= t.x2 && x + count - 1 >= t.x1) {
            // The part left of the window on top, then the part right of it.
            int before = std::max(t.x1 - x, 0), after = std::min(t.x2 - x + 1, count);
            if (before > 0) {
                con().gotoXY(x, y);
                con().write(text.substr(0, static_cast<size_t>(before)));
            }
            if (after < count) {
                con().gotoXY(x + after, y);
                con().write(text.substr(static_cast<size_t>(after)));
            }
            return;
        }
    }
    con().gotoXY(x, y);
    con().write(text);
}

void DrawInteriorRow(int n, int i, bool withBar) {
    ShellWindow& w = g.win(n);
    int32_t k = w.topLine + i - 1;
    // The bar needs a real line beneath it; a row past the end of the text keeps the plain
    // background.
    bool bar = withBar && k >= 1 && k <= w.lineCount && i == w.barRow;
    con().textColor(w.texte);
    con().textBackground(bar ? w.barre : w.fond);
    if (w.width() <= 0) return;
    WriteCells(n, w.x1 + 1, w.y1 + i, rowText(w, k));
}

void DrawInterior(int n) {
    ShellWindow& w = g.win(n);
    for (int i = 1; i <= w.height(); ++i) DrawInteriorRow(n, i);
}

void DrawLineNumber(int n) {
    ShellWindow& w = g.win(n);
    std::string number = std::to_string(w.lineNumber);
    std::string field;
    // Pads on the left with the double horizontal, so 42 becomes four frame characters and then
    // the number.
    for (size_t i = number.size(); i < 6; ++i) field.push_back('\xCD');
    con().textColor(w.texte);
    con().textBackground(w.contour);
    field += number;
    WriteCells(n, w.x1 + 2, w.y2, field);
    // A number longer than the field ran over the frame: a shorter one puts the frame back.
    int over = std::max(0, static_cast<int>(field.size()) - 6);
    int end = w.x1 + 2 + static_cast<int>(field.size());
    int limit = std::min(w.x2 - 1, w.x1 + 13);
    // Going from a 7-digit number to a 6-digit one leaves one stale cell, at x1 + 8, which gets
    // its frame character back. The limit keeps the repair off the right corner.
    if (w.overrun > over && end <= limit) {
        WriteCells(n, end, w.y2,
                   std::string(static_cast<size_t>(std::min(w.overrun - over, limit - end + 1)),
                               w.frameStyle == 0 ? kSingle.h : kDouble.h));
    }
    w.overrun = over;
}

void DrawWindow(int n, int x1, int y1, int x2, int y2, int frameStyle, int contour, int fond, int texte,
                int barre) {
    ShellWindow& w = g.win(n);
    w.x1 = x1, w.y1 = y1, w.x2 = x2, w.y2 = y2;
    w.frameStyle = frameStyle;
    w.contour = contour, w.fond = fond, w.texte = texte, w.barre = barre;
    w.overrun = 0;   // the frame is drawn whole
    w.barShown = frameStyle == 1;
    const FrameChars& f = frameStyle == 0 ? kSingle : kDouble;
    SelectScreenArea(kWorkArea);
    con().textColor(texte);
    con().textBackground(contour);
    writeBorder(n, x1, y1, x2 - x1 - 1, f.ul, f.h, f.ur);
    const std::string side(1, f.v);
    for (int i = 1; i <= y2 - y1 - 1; ++i) {
        // Set again for each row, because DrawInteriorRow leaves the interior colours behind.
        con().textColor(texte);
        con().textBackground(contour);
        WriteCells(n, x1, y1 + i, side);
        DrawInteriorRow(n, i, frameStyle == 1);
        con().textColor(texte);
        con().textBackground(contour);
        WriteCells(n, x2, y1 + i, side);
    }
    writeBorder(n, x1, y2, x2 - x1 - 1, f.ll, f.h, f.lr);
    // The title is cut two short of the inner width to leave room for a one-digit number and a
    // blank: columns 1 to 20 allow 16 characters.
    std::string title = std::to_string(n) + " " +
                        w.title.substr(0, static_cast<size_t>(GreaterOf(LesserOf(x2 - x1 - 3, static_cast<int32_t>(w.title.size())), 0)));
    WriteCells(n, x1 + 1, y1, title);
    if (frameStyle == 1) DrawLineNumber(n);
}

void SetWindowFrame(int n, int frameStyle) {
    ShellWindow& w = g.win(n);
    DrawWindow(n, w.x1, w.y1, w.x2, w.y2, frameStyle, w.contour, w.fond, w.texte, w.barre);
}

void RedrawWorkArea() {
    SelectScreenArea(kWorkArea);
    con().textBackground(kBlack);
    con().textColor(kWhite);
    con().clrScr();
    if (g.activeWindow > g.windowCount) {
        // A window beyond the six (the replay's objects) is active: the six, then it on top.
        for (int n = 1; n <= g.windowCount; ++n)
            if (g.win(n).isOpen) SetWindowFrame(n, g.win(n).frameStyle);
        if (g.win(g.activeWindow).isOpen) SetWindowFrame(g.activeWindow, g.win(g.activeWindow).frameStyle);
    } else {
        for (int i = 0; i < g.windowCount; ++i) {
            // Starts after the active window and ends on it, so it is painted last, over the
            // others: from 3 the order is 4, 5, 6, 1, 2, 3.
            g.activeWindow = g.activeWindow % 6 + 1;
            if (g.win(g.activeWindow).isOpen) SetWindowFrame(g.activeWindow, g.win(g.activeWindow).frameStyle);
        }
    }
    // The window on top, when another one is active: drawn after them (theirs left its cells).
    if (g.onTop != 0 && g.onTop != g.activeWindow && g.win(g.onTop).isOpen) SetWindowFrame(g.onTop, g.win(g.onTop).frameStyle);
}

void CycleActiveWindow(int direction) {
    g.cycleDirection = direction;
    SetWindowFrame(g.activeWindow, 0);
    // One step more than there are windows, so the search can come back to its start: a lone open
    // window gets its double frame again.
    for (int step = 0; step <= g.windowCount; ++step) {
        if (direction > 0) g.activeWindow = g.activeWindow % 6 + 1;
        else g.activeWindow = g.activeWindow == 1 ? g.windowCount : g.activeWindow - 1;
        if (g.win(g.activeWindow).isOpen) {
            SetWindowFrame(g.activeWindow, 1);
            return;
        }
    }
}

void ActivateWindow(int n) {
    // Changes the records only; nothing appears until a redraw. Clearing the old style first also
    // makes it work when n is already active.
    g.win(g.activeWindow).frameStyle = 0;
    g.win(n).frameStyle = 1;
    g.activeWindow = n;
}

}  // namespace shell
