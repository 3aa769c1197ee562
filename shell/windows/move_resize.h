// Moving, resizing and zooming the active window, drawn incrementally.
#pragma once
#include "ui/ui.h"

namespace shell {

// Paints the work-area rectangle (x1, y1)-(x2, y2) with what the other open windows show there
// when drawn inactive, in cycle order from the active window by cycleDirection (later ones on
// top); cells in no window are blank on black.
void RepaintUncovered(int x1, int y1, int x2, int y2);

// F10 inside a mode: the menu with its status line, then the banner line and the work area
// painted over the menu box, and the mode's status line (context) again.
void OptionMenuInMode(StatusContext context);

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
