// The mask prompt and the Alt+M command: a new mask rebuilds the file list of window 5.
#include "commands.h"
#include "file_mask.h"
#include "tools.h"
#include "ui.h"
#include "windows.h"

namespace shell {

namespace {

// The title, the frame and the label of a prompt box at (20, 9)..(20, 12) of the work area.
void drawMaskBox() {
    SelectScreenArea(2);
    con().textBackground(15);
    con().textColor(0);
    con().gotoXY(20, 9);
    con().write("[           F  I  C  H  I  E  R  S           ]");
    con().textBackground(1);
    con().textColor(15);
    const std::string bar(44, '\xCD');
    con().gotoXY(20, 10);
    con().write("\xC9" + bar + "\xBB");
    con().gotoXY(20, 11);
    con().write("\xBAM a s q u e    : ?                          \xBA");
    con().gotoXY(20, 12);
    con().write("\xC8" + bar + "\xBC");
}

}  // namespace

void AskMask(std::string& mask, bool& failed) {
    failed = true;
    ShowStatusLine(7);
    drawMaskBox();
    mask.clear();
    con().gotoXY(39, 11);
    LineEdit edit{mask, 39, MaskChar};
    if (RunLineEditor(edit) == 13) failed = false;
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
            ShowError(9);
        } else {
            g.listDir = dir;
            g.currentFile.clear();
            LoadWindow(5, "Fichiers.Vlm", T("Fichiers"), false);
        }
    }
    ShowStatusLine(1);
    RedrawWorkArea();
}

}  // namespace shell
