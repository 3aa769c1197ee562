// F8: the colour mode of the active window. A letter picks one of its four colours, Up and Down
// step it (wrapping at a byte) and the window is redrawn at once. A key that ends the editing of
// one colour is handed back to the mode's dispatcher, which carries it out.
#include <cctype>
#include <optional>

#include "core/commands.h"
#include "ui/help_screens.h"
#include "core/main_program.h"
#include "windows/move_resize.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

bool isColourLetter(uint8_t code) {
    int up = std::toupper(code);
    return up == 'C' || up == 'F' || up == 'T' || up == 'B';
}

int& colourOf(ShellWindow& w, int letter) {
    switch (letter) {
        case 'C': return w.contour;
        case 'F': return w.fond;
        case 'T': return w.texte;
        default: return w.barre;
    }
}

// Codes that end an editing, plain or extended alike: Esc, F6, Shift+F6, F1, F10.
bool endsEditing(uint8_t code, int letter) {
    int up = std::toupper(code);
    if (isColourLetter(code) && up != letter) return true;
    return code == kKeyEsc || code == kScanF6 || code == kScanShiftF6 || code == kScanF1 || code == kScanF10;
}

void stepColour(int letter, int delta) {
    ShellWindow& w = g.win(g.activeWindow);
    int& c = colourOf(w, letter);
    c = (c + delta) & 0xFF;
    SetWindowFrame(g.activeWindow, w.frameStyle);
}

// Keys that act the same in the editing and in the dispatcher.
bool windowSixOrClock(uint8_t scan) {
    switch (scan) {
        case kScanF3: ReopenPresentation(); return true;
        case kScanAltF3: ClosePresentation(); return true;
        case kScanF7: ShowClock(); return true;
        default: return false;
    }
}

// Edits one colour until a key that ends the editing; returns that key's code.
uint8_t EditColour(int letter) {
    for (;;) {
        uint8_t code = con().readByte();
        if (code == 0) {
            code = con().readByte();
            if (code == kScanUp) {
                stepColour(letter, +1);
                continue;
            }
            if (code == kScanDown) {
                stepColour(letter, -1);
                continue;
            }
            if (windowSixOrClock(code)) continue;
        }
        if (endsEditing(code, letter)) return code;
    }
}

// The keys of the dispatcher that arrive as scan codes (or are handed over as such).
bool modeKey(uint8_t scan) {
    switch (scan) {
        case kScanF6: CycleActiveWindow(+1); return true;
        case kScanShiftF6: CycleActiveWindow(-1); return true;
        case kScanF1:
            ShowHelp();
            ShowStatusLine(kStatusColours);
            RedrawWorkArea();
            return true;
        case kScanF10: OptionMenuInMode(kStatusColours); return true;
        default: return windowSixOrClock(scan);
    }
}

}  // namespace

void ColourMode() {
    ShowStatusLine(kStatusColours);
    std::optional<uint8_t> handed;
    for (;;) {
        uint8_t code;
        bool extended;
        if (handed) {
            code = *handed;
            handed.reset();
            extended = true;
        } else {
            code = con().readByte();
            extended = code == 0;
            if (extended) code = con().readByte();
        }
        if (extended && modeKey(code)) continue;
        if (code == kKeyEsc) return;
        if (isColourLetter(code)) handed = EditColour(std::toupper(code));
    }
}

}  // namespace shell
