// Shell windows: screen areas, drawing, the active window, text buffers, scrolling.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/colours.h"
#include "core/keys.h"
#include "core/state.h"

namespace shell {

// The output areas of the screen.
enum ScreenArea {
    kBannerLine = 1,   // row 1
    kWorkArea = 2,     // rows 2 to 24, where the windows lie
    kStatusArea = 3,   // row 25
};
void SelectScreenArea(ScreenArea area);
// The whole screen as output area.
void SelectWholeScreen();

// Writes `text` from cell (x, y) of the work area in the current colours, for window `owner`
// (0: for none, a blank): the cells of the window on top are left alone when the owner is one of
// the six windows (the usage viewer goes over everything).
void WriteCells(int owner, int x, int y, std::string_view text);

// Stores geometry, frame style and colours in window n's record and draws it whole.
void DrawWindow(int n, int x1, int y1, int x2, int y2, int frameStyle, int contour, int fond, int texte,
                int barre);
void SetWindowFrame(int n, int frameStyle);
// Clears the work area and draws every open window, the active one last.
void RedrawWorkArea();
// F6 (+1) and Shift+F6 (-1).
void CycleActiveWindow(int direction);
// Makes window n the active one: the old active window drawn with frame 0, n with frame 1.
void ActivateWindow(int n);

// Drawing steps shared by the scrolling operations (work area selected by them).
void DrawInterior(int n);
void DrawLineNumber(int n);
// One interior row (1-based) of window n. The browsing operations show the bar whatever the
// frame (the trace replay moves the bar of an inactive window); a whole window drawn with
// DrawWindow shows it only with frame style 1.
void DrawInteriorRow(int n, int row, bool withBar = true);

// Text buffers.
void LoadWindow(int n, const std::string& fileName, const std::string& title, bool firstTime);
void FreeWindowText(int n);   // record 7, when the usage viewer closes
void ShiftTextForward(int n);
void ShiftTextBack(int n);
void ReloadTextFromStart(int n);
// Returns the number of lines skipped (the file line before slot 1).
int32_t ReloadTextAround(int n, int32_t line);
void ReloadTextAtEnd(int n);

// Debug builds check what every buffer and browsing operation leaves: the buffer's counters and
// lines within their limits and, in a window with lines and rows, the bar on a held line.
void AssertWindowSound(int n);

// Browsing, on window n.
void LineDown(int n);
void LineUp(int n);
void PageDown(int n, bool keepBar);
void PageUp(int n);
void ScrollRight(int n);
void ScrollLeft(int n);
void ColumnHome(int n);
void GoToFirstLine(int n);
void GoToLastLine(int n);
void GoToLine(int n, int32_t line);
// The browsing key of a scan code (Home, Up, PgUp, Left, Right, End, Down, PgDn, Ctrl+Home) on
// window n; false when the scan code is not one of them.
bool BrowseKey(int n, int scan);

}  // namespace shell
