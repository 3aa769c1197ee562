// Browsing a window: the bar, line and page moves, sideways scrolling, first, last and given line.
// The buffer slides by 50 lines when the bar or the page would leave the buffered stretch.
#include <cassert>

#include "windows/windows.h"

namespace shell {

namespace {

int32_t firstHeld(const ShellWindow& w) { return w.linesRead - w.lineCount; }

// The bar stands on slot topLine + barRow - 1; adding the lines before the buffer turns that slot
// into a file line number.
void syncLineNumber(ShellWindow& w) { w.lineNumber = firstHeld(w) + w.topLine + w.barRow - 1; }

// Moves the bar by one row within the page: old row on fond, new row on barre.
void moveBar(int n, int delta) {
    ShellWindow& w = g.win(n);
    int old = w.barRow;
    w.barRow += delta;
    DrawInteriorRow(n, old);
    DrawInteriorRow(n, w.barRow);
}

}  // namespace

void LineDown(int n) {
    ShellWindow& w = g.win(n);
    SelectScreenArea(kWorkArea);
    // topLine + barRow is the slot just below the bar. With topLine 81 and barRow 20 it is 101,
    // past a full buffer; the slide takes 50 off topLine, so the same line is then looked for in
    // slot 51.
    if (!w.atEnd && w.topLine + w.barRow > w.lineCount) ShiftTextForward(n);
    if (w.topLine + w.barRow <= w.lineCount) {
        if (w.barRow + 1 <= w.height()) {
            moveBar(n, +1);
        } else {
            w.topLine = LesserOf(w.topLine + 1, w.lineCount);
            DrawInterior(n);
        }
    }
    // linesRead is also the file number of the last held line, so the number stops there when the
    // bar can go no lower.
    if (w.lineNumber < w.linesRead) ++w.lineNumber;
    DrawLineNumber(n);
}

void LineUp(int n) {
    ShellWindow& w = g.win(n);
    SelectScreenArea(kWorkArea);
    if (w.topLine == 1 && w.barRow == 1) {
        if (w.linesRead > w.lineCount) ShiftTextBack(n);
        else w.topLine = 1;
    }
    // Tested again because a slide back has added 50 to topLine; the bar then leaves slot 51 for
    // slot 50 through the last branch. Only at the true start of the file do both values remain 1.
    if (w.topLine == 1 && w.barRow == 1) {
        // first line of the file: nothing moves
    } else if (w.barRow - 1 >= 1) {
        moveBar(n, -1);
    } else {
        w.topLine = GreaterOf(w.topLine - 1, 1);
        DrawInterior(n);
    }
    if (w.lineNumber > 1) --w.lineNumber;
    DrawLineNumber(n);
}

// With keepBar the caller's barRow and lineNumber are left as they are, which GoToLine relies on;
// otherwise the bar goes to the last filled row of the page.
void PageDown(int n, bool keepBar) {
    ShellWindow& w = g.win(n);
    SelectScreenArea(kWorkArea);
    int height = w.height();
    // Slides before advancing, so that the following page is held. With height 20 and topLine 70,
    // 100 < 110 slides topLine to 20, and the advance then makes it 40, the line that was in slot
    // 90.
    if (!w.atEnd && w.lineCount < w.topLine + 2 * height) ShiftTextForward(n);
    // When no held line lies a full page further, the page stays and only the bar can move, to the
    // last line.
    if (w.topLine + height <= w.lineCount) w.topLine += height;
    if (!keepBar) {
        w.barRow = LesserOf(w.lineCount - w.topLine + 1, height);
        syncLineNumber(w);
    }
    DrawInterior(n);
    DrawLineNumber(n);
}

void PageUp(int n) {
    ShellWindow& w = g.win(n);
    SelectScreenArea(kWorkArea);
    int height = w.height();
    if (height < w.topLine) {
        w.topLine -= height;
    } else if (w.linesRead > w.lineCount) {
        ShiftTextBack(n);
        // The slide has added 50 to topLine: from 5 it becomes 55, and a page of 20 rows then
        // starts at 35.
        w.topLine = height < w.topLine ? w.topLine - height : 1;
    } else {
        w.topLine = 1;
    }
    w.barRow = 1;
    w.lineNumber = GreaterOf(firstHeld(w) + w.topLine, 1);
    DrawInterior(n);
    DrawLineNumber(n);
}

void ScrollRight(int n) {
    ShellWindow& w = g.win(n);
    if (w.firstColumn >= 255) return;
    ++w.firstColumn;
    SelectScreenArea(kWorkArea);
    DrawInterior(n);
}

void ScrollLeft(int n) {
    ShellWindow& w = g.win(n);
    if (w.firstColumn <= 1) return;
    --w.firstColumn;
    SelectScreenArea(kWorkArea);
    DrawInterior(n);
}

void ColumnHome(int n) {
    ShellWindow& w = g.win(n);
    if (w.firstColumn == 1) return;
    w.firstColumn = 1;
    SelectScreenArea(kWorkArea);
    DrawInterior(n);
}

void GoToFirstLine(int n) {
    ShellWindow& w = g.win(n);
    ReloadTextFromStart(n);
    w.barRow = 1, w.topLine = 1, w.lineNumber = 1;
    // The reload leaves no lines before the buffer and topLine is 1, so PageUp stays on the first
    // page and serves to draw it.
    PageUp(n);
}

void GoToLastLine(int n) {
    ShellWindow& w = g.win(n);
    ReloadTextAtEnd(n);
    int height = w.height();
    // A window without interior rows would make the divisions by height below fail.
    if (height < 1) return;
    // Chosen so that PageDown cannot advance and only places the bar. With 87 held lines and
    // height 20, topLine is 80; 80 + 20 exceeds 87, so the bar goes to row 8, slot 87.
    w.topLine = GreaterOf(height * (w.lineCount / height), 1);
    w.barRow = w.lineCount % height;
    PageDown(n, false);
}

void GoToLine(int n, int32_t line) {
    ShellWindow& w = g.win(n);
    int height = w.height();
    w.lineNumber = line;
    int32_t index;
    // A line already in the buffer needs no file access; otherwise the buffer is refilled around
    // it, and the lines skipped give its slot.
    if (firstHeld(w) < line && line <= w.linesRead) {
        index = line - firstHeld(w);
    } else {
        int32_t skip = ReloadTextAround(n, GreaterOf(line, 1));
        index = line - skip;
    }
    if (height < 1) return;
    // Lines outside the file (the replay may ask for line 0) put the bar on the nearest held line.
    index = GreaterOf(LesserOf(index, GreaterOf(w.lineCount, 1)), 1);
    // topLine is set one page too early, even below 1, because PageDown adds the height. With
    // height 20, slot 45 gives topLine 21 and row 5, then 41, and 41 + 5 - 1 = 45. An exact
    // multiple such as 40 takes the bottom row instead: topLine 1, then 21, with row 20.
    int32_t q = index / height, r = index % height;
    if (r != 0) {
        w.topLine = height * (q - 1) + 1;
        w.barRow = r;
    } else {
        w.topLine = height * (q - 2) + 1;
        w.barRow = height;
    }
    PageDown(n, true);
}

// Checks the browsing invariants in debug builds; with NDEBUG defined the body is empty.
void AssertWindowSound([[maybe_unused]] int n) {
#ifndef NDEBUG
    const ShellWindow& w = g.win(n);
    assert(w.lineCount >= 0 && w.lineCount <= kTextSlots);
    assert(w.linesRead >= w.lineCount);
    assert(w.firstColumn >= 1 && w.firstColumn <= 255);
    for (int32_t k = 1; w.text && k <= kTextSlots; ++k) assert(w.line(k).size() <= kLineLength);
    // Page and bar positions are checked only when there is a line to stand on and a row to show
    // it; an empty text may leave barRow at 0.
    if (w.lineCount > 0 && w.height() >= 1) {
        assert(w.topLine >= 1 && w.topLine <= w.lineCount);
        assert(w.barRow >= 1 && w.barRow <= w.height());
        assert(w.topLine + w.barRow - 1 <= w.lineCount);
    }
#endif
}

// Returns false, with the window untouched, for a scan code that is not a browsing key; after a
// handled one the window's invariants are asserted.
bool BrowseKey(int n, int scan) {
    switch (scan) {
        case kScanHome: GoToFirstLine(n); break;
        case kScanUp: LineUp(n); break;
        case kScanPgUp: PageUp(n); break;
        case kScanLeft: ScrollLeft(n); break;
        case kScanRight: ScrollRight(n); break;
        case kScanEnd: GoToLastLine(n); break;
        case kScanDown: LineDown(n); break;
        case kScanPgDn: PageDown(n, false); break;
        case kScanCtrlHome: ColumnHome(n); break;
        default: return false;
    }
    AssertWindowSound(n);
    return true;
}

}  // namespace shell
