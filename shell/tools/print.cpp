// Alt+I and the menu's I: the window-number prompt and the printing of a file.
#include <cerrno>

#include "core/commands.h"
#include "core/text_forms.h"
#include "system/files.h"
#include "system/printer.h"
#include "tools/print.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr size_t kPrintLine = 255;

// Where the file to print is: where a window showing it found it (a delivered text may lie in
// the data directory), else the name itself, looked up ignoring case.
std::string PrintPath(const std::string& name) {
    for (const ShellWindow& w : g.windows)
        if (w.fileName == name && !w.path.empty()) return w.path;
    auto found = sys::findShownPath(sys::slashes(name));
    return found ? *found : name;
}
}  // namespace

void AskWindowNumber(std::string& name, bool& failed) {
    failed = true;
    DrawPromptTitle("[        I  M  P  R  E  S  S  I  O  N        ]");
    ShowStatusLine(kStatusWindowNumber);
    DrawPromptBox("Numéro de la fenêtre : ?                    "_cp);
    for (;;) {
        con().gotoXY(45, 11);
        uint8_t b = con().readByte();
        if (b == kKeyExtended) {   // an extended key: its scan code is not a choice
            con().readByte();
            continue;
        }
        if (b >= '1' && b <= '6') {
            con().write(static_cast<char>(b));
            name = g.win(b - '0').fileName;
        } else if (b == kKeyEnter) {
            failed = false;
            return;
        } else if (b == kKeyEsc) {
            return;
        }
    }
}

void PrintFile(const std::string& name) {
    sys::LineReader file;
    if (!file.open(PrintPath(name))) FailOnFile(name, errno);
    sys::Printer printer;
    bool ready = printer.open();
    std::string line;
    while (ready && file.readLine(line, kPrintLine)) ready = printer.write(line + "\r\n");
    if (file.failed()) FailOnFile(name, EIO);
    file.close();
    if (!printer.close()) ready = false;
    if (!ready) ShowError(kErrorPrinterNotReady);
}

void PrintCommand(bool fromMenu) {
    bool asked = fromMenu || g.noFile || g.currentFile.empty();
    if (asked) {
        AskWindowNumber(g.currentFile, g.noFile);
        if (g.noFile) return;
    }
    if (g.noFile || g.currentFile.empty()) return;
    // Enter without a digit keeps the name in hand, which may be one that the file-name prompt
    // found nowhere: reported as that prompt reports it, instead of a run-time error.
    if (asked && !sys::findShownPath(PrintPath(g.currentFile))) {
        g.noFile = true;
        ShowError(kErrorNoSuchFile);
        return;
    }
    // After a translation, window 1 shows it and Alt+I prints it; the algorithm stays current.
    bool translated = !asked && (g.lastCommand == 'P' || g.lastCommand == 'C');
    PrintFile(translated ? g.win(1).fileName : g.currentFile);
}

}  // namespace shell
