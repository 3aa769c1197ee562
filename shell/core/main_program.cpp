// The spine of the shell: start-up in its order, the key loop with its dispatch table, the quit
// confirmation and the exit.
#include "core/main_program.h"

#include <cassert>
#include <cerrno>

#include "core/commands.h"
#include "exchange/exchange.h"
#include "core/keys.h"
#include "system/files.h"
#include "tools/tools.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

struct WindowSetup {
    const char* file;
    const char* title;
    int x1, y1, x2, y2, contour, fond, texte, barre, frameStyle;
};
constexpr WindowSetup kWindows[] = {
    {exchange::kAlgorithmFile, "Algorithme", 1, 1, 60, 10, kLightGrey, kCyan, kWhite, kGreen, 0},
    {exchange::kDataFile, "Données", 61, 1, 79, 10, kDarkGrey, kRed, kWhite, kGreen, 0},
    {exchange::kResultsFile, "Résultats", 61, 11, 79, 23, kLightBlue, kMagenta, kWhite, kGreen, 0},
    {exchange::kTraceFile, "Simulation", 1, 11, 60, 23, kLightGreen, kLightBlue, kWhite, kGreen, 0},
    {exchange::kFileListFile, "Fichiers", 61, 1, 79, 23, kYellow, kWhite, kBlue, kYellow, 0},
    {"EnvQ22.Txt", "VELMORANT II", 18, 5, 70, 20, kLightCyan, kRed, kYellow, kBlack, 1},
};

// The windows' colours on a monochrome screen: frames and text in normal video (the presentation's
// text bright, as its yellow stands out), the bar in reverse video.
struct MonochromeColours {
    int contour, fond, texte, barre;
};
constexpr MonochromeColours kMonochromeWindow{kBlack, kBlack, kLightGrey, kLightGrey};
constexpr MonochromeColours kMonochromePresentation{kBlack, kBlack, kWhite, kLightGrey};

// What the key loop redraws after a command of its table, in this order.
enum Redraw : unsigned {
    kRedrawNothing = 0,
    kRedrawBanner = 1,       // the banner line
    kRedrawWorkArea = 2,     // RedrawWorkArea
    kRedrawStatus = 4,       // status line of the main loop
};

struct KeyCommand {
    ScanCode scan;
    void (*run)();
    unsigned after;          // Redraw flags
};

// Alt+T replays only the trace of a simulation; anything else is refused on the error line.
void traceKey() {
    if (g.lastCommand == 'S') {
        TraceCommand(false);
        RedrawWorkArea();
    } else {
        ShowError(kErrorForbidden);
    }
}

// The usage viewer shows window 7 as the active window; the window active before comes back.
void usageKey() {
    int saved = g.activeWindow;
    UsageViewer();
    g.activeWindow = saved;
}

void menuKey() {
    ShowStatusLine(kStatusMenu);
    OptionMenu();
}

// The main screen's extended keys. Commands marked "inside" redraw what they change themselves.
constexpr KeyCommand kKeyTable[] = {
    {kScanAltE, [] { EditCommand(false); }, kRedrawBanner | kRedrawWorkArea | kRedrawStatus},
    {kScanAltR, SearchCommand, kRedrawWorkArea | kRedrawStatus},
    {kScanAltT, traceKey, kRedrawStatus},
    {kScanAltU, usageKey, kRedrawWorkArea | kRedrawStatus},
    {kScanAltI, [] { PrintCommand(false); }, kRedrawWorkArea | kRedrawStatus},
    {kScanAltO, OptionsDialog, kRedrawWorkArea | kRedrawStatus},
    {kScanAltA, [] { IndentCommand(false); }, kRedrawWorkArea | kRedrawStatus},
    {kScanAltS, [] { SimulateCommand(false); }, kRedrawWorkArea | kRedrawStatus},
    {kScanAltX, [] { ExecuteCommand(false); }, kRedrawWorkArea | kRedrawStatus},
    {kScanAltP, [] { TranslateCommand(true); }, kRedrawWorkArea | kRedrawStatus},
    {kScanAltC, [] { TranslateCommand(false); }, kRedrawWorkArea | kRedrawStatus},
    {kScanAltM, MaskCommand, kRedrawNothing},   // inside: status line, then the work area
    {kScanF1, HelpScreens, kRedrawWorkArea | kRedrawStatus},
    {kScanF3, ReopenPresentation, kRedrawNothing},   // inside
    {kScanF5, ZoomWindow, kRedrawNothing},           // inside
    {kScanF6, [] { CycleActiveWindow(+1); }, kRedrawNothing},
    {kScanF7, ShowClock, kRedrawNothing},            // inside
    {kScanF8, ColourMode, kRedrawStatus},
    {kScanF10, menuKey, kRedrawBanner | kRedrawWorkArea | kRedrawStatus},
    {kScanHome, [] { GoToFirstLine(g.activeWindow); }, kRedrawNothing},
    {kScanUp, [] { LineUp(g.activeWindow); }, kRedrawNothing},
    {kScanPgUp, [] { PageUp(g.activeWindow); }, kRedrawNothing},
    {kScanLeft, [] { ScrollLeft(g.activeWindow); }, kRedrawNothing},
    {kScanRight, [] { ScrollRight(g.activeWindow); }, kRedrawNothing},
    {kScanEnd, [] { GoToLastLine(g.activeWindow); }, kRedrawNothing},
    {kScanDown, [] { LineDown(g.activeWindow); }, kRedrawNothing},
    {kScanPgDn, [] { PageDown(g.activeWindow, false); }, kRedrawNothing},
    {kScanShiftF6, [] { CycleActiveWindow(-1); }, kRedrawNothing},
    {kScanCtrlF5, MoveResizeMode, kRedrawStatus},
    {kScanAltF3, ClosePresentation, kRedrawNothing},  // inside
    {kScanCtrlHome, [] { ColumnHome(g.activeWindow); }, kRedrawNothing},
};

// Runs the command of an extended key of the main screen; other scan codes are ignored.
void dispatchExtended(uint8_t scan) {
    for (const KeyCommand& k : kKeyTable) {
        if (k.scan != scan) continue;
        k.run();
        if (g.activeWindow >= 1 && g.activeWindow <= 6 && g.win(g.activeWindow).isOpen) AssertWindowSound(g.activeWindow);
        if (k.after & kRedrawBanner) WriteBanner();
        if (k.after & kRedrawWorkArea) RedrawWorkArea();
        if (k.after & kRedrawStatus) ShowStatusLine(kStatusMain);
        return;
    }
}

}  // namespace

void ClosePresentation() {
    if (!g.win(6).isOpen) return;
    g.win(6).isOpen = false;
    ActivateWindow(1);
    RedrawWorkArea();
}

void ReopenPresentation() {
    // The replay keeps windows 2, 3, 5 and 6 closed until it ends (its modes offer F3 too).
    if (g.win(6).isOpen || g.replayRunning) return;
    g.win(6).isOpen = true;
    ActivateWindow(6);
    RedrawWorkArea();
}

void StartUp() {
    g.options = ToolOptions{};
    g.searchText.clear();
    g.cycleDirection = 1;
    g.lastCommand = ' ';
    BuildFileList("*.alg", g.noFile, g.listDir);
    SelectWholeScreen();
    TitleScreen();
    WritePlaceholders();
    WriteBanner();
    ShowStatusLine(kStatusMain);
    con().textBackground(kBlack);
    con().clrScr();
    for (int n = 1; n <= 6; ++n) LoadWindow(n, kWindows[n - 1].file, cp437::fromUtf8(kWindows[n - 1].title), true);
    for (int n = 1; n <= 6; ++n) g.win(n).isOpen = true;
    for (int n = 1; n <= 6; ++n) {
        const WindowSetup& s = kWindows[n - 1];
        g.win(n).lineNumber = 1;
        if (Monochrome()) {
            const MonochromeColours& m = n == 6 ? kMonochromePresentation : kMonochromeWindow;
            DrawWindow(n, s.x1, s.y1, s.x2, s.y2, s.frameStyle, m.contour, m.fond, m.texte, m.barre);
        } else {
            DrawWindow(n, s.x1, s.y1, s.x2, s.y2, s.frameStyle, s.contour, s.fond, s.texte, s.barre);
        }
    }
    g.windowCount = 6;
    g.activeWindow = 6;
    g.quitRequested = false;
}

void QuitConfirmation() {
    SelectScreenArea(kWorkArea);
    con().textBackground(kBlue);
    con().textColor(kWhite);
    const std::string bar(54, '\xCD'), blank(54, ' ');
    const std::string lines[] = {
        "\xC9" + bar + "\xBB",
        "\xBA" + blank + "\xBA",
        "║  Voulez-vous réellement quitter VELMORANT ? ( O/N )  ║"_cp,
        "\xBA" + blank + "\xBA",
        "\xC8" + bar + "\xBC",
    };
    for (int i = 0; i < 5; ++i) {
        con().gotoXY(15, 10 + i);
        con().write(lines[i]);
    }
    for (;;) {
        uint8_t b = con().readByte();
        if (con().inputEnded()) return;   // as N
        if (b == 'O' || b == 'o') {
            g.quitRequested = true;
            return;
        }
        if (b == 'N' || b == 'n') {
            RedrawWorkArea();
            ShowStatusLine(kStatusMain);
            return;
        }
    }
}

void KeyLoop() {
    while (!g.quitRequested) {
        // What the main screen keeps between its keys.
        assert(g.windowCount == 6 && g.activeWindow >= 1 && g.activeWindow <= 6);
        assert(g.win(g.activeWindow).isOpen || !g.win(1).isOpen);
        assert(g.searchText.size() <= 25);
        uint8_t b = con().readByte();
        if (con().inputEnded()) return;
        if (b == kKeyCtrlL) {
            SearchNext();
            ShowStatusLine(kStatusMain);
        } else if (b == kKeyEsc) {
            QuitConfirmation();
        } else if (b == kKeyExtended) {
            dispatchExtended(con().readByte());
        }
    }
}

void ExitShell() {
    if (!sys::removeFile(exchange::kAlgorithmFile)) FailOnFile(exchange::kAlgorithmFile, errno);
    SelectWholeScreen();
    ExitAnimation();
    con().textBackground(kBlack);
    con().textColor(kWhite);
    con().clrScr();
    con().flush();
}

int RunShell() {
    StartUp();
    KeyLoop();
    // A run whose input ended (a headless device's spent script) stops where it stands: the
    // exit, which removes the exchange file, belongs to the user's quit.
    if (!con().inputEnded()) ExitShell();
    return 0;
}

}  // namespace shell
