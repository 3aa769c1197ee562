// The spine of the shell: start-up in its order, the key loop with its dispatch table, the quit
// confirmation and the exit.
#include "core/main_program.h"

#include <cerrno>

#include "core/commands.h"
#include "exchange/exchange.h"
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
    {exchange::kAlgorithmFile, "Algorithme", 1, 1, 60, 10, 7, 3, 15, 2, 0},
    {exchange::kDataFile, "Données", 61, 1, 79, 10, 8, 4, 15, 2, 0},
    {exchange::kResultsFile, "Résultats", 61, 11, 79, 23, 9, 5, 15, 2, 0},
    {exchange::kTraceFile, "Simulation", 1, 11, 60, 23, 10, 9, 15, 2, 0},
    {exchange::kFileListFile, "Fichiers", 61, 1, 79, 23, 14, 15, 1, 14, 0},
    {"EnvQ22.Txt", "VELMORANT II", 18, 5, 70, 20, 11, 4, 14, 0, 1},
};

void afterCommand(bool redraw) {
    if (redraw) RedrawWorkArea();
    ShowStatusLine(1);
}

// Dispatches the scan code of an extended key of the main screen.
void dispatchExtended(uint8_t scan) {
    int n = g.activeWindow;
    switch (scan) {
        case 18:
            EditCommand(false);
            WriteBanner();
            afterCommand(true);
            break;
        case 19: SearchCommand(); afterCommand(true); break;
        case 20:
            if (g.lastCommand == 'S') {
                TraceCommand(false);
                afterCommand(true);
            } else {
                ShowError(1);
                ShowStatusLine(1);
            }
            break;
        case 22: {
            int saved = g.activeWindow;
            UsageViewer();
            g.activeWindow = saved;
            afterCommand(true);
            break;
        }
        case 23: PrintCommand(false); afterCommand(true); break;
        case 24: OptionsDialog(); afterCommand(true); break;
        case 30: IndentCommand(false); afterCommand(true); break;
        case 31: SimulateCommand(false); afterCommand(true); break;
        case 45: ExecuteCommand(false); afterCommand(true); break;
        case 50: MaskCommand(); break;   // shows status line 1 and redraws itself
        case 59: HelpScreens(); afterCommand(true); break;
        case 61: ReopenPresentation(); break;
        case 63: ZoomWindow(); break;   // redraws the work area itself
        case 64: CycleActiveWindow(+1); break;
        case 65: ShowClock(); break;
        case 66: ColourMode(); ShowStatusLine(1); break;
        case 68:
            ShowStatusLine(6);
            OptionMenu();
            WriteBanner();
            RedrawWorkArea();
            ShowStatusLine(1);
            break;
        case 89: CycleActiveWindow(-1); break;
        case 98: MoveResizeMode(); ShowStatusLine(1); break;
        case 106: ClosePresentation(); break;
        default: BrowseKey(n, scan); break;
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
    ShowStatusLine(1);
    con().textBackground(0);
    con().clrScr();
    for (int n = 1; n <= 6; ++n) LoadWindow(n, kWindows[n - 1].file, T(kWindows[n - 1].title), true);
    for (int n = 1; n <= 6; ++n) g.win(n).isOpen = true;
    for (int n = 1; n <= 6; ++n) {
        const WindowSetup& s = kWindows[n - 1];
        g.win(n).lineNumber = 1;
        DrawWindow(n, s.x1, s.y1, s.x2, s.y2, s.frameStyle, s.contour, s.fond, s.texte, s.barre);
    }
    g.windowCount = 6;
    g.activeWindow = 6;
    g.quitRequested = false;
}

void QuitConfirmation() {
    SelectScreenArea(2);
    con().textBackground(1);
    con().textColor(15);
    const std::string bar(54, '\xCD'), blank(54, ' ');
    const std::string lines[] = {
        "\xC9" + bar + "\xBB",
        "\xBA" + blank + "\xBA",
        T("║  Voulez-vous réellement quitter VELMORANT ? ( O/N )  ║"),
        "\xBA" + blank + "\xBA",
        "\xC8" + bar + "\xBC",
    };
    for (int i = 0; i < 5; ++i) {
        con().gotoXY(15, 10 + i);
        con().write(lines[i]);
    }
    for (;;) {
        uint8_t b = con().readByte();
        if (b == 'O' || b == 'o') {
            g.quitRequested = true;
            return;
        }
        if (b == 'N' || b == 'n') {
            RedrawWorkArea();
            ShowStatusLine(1);
            return;
        }
    }
}

void KeyLoop() {
    while (!g.quitRequested) {
        uint8_t b = con().readByte();
        if (b == 12) {
            SearchNext();
            ShowStatusLine(1);
        } else if (b == 27) {
            QuitConfirmation();
        } else if (b == 0) {
            dispatchExtended(con().readByte());
        }
    }
}

void ExitShell() {
    if (!sys::removeFile(exchange::kAlgorithmFile)) FailOnFile(exchange::kAlgorithmFile, errno);
    SelectWholeScreen();
    ExitAnimation();
    con().textBackground(0);
    con().textColor(15);
    con().clrScr();
    con().flush();
}

int RunShell() {
    StartUp();
    KeyLoop();
    ExitShell();
    return 0;
}

}  // namespace shell
