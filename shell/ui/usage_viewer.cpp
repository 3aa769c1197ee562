// The usage viewer (Alt+U, menu U): "demo2.txt" in window 7 over the whole work area, browsed
// like any window and printed with Alt+I.
#include "core/commands.h"
#include "tools/print.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr int kViewer = 7;
constexpr const char* kUsageFile = "demo2.txt";
}  // namespace

void UsageViewer() {
    g.activeWindow = kViewer;   // the caller restores the window that was active
    LoadWindow(kViewer, kUsageFile, "Utilisation"_cp, true);
    g.win(kViewer).lineNumber = 1;
    if (Monochrome()) DrawWindow(kViewer, 1, 1, 79, 23, 1, kBlack, kBlack, kLightGrey, kBlack);
    else DrawWindow(kViewer, 1, 1, 79, 23, 1, kRed, kWhite, kBlue, kWhite);
    ShowStatusLine(kStatusUsage);
    for (;;) {
        uint8_t b = con().readByte();
        if (b == kKeyEsc) break;
        if (b != kKeyExtended) continue;
        uint8_t scan = con().readByte();
        if (scan == kScanAltCloseBracket) break;
        if (scan == kScanAltI) {
            PrintFile(kUsageFile);
            ShowStatusLine(kStatusUsage);   // after an error line, the viewer's own keys again
        } else {
            BrowseKey(kViewer, scan);
        }
    }
    FreeWindowText(kViewer);
}

}  // namespace shell
