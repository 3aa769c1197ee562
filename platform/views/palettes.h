// The three application palettes (colour, black-and-white, monochrome) of 135 entries, and the
// palettes by which windows and dialogs map their colours onto them.
#pragma once
#include "views/view.h"

namespace views {

enum AppPalette { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };

const Palette& standardAppPalette(AppPalette which);

// Window palettes (8 entries) and dialog palettes (32 entries) by colour scheme.
enum WindowPalette { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };
enum DialogPalette { dpGrayDialog = 0, dpBlueDialog = 1, dpCyanDialog = 2 };
const Palette& windowPalette(WindowPalette which);
const Palette& dialogPalette(DialogPalette which);

}  // namespace views
