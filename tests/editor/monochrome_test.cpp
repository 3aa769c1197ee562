// The editor without colours: each screen drawn with the monochrome palette, as a monochrome
// terminal shows it, keeps apart every two neighbouring cells that the colour palette shows apart
// on a colour terminal (menus and their highlight, hot letters, disabled items, a selection, the
// focused control of a dialog, the active window's frame).
#include <cstdio>
#include <sstream>

#include "tests/console/vt_model.h"
#include "tests/editor/support.h"
#include "views/group.h"
#include "views/palettes.h"

namespace {

// The screen after the scripts, with the colour palette (shadows left out: a monochrome screen
// has none) or the monochrome one.
console::CellBuffer screenAfter(bool colours, const std::vector<std::string>& scripts) {
    et::Editor e;
    e.app->setPaletteKind(colours ? views::apColor : views::apMonochrome);
    views::Group::showShadows = false;
    console::CellBuffer shown(0, 0);
    e.steps(scripts, [&](size_t i) {
        if (i + 1 == scripts.size()) shown = e.dev.screen();
    });
    views::Group::showShadows = true;
    return shown;
}

// The pairs lost (their glyphs and attributes in colour and without), then the screen.
std::string described(const std::vector<std::string>& lost, const console::CellBuffer& coloured,
                      const console::CellBuffer& plain) {
    std::ostringstream s;
    for (size_t i = 0; i < lost.size() && i < 16; ++i) {
        int x = 0, y = 0;
        char dir[8] = {};
        std::sscanf(lost[i].c_str(), "%d,%d %7s", &x, &y, dir);
        int x2 = x + (dir[0] == 'r'), y2 = y + (dir[0] == 'b');
        auto cell = [&](const console::CellBuffer& b, int cx, int cy) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%02X", b.at(cx, cy).attr);
            return cp437::toUtf8(std::string(1, static_cast<char>(b.at(cx, cy).ch))) + ":" + buf;
        };
        s << lost[i] << " (" << cell(coloured, x, y) << "/" << cell(coloured, x2, y2) << " -> " << cell(plain, x, y) << "/"
          << cell(plain, x2, y2) << "); ";
    }
    if (lost.size() > 16) s << "... (" << lost.size() << ")";
    s << "\n";
    for (int y = 0; y < plain.height(); ++y) s << cp437::toUtf8(plain.rowBytes(y)) << "\n";
    return s.str();
}

TEST(Monochrome, EachScreenKeepsWhatTheColoursTellApart) {
    struct Case {
        const char* what;
        std::vector<std::string> scripts;
    };
    const std::string text = "<Alt+F>nDEBUT<Enter>  ECRIRE(1) ;<Enter>FIN";
    const Case cases[] = {
        {"the desktop and an edit window", {text}},
        {"two windows, one active", {text, "<Alt+F>n", "<Alt+N>t"}},
        {"the File menu", {"<Alt+F>"}},
        {"the File menu, an item further down", {"<Alt+F><Down><Down>"}},
        {"the Edit menu with disabled items", {"<Alt+E>"}},
        {"the Edit menu over a text, an item further down", {text, "<Alt+E><Down><Down>"}},
        {"the Windows menu", {text, "<Alt+N>"}},
        {"the Options menu", {"<Alt+O>"}},
        {"a selection", {text, "<Up><Home><Shift+Right><Shift+Right><Shift+Right><Shift+Right>"}},
        {"a selection over lines", {text, "<Ctrl+Home><Shift+Down><Shift+Right><Shift+Right>"}},
        {"the find dialog", {text, "<Ctrl+Q>f"}},
        {"the find dialog, on its check boxes", {text, "<Ctrl+Q>f", "<Tab>"}},
        {"the find dialog, on its second check box", {text, "<Ctrl+Q>f", "<Tab><Down>"}},
        {"the find dialog, on its OK button", {text, "<Ctrl+Q>f", "<Tab><Tab>"}},
        {"the find dialog, on its Cancel button", {text, "<Ctrl+Q>f", "<Tab><Tab><Tab>"}},
        {"the replace dialog, on its second input line", {text, "<Ctrl+Q>a", "<Tab>"}},
        {"the open dialog", {"<F3>"}},
        {"the open dialog, on its list", {"<F3>", "<Tab>"}},
        {"the colours dialog", {"<Alt+O>c"}},
        {"the colours dialog, on its items", {"<Alt+O>c", "<Tab>"}},
        {"the mouse dialog", {"<Alt+O>s"}},
        {"the help menu", {"<Alt+A>"}},
        {"the about box", {"<Alt+Space>a"}},
        {"the ASCII chart", {"<Alt+Space>t"}},
        {"a question box", {text, "<Alt+F3>"}},
    };
    for (const Case& c : cases) {
        console::CellBuffer coloured = screenAfter(true, c.scripts), plain = screenAfter(false, c.scripts);
        std::vector<std::string> lost = vtmodel::lostDistinctions(coloured, plain);
        EXPECT_TRUE(lost.empty()) << c.what << ": " << described(lost, coloured, plain);
    }
}

}  // namespace
