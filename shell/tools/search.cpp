// Alt+R, Ctrl+L and the search prompt: the file of the active window is read on disk, line by
// line, and the window brought to the line that holds the text.
#include <cerrno>

#include "core/commands.h"
#include "core/text_forms.h"
#include "system/files.h"
#include "tools/search.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

constexpr size_t kSearchLine = 255;

bool SearchChar(uint8_t ch) { return ch != kKeyExtended && ch != kKeyBackspace && ch != kKeyEnter && ch != kKeyEsc; }

}  // namespace

void AskSearchText(std::string& text, bool& cancelled) {
    cancelled = true;
    ShowStatusLine(kStatusSearch);
    DrawPromptTitle("[             R e c h e r c h e r            ]");
    DrawPromptBox("Chaine à rechercher ?                           "_cp);
    text.clear();
    LineEdit edit{text, 42, SearchChar};
    if (RunLineEditor(edit) == kKeyEnter) cancelled = false;
}

void SearchNext(bool first, const std::string& text, int32_t& line, bool& found) {
    sys::LineReader& reader = *g.searchReader;
    if (first) {
        const ShellWindow& w = g.win(g.activeWindow);
        reader.close();
        g.searchFileName = w.fileName;
        // A UTF-8 text is searched in the form its window shows.
        g.searchUtf8 = w.blocks.form == BlockIndex::kUtf8;
        // The file where the window found it (a delivered text may lie in the data directory).
        const std::string& path = w.path.empty() ? w.fileName : w.path;
        if (!reader.open(path)) FailOnFile(w.fileName, errno);
    }
    found = false;
    if (!reader.isOpen()) return;
    std::string s;
    while (!found) {
        if (!reader.readLine(s, g.searchUtf8 ? 4 * kSearchLine : kSearchLine)) break;
        if (g.searchUtf8) {
            s = Utf8ToShown(s);
            if (s.size() > kSearchLine) s.resize(kSearchLine);
        }
        ++line;
        found = !text.empty() && s.find(text) != std::string::npos;
    }
    if (reader.failed()) FailOnFile(g.searchFileName, EIO);
}

void SearchCommand() {
    AskSearchText(g.searchText, g.searchCancelled);
    if (g.searchCancelled) return;
    g.searchWindow = g.activeWindow;
    g.searchLine = 0;
    bool found = false;
    SearchNext(true, g.searchText, g.searchLine, found);
    if (!found) ShowError(kErrorSearchFailed);
    GoToLine(g.activeWindow, g.searchLine);
}

void SearchNext() {
    if (g.searchWindow != g.activeWindow || g.searchText.empty()) {
        ShowError(kErrorSearchFirst);
        return;
    }
    int32_t kept = g.searchLine;
    bool found = false;
    SearchNext(false, g.searchText, g.searchLine, found);
    if (found) {
        GoToLine(g.activeWindow, g.searchLine);
    } else {
        ShowError(kErrorSearchFailed);
        GoToLine(g.activeWindow, kept);
        g.searchLine = kept;
    }
}

}  // namespace shell
