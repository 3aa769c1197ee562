// The mask prompt and the Alt+M command: a new mask rebuilds the file list of window 5.
#include "core/commands.h"
#include "exchange/exchange.h"
#include "tools/mask.h"
#include "tools/tools.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

void AskMask(std::string& mask, bool& failed) {
    failed = true;
    ShowStatusLine(kStatusMask);
    DrawPromptTitle("[           F  I  C  H  I  E  R  S           ]");
    DrawPromptBox("M a s q u e    : ?                          ");
    mask.clear();
    con().gotoXY(39, 11);
    LineEdit edit{mask, 39, MaskChar};
    if (RunLineEditor(edit) == kKeyEnter) failed = false;
}

void MaskCommand() {
    AskMask(g.maskText, g.maskFailed);
    if (!g.maskFailed) {
        bool nothing = false;
        std::string dir;
        // A mask that matches nothing keeps the old list in "Fichiers.Vlm": window 5 refills
        // from that file, and F3 in the file-name prompt offers it.
        BuildFileList(g.maskText, nothing, dir, true);
        if (nothing) {
            g.maskFailed = true;
            ShowError(kErrorNoFileMatched);
        } else {
            g.listDir = dir;
            g.currentFile.clear();
            LoadWindow(5, exchange::kFileListFile, "Fichiers"_cp, false);
        }
    }
    ShowStatusLine(kStatusMain);
    RedrawWorkArea();
}

}  // namespace shell
