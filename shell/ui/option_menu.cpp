// The F10 option menu: a box at the top left with one line per command, chosen by its letter.
#include "core/commands.h"
#include "core/state.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
struct MenuItem {
    char letter;
    const char* rest;
};
constexpr MenuItem kItems[] = {
    {'E', "   : Editer      \x11"}, {'A', "   : Arranger    \x11"}, {'X', "   : eX\x82" "cuter    \x11"},
    {'S', "   : Simuler     \x11"}, {'T', "   : Trace       \x11"}, {'I', "   : Imprimer    \x11"},
    {'M', "   : Masque      \x11"}, {'O', "   : Options     \x11"}, {'U', "   : Utilisation \x11"},
};

// The menu of the move/resize and colour modes is open during a trace replay too: there, a tool
// run or a new replay would rewrite the files and windows that the replay is using.
bool traceAllowed() { return g.lastCommand == 'S' && !g.replayRunning; }
bool toolLetter(char letter) { return letter == 'E' || letter == 'A' || letter == 'S' || letter == 'X' || letter == 'M'; }

void DrawOptionMenu() {
    con().window(1, 2, 23, traceAllowed() ? 12 : 11);
    con().textBackground(kCyan);
    con().textColor(kLightBlue);
    con().clrScr();
    con().write("\x10" + std::string(20, '\x1F') + "\x11");
    con().writeLn();
    for (const MenuItem& item : kItems) {
        if (item.letter == 'T' && !traceAllowed()) continue;
        con().textColor(kLightBlue);
        con().write("\x10  ");
        con().textColor(kBlue);
        con().write(item.letter);
        con().textColor(kLightBlue);
        con().write(item.rest);
        con().writeLn();
    }
    con().write("\x10" + std::string(20, '\x1E') + "\x11");
}

char upper(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch); }

// Runs the command of a letter; false when the letter means nothing here and the menu stays.
bool RunMenuLetter(char letter) {
    SelectScreenArea(kWorkArea);
    switch (letter) {
        case 'E': EditCommand(true); return true;
        case 'A': IndentCommand(true); return true;
        case 'S': SimulateCommand(true); return true;
        case 'X': ExecuteCommand(true); return true;
        case 'I': PrintCommand(true); return true;
        case 'M': MaskCommand(); ShowStatusLine(kStatusMain); return true;
        case 'O': OptionsDialog(); return true;
        case 'U': {
            int saved = g.activeWindow;
            UsageViewer();
            g.activeWindow = saved;
            return true;
        }
        default: return false;
    }
}
}  // namespace

void OptionMenu() {
    DrawOptionMenu();
    for (;;) {
        uint8_t ch = con().readByte();
        if (ch == kKeyEsc) break;
        // An extended key leaves the menu open: its scan code is not taken for a letter.
        if (ch == kKeyExtended) {
            con().readByte();
            continue;
        }
        char letter = upper(ch);
        if (g.replayRunning && toolLetter(letter)) continue;
        if (letter == 'T') {
            if (!traceAllowed()) continue;
            SelectScreenArea(kWorkArea);
            TraceCommand(true);
            break;
        }
        if (RunMenuLetter(letter)) break;
    }
    SelectScreenArea(kWorkArea);
}

}  // namespace shell
