// F5 zoom, the Ctrl+F5 move/resize mode and the repaint of the strip a window uncovers.
#include "windows/move_resize.h"

#include <string>

#include "core/commands.h"
#include "ui/help_screens.h"
#include "core/main_program.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

constexpr char kDoubleH = '\xCD', kDoubleV = '\xBA';
constexpr char kDoubleUR = '\xBB', kDoubleLL = '\xC8', kDoubleLR = '\xBC';

ShellWindow& active() { return g.win(g.activeWindow); }

uint8_t attrOf(int foreground, int background) {
    return static_cast<uint8_t>((foreground & 0x0F) | (foreground > 15 ? 0x80 : 0) | ((background & 7) << 4));
}

// Writes one cell of the work area for window `owner` (see WriteCells).
void putCell(int owner, int x, int y, char ch, uint8_t attr) {
    con().setAttr(attr);
    WriteCells(owner, x, y, std::string_view(&ch, 1));
}

// Blanks cells that window `owner` leaves (0: that no window holds any more).
void blankCells(int owner, int x1, int y1, int x2, int y2) {
    SelectScreenArea(kWorkArea);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) putCell(owner, x, y, ' ', attrOf(15, 0));
}

// The character of window w's text shown at interior row i, interior column j, or a blank.
char textAt(const ShellWindow& w, int i, int j) {
    int32_t k = w.topLine + i - 1;
    if (k < 1 || k > w.lineCount || !w.text) return ' ';
    const std::string& line = w.line(k);
    int64_t pos = static_cast<int64_t>(w.firstColumn) + j - 2;   // 0-based
    return pos >= 0 && pos < static_cast<int64_t>(line.size()) ? line[static_cast<size_t>(pos)] : ' ';
}

// What drawing window n inactive puts in the cell (x, y) of its frame rectangle.
void inactiveCell(int n, int x, int y, char& ch, uint8_t& attr) {
    const ShellWindow& w = g.win(n);
    attr = attrOf(w.texte, w.contour);
    bool top = y == w.y1, bottom = y == w.y2, left = x == w.x1, right = x == w.x2;
    if (top || bottom) {
        if (left) ch = top ? '\xDA' : '\xC0';
        else if (right) ch = top ? '\xBF' : '\xD9';
        else ch = '\xC4';
        if (top && !left && !right) {
            std::string title = std::to_string(n) + " " +
                                w.title.substr(0, static_cast<size_t>(GreaterOf(LesserOf(w.x2 - w.x1 - 3, static_cast<int32_t>(w.title.size())), 0)));
            int at = x - (w.x1 + 1);
            if (at < static_cast<int>(title.size())) ch = title[static_cast<size_t>(at)];
        }
        return;
    }
    if (left || right) {
        ch = '\xB3';
        return;
    }
    ch = textAt(w, y - w.y1, x - w.x1);
    attr = attrOf(w.texte, w.fond);
}

// The next window of the repaint order from `from`, by the direction of the last F6/Shift+F6.
int nextInCycle(int from) {
    if (g.cycleDirection >= 0) return from % g.windowCount + 1;
    return from == 1 ? g.windowCount : from - 1;
}

// The double right border of row y of the active window at column x, on its contour.
char rightBorder(const ShellWindow& w, int y) {
    return y == w.y1 ? kDoubleUR : y == w.y2 ? kDoubleLR : kDoubleV;
}

void writeBottomBorder(const ShellWindow& w, int y) {
    SelectScreenArea(kWorkArea);
    con().textColor(w.texte);
    con().textBackground(w.contour);
    WriteCells(g.activeWindow, w.x1, y,
               kDoubleLL + std::string(static_cast<size_t>(GreaterOf(w.x2 - w.x1 - 1, 0)), kDoubleH) + kDoubleLR);
}

}  // namespace

void RepaintUncovered(int x1, int y1, int x2, int y2) {
    blankCells(0, x1, y1, x2, y2);
    int n = g.activeWindow, others = g.windowCount - 1;
    if (n > g.windowCount) {
        // The active window is none of the six (the replay's objects): all six, from the first
        // of the cycle's direction.
        n = g.cycleDirection >= 0 ? g.windowCount : 1;
        others = g.windowCount;
    }
    for (int step = 1; step <= others; ++step) {
        n = nextInCycle(n);
        const ShellWindow& w = g.win(n);
        if (!w.isOpen || n == g.activeWindow) continue;
        for (int y = GreaterOf(y1, w.y1); y <= LesserOf(y2, w.y2); ++y)
            for (int x = GreaterOf(x1, w.x1); x <= LesserOf(x2, w.x2); ++x) {
                char ch;
                uint8_t attr;
                inactiveCell(n, x, y, ch, attr);
                putCell(n, x, y, ch, attr);
            }
    }
}

void ZoomWindow() {
    ShellWindow& w = active();
    int ox1 = w.x1, oy1 = w.y1, ox2 = w.x2, oy2 = w.y2;
    w.x1 = w.altX1, w.y1 = w.altY1, w.x2 = w.altX2, w.y2 = w.altY2;
    int height = w.height();
    if (height < w.barRow) {
        w.lineNumber -= w.barRow - height;
        w.barRow = height;
    }
    w.altX1 = ox1, w.altY1 = oy1, w.altX2 = ox2, w.altY2 = oy2;
    RedrawWorkArea();
}

namespace {

// A move: the old edge blanked, the window drawn whole at its new place, the strip repainted.
void moveBy(int dx, int dy, int edgeX1, int edgeY1, int edgeX2, int edgeY2) {
    ShellWindow& w = active();
    blankCells(g.activeWindow, edgeX1, edgeY1, edgeX2, edgeY2);
    DrawWindow(g.activeWindow, w.x1 + dx, w.y1 + dy, w.x2 + dx, w.y2 + dy, w.frameStyle, w.contour, w.fond,
               w.texte, w.barre);
    RepaintUncovered(edgeX1, edgeY1, edgeX2, edgeY2);
}

}  // namespace

void MoveWindowRight() {
    ShellWindow& w = active();
    if (w.x2 <= 78) moveBy(1, 0, w.x1, w.y1, w.x1, w.y2);
}

void MoveWindowLeft() {
    ShellWindow& w = active();
    if (w.x1 >= 2) moveBy(-1, 0, w.x2, w.y1, w.x2, w.y2);
}

void MoveWindowUp() {
    ShellWindow& w = active();
    if (w.y1 >= 2) moveBy(0, -1, w.x1, w.y2, w.x2, w.y2);
}

void MoveWindowDown() {
    ShellWindow& w = active();
    if (w.y2 <= 22) moveBy(0, 1, w.x1, w.y1, w.x2, w.y1);
}

// The old right border column becomes interior; the new border is drawn one column further.
void GrowWidth() {
    ShellWindow& w = active();
    if (w.x2 > 78) return;
    SelectScreenArea(kWorkArea);
    const uint8_t frame = attrOf(w.texte, w.contour);
    putCell(g.activeWindow, w.x2, w.y1, kDoubleH, frame);
    putCell(g.activeWindow, w.x2 + 1, w.y1, kDoubleUR, frame);
    int column = w.x2 - w.x1;   // interior column of the old border
    for (int i = 1; i <= w.height(); ++i) {
        int32_t k = w.topLine + i - 1;
        bool bar = w.frameStyle == 1 && i == w.barRow && k >= 1 && k <= w.lineCount;
        putCell(g.activeWindow, w.x2, w.y1 + i, textAt(w, i, column), attrOf(w.texte, bar ? w.barre : w.fond));
        putCell(g.activeWindow, w.x2 + 1, w.y1 + i, kDoubleV, frame);
    }
    putCell(g.activeWindow, w.x2, w.y2, kDoubleH, frame);
    putCell(g.activeWindow, w.x2 + 1, w.y2, kDoubleLR, frame);
    size_t next = static_cast<size_t>(w.x2 - w.x1 - 2);   // 1-based number of the next title character
    if (next >= 1 && w.title.size() >= next) putCell(g.activeWindow, w.x2, w.y1, w.title[next - 1], frame);
    ++w.x2;
}

void ShrinkWidth() {
    ShellWindow& w = active();
    if (w.x2 - w.x1 <= 8) {
        MoveWindowLeft();
        return;
    }
    SelectScreenArea(kWorkArea);
    const uint8_t frame = attrOf(w.texte, w.contour);
    for (int y = w.y1; y <= w.y2; ++y) {
        putCell(g.activeWindow, w.x2 - 1, y, ' ', attrOf(15, 0));
        putCell(g.activeWindow, w.x2, y, ' ', attrOf(15, 0));
        putCell(g.activeWindow, w.x2 - 1, y, rightBorder(w, y), frame);
    }
    int old = w.x2--;
    RepaintUncovered(old, w.y1, old, w.y2);
}

// The old bottom row becomes an interior row showing the next line; the border moves down.
void GrowHeight() {
    ShellWindow& w = active();
    if (w.y2 > 22) return;
    SelectScreenArea(kWorkArea);
    const uint8_t frame = attrOf(w.texte, w.contour);
    int i = w.y2 - w.y1;   // the new interior row
    putCell(g.activeWindow, w.x1, w.y2, kDoubleV, frame);
    for (int j = 1; j <= w.width(); ++j) putCell(g.activeWindow, w.x1 + j, w.y2, textAt(w, i, j), attrOf(w.texte, w.fond));
    putCell(g.activeWindow, w.x2, w.y2, kDoubleV, frame);
    ++w.y2;
    writeBottomBorder(w, w.y2);
    if (w.frameStyle == 1) DrawLineNumber(g.activeWindow);
}

void ShrinkHeight() {
    ShellWindow& w = active();
    if (w.y2 - w.y1 <= 3) {
        MoveWindowUp();
        return;
    }
    blankCells(g.activeWindow, w.x1, w.y2, w.x2, w.y2);
    writeBottomBorder(w, w.y2 - 1);
    if (w.barRow == w.height()) {
        --w.barRow;
        --w.lineNumber;
        DrawInteriorRow(g.activeWindow, w.barRow);
    }
    int old = w.y2--;
    RepaintUncovered(w.x1, old, w.x2, old);
    if (w.frameStyle == 1) DrawLineNumber(g.activeWindow);
}

void OptionMenuInMode(StatusContext context) {
    ShowStatusLine(kStatusMenu);
    OptionMenu();
    WriteBanner();
    RedrawWorkArea();
    ShowStatusLine(context);
}

void MoveResizeMode() {
    ShowStatusLine(kStatusMoveResize);
    for (;;) {
        uint8_t b = con().readByte();
        if (b == kKeyEsc) return;
        if (b != kKeyExtended) continue;
        switch (con().readByte()) {
            case kScanUp: ShrinkHeight(); break;
            case kScanDown: GrowHeight(); break;
            case kScanLeft: ShrinkWidth(); break;
            case kScanRight: GrowWidth(); break;
            case kScanCtrlPgUp: MoveWindowUp(); break;
            case kScanCtrlPgDn: MoveWindowDown(); break;
            case kScanCtrlLeft: MoveWindowLeft(); break;
            case kScanCtrlRight: MoveWindowRight(); break;
            case kScanF5: ZoomWindow(); break;
            case kScanF6: CycleActiveWindow(+1); break;
            case kScanShiftF6: CycleActiveWindow(-1); break;
            case kScanF1:
                ShowHelp();
                ShowStatusLine(kStatusMoveResize);
                RedrawWorkArea();
                break;
            case kScanF3: ReopenPresentation(); break;
            case kScanAltF3: ClosePresentation(); break;
            case kScanF7: ShowClock(); break;
            case kScanF10: OptionMenuInMode(kStatusMoveResize); break;
            default: break;
        }
    }
}

}  // namespace shell
