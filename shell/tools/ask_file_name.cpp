// The file-name prompt: a title bar of the command, a box with the line editor, Up and Down for
// the last accepted name and F3 for a choice from the file list.
#include "tools/ask_file_name.h"

#include <filesystem>

#include "system/files.h"
#include "tools/run_program.h"
#include "core/state.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr int kFieldColumn = 39;
constexpr int kFieldRow = 11;
constexpr int kChoiceWidth = 26;

std::string titleBar(char kind) {
    switch (kind) {
        case 'X': return "[          E  X  E  C  U  T  I  O  N         ]";
        case 'S': return "[        S  I  M  U  L  A  T  I  O  N        ]";
        case 'P': case 'C': return "[        T  R  A  D  U  C  T  I  O  N        ]";
        default: return "[       I  N  D  E  N  T  A  T  I  O  N      ]";
    }
}

// The list's directory in front of a chosen name: relative to the working directory when that is
// shorter, so that a title cut to 30 characters still shows the name ("" for the directory itself).
std::string choiceDirectory() {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec || g.listDir.empty()) return g.listDir;
    std::filesystem::path dir(g.listDir);
    if (!dir.has_filename()) dir = dir.parent_path();
    std::string rel = dir.lexically_relative(cwd).generic_string();
    if (rel.empty()) return g.listDir;
    if (rel == ".") return "";
    rel += "/";
    return rel.size() < g.listDir.size() ? rel : g.listDir;
}

void drawPromptBox() { DrawPromptBox("Nom du fichier : ?" + std::string(kChoiceWidth, ' ')); }

// The name under window 5's bar, behind the directory of the list, written into the field.
// A choice longer than the field shows its end, so that the box stays whole.
void showChoice(LineEdit& edit) {
    ShellWindow& w = g.win(5);
    int32_t k = w.topLine + w.barRow - 1;
    std::string line = (k >= 1 && k <= w.lineCount) ? w.line(k) : std::string();
    edit.text = choiceDirectory() + line;
    edit.pos = edit.text.size();
    std::string shown = edit.text.size() > kChoiceWidth ? edit.text.substr(edit.text.size() - kChoiceWidth)
                                                          : edit.text;
    con().textBackground(kBlue);
    con().textColor(kWhite);
    con().gotoXY(kFieldColumn, kFieldRow);
    con().write(std::string(kChoiceWidth, ' '));
    con().gotoXY(kFieldColumn, kFieldRow);
    con().write(shown);
    con().gotoXY(kFieldColumn + static_cast<int>(shown.size()), kFieldRow);
}

// F3: window 5 under the prompt box, browsed until Enter or Esc, which also ends the prompt.
uint8_t chooseFromList(LineEdit& edit) {
    ShellWindow& list = g.win(5);
    const int kept[4] = {list.x1, list.y1, list.x2, list.y2};
    g.win(g.activeWindow).frameStyle = 0;
    g.activeWindow = 5;
    list.x1 = 20, list.y1 = 13, list.x2 = 65, list.y2 = 22;
    list.frameStyle = 1;
    RedrawWorkArea();
    drawPromptBox();
    GoToFirstLine(5);
    showChoice(edit);
    uint8_t ch;
    for (;;) {
        ch = con().readByte();
        if (ch == kKeyEnter || ch == kKeyEsc) break;
        if (ch == kKeyExtended) {
            switch (con().readByte()) {
                case kScanPgDn: PageDown(5, false); break;
                case kScanPgUp: PageUp(5); break;
                case kScanDown: LineDown(5); break;
                case kScanUp: LineUp(5); break;
                case kScanHome: GoToFirstLine(5); break;
                case kScanEnd: GoToLastLine(5); break;
                default: break;
            }
        }
        showChoice(edit);
    }
    list.frameStyle = 0;
    list.x1 = kept[0], list.y1 = kept[1], list.x2 = kept[2], list.y2 = kept[3];
    return ch;
}

int promptKeys(LineEdit& edit, uint8_t ch, uint8_t scan, void*) {
    if (ch != kKeyExtended) return -1;
    if (scan == kScanUp || scan == kScanDown) {
        edit.text = g.lastName;
        edit.pos = edit.text.size();
        RewriteField(edit, 26);
        return 0;
    }
    if (scan == kScanF3) return chooseFromList(edit);
    return -1;
}
}  // namespace

void AskFileName(char kind, std::string& name, bool& failed) {
    failed = true;
    DrawPromptTitle(titleBar(kind));
    ShowStatusLine(kStatusFileName);
    drawPromptBox();
    name.clear();
    LineEdit edit{name, kFieldColumn, FileNameChar};
    con().gotoXY(kFieldColumn, kFieldRow);
    if (RunLineEditor(edit, promptKeys, nullptr) != kKeyEnter) return;
    g.lastName = name;
    failed = false;
    if (name.find('.') == std::string::npos) name += ".ALG";
    name = sys::slashes(name);   // a "\" typed by the user is a "/"
    if (!FindFileName(name)) {
        failed = true;
        ShowError(kErrorNoSuchFile);
    }
}

}  // namespace shell
