// Moving, resizing and zooming the active window, drawn incrementally.
#pragma once

namespace shell {

// Paints the work-area rectangle (x1, y1)-(x2, y2) with what the other open windows show there
// when drawn inactive, in cycle order from the active window by cycleDirection (later ones on
// top); cells in no window are blank on black.
void RepaintUncovered(int x1, int y1, int x2, int y2);

// The operations of the move/resize mode, on the active window.
void MoveWindowRight();
void MoveWindowLeft();
void MoveWindowUp();
void MoveWindowDown();
void GrowWidth();
void ShrinkWidth();
void GrowHeight();
void ShrinkHeight();

}  // namespace shell
