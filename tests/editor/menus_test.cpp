// The editor's menus: each one opened with its items, the hints following the highlighted
// item, keys of the items, and the status line of each help context.
#include "tests/editor/support.h"

#include "app/commands.h"
#include "app/menus.h"

using namespace editor;

namespace {

// Types keys into a scripted editor and checks its menus: whole screens against stored ones, the
// bottom row against the hint of the highlighted item, and item fields read straight from the tree
// that editorMenu builds. The hint test takes its expected contexts from that same tree, so it
// follows a menu that gains or loses items, while the test of keys and texts uses fixed indexes
// that have to be moved by hand. Hints and item names are code page 437 bytes, which is why
// expected texts go through _cp or toUtf8 before a comparison.
struct MenuCase { std::string open; std::string golden; };

TEST(Menus, EachMenuOpensWithItsItems) {
    const std::vector<MenuCase> cases = {
        {"<F10><Enter>", "menu_system.txt"}, {"<Alt+Space>", "menu_system.txt"},   // "≡" with Alt+Space
        {"<Alt+F>", "menu_file.txt"},        {"<Alt+E>", "menu_edit.txt"},
        {"<Alt+R>", "menu_search.txt"},      {"<Alt+N>", "menu_windows.txt"}, {"<Alt+O>", "menu_options.txt"},
        {"<Alt+A>", "menu_help.txt"},
    };
    for (const auto& c : cases) {
        // The menu is still open when a case ends, so the next one needs its own editor to start
        // from a closed bar.
        et::Editor e;
        et::expectScreen(e.screenAfter(c.open), c.golden);
    }
}

TEST(Menus, HintsFollowTheHighlightedItem) {
    views::Menu menu = editorMenu();
    for (size_t m = 0; m < menu.items.size(); ++m) {
        const auto& sub = *menu.items[m].subMenu;
        std::vector<std::string> scripts = {"<F10>" + std::string(m, ' ')};
        scripts[0] = "<F10>";
        // F10 highlights the first bar item, so item m is m steps to the right: for m = 2 the
        // script is <F10><Right><Right>.
        for (size_t k = 0; k < m; ++k) scripts[0] += "<Right>";
        // scripts and ctx grow in step: once script i has run, the highlighted item must be the
        // one with help context ctx[i].
        std::vector<uint16_t> ctx = {menu.items[m].helpCtx};
        scripts.push_back("<Down>");   // opens the box on its first item
        ctx.push_back(sub.items[0].helpCtx);
        for (size_t i = 1; i < sub.items.size(); ++i) {
            // Down passes over separator lines. A script added for one would put every later
            // context one step behind the highlight.
            if (sub.items[i].isLine()) continue;
            scripts.push_back("<Down>");
            ctx.push_back(sub.items[i].helpCtx);
        }
        scripts.push_back("<Down>");   // round to the first item again
        ctx.push_back(sub.items[0].helpCtx);
        et::Editor e;
        e.steps(scripts, [&](size_t i) {
            std::string hint = hintFor(ctx[i]);
            // rowBytes gives raw code page bytes, as hintFor does, so the two compare without
            // conversion; \xB3 is the bar drawn before a hint.
            std::string status = e.dev.screen().rowBytes(24);
            if (hint.empty()) {
                EXPECT_EQ(status.find('\xB3'), std::string::npos) << m << " " << i;
            } else {
                EXPECT_NE(status.find("\xB3 " + hint), std::string::npos) << m << " " << i << " " << ctx[i];
            }
            // Contexts 1 to 123 show only "F1 Aide".
            if (ctx[i] != 0) {
                // " F1 Aide " fills nine cells and the tenth holds the bar, or a blank without a
                // hint. Context 0 is left out because its line goes on with more items.
                EXPECT_EQ(e.cells(24, 0, 10), " F1 Aide " + std::string(hint.empty() ? " " : "│"));
            }
        });
    }
}

TEST(Menus, StatusLineDefinitionsByContext) {
    struct Case { uint16_t ctx; std::string items; };
    const std::vector<Case> cases = {
        {0, " F1 Aide  F10 Menu  Alt-Q Quitter  Alt-F3 Fermer  F5 Zoom  F6 Prochain "},
        {3, " F1 Aide "},
        {123, " F1 Aide "},
        {124, ""},
        {0xFF22, ""},
        {0xFF23, " ↑↓→← Déplace  shift-↑↓→← Retaille  ◄─┘ Valide  Esc Annule "},
    };
    for (const auto& c : cases) {
        ContextStatusLine line(views::Rect(0, 0, 80, 1));
        line.shownCtx = c.ctx;
        std::string got;
        // A context with no definition and one whose definition has no items both leave got empty,
        // so the "" cases accept either.
        if (const views::StatusDef* d = line.currentDef())
            for (const auto& it : d->items) {
                std::string t;
                // Tildes only mark the hot part of a text and take no cell on screen.
                for (char ch : it.text) if (ch != '~') t.push_back(ch);
                got += " " + cp437::toUtf8(t) + " ";
            }
        EXPECT_EQ(got, c.items) << c.ctx;
    }
}

TEST(Menus, HintTableEdges) {
    EXPECT_EQ(hintFor(28), "Organiser les fenêtres en \"tuiles\" "_cp);
    EXPECT_EQ(hintFor(10), "Sauver le contenu de la fenêtre d'édition "_cp);
    for (uint16_t c : {0, 2, 42, 78, 101, 0xFF23}) EXPECT_EQ(hintFor(c), "") << c;
}

TEST(Menus, ItemKeysAndTexts) {
    views::Menu menu = editorMenu();
    ASSERT_EQ(menu.items.size(), 7u);
    EXPECT_EQ(menu.items[0].name, "~\xF0~");
    // Indexes into items count the separator lines too.
    const auto& edit = *menu.items[2].subMenu;
    EXPECT_EQ(edit.items[0].keyCode, kb::kAltBack);
    EXPECT_TRUE(edit.items[0].keyText.empty());
    EXPECT_EQ(edit.items[5].keyText, "Ctrl+Sel");
    EXPECT_EQ(edit.items[5].keyCode, kb::kCtrlDel);
    const auto& win = *menu.items[4].subMenu;
    EXPECT_EQ(win.items[6].name, "~P~récédente"_cp);
    EXPECT_EQ(win.items[6].keyCode, 0x5900);
}

TEST(Menus, DeviceKeyCodesReachTheEditorsItems) {
    // Each key as the device reports it gives the command of its Edit menu item.
    struct Catch : views::View {
        Catch() : View(views::Rect(0, 0, 1, 1)) { options |= views::ofPostProcess; }
        void handleEvent(views::Event& ev) override {
            // Clearing the event keeps the command from being carried out further on, so a key is
            // tested without its effect.
            if (ev.what == views::evCommand) { got.push_back(ev.message.command); clearEvent(ev); }
        }
        std::vector<uint16_t> got;
    };
    struct Case { std::string key; uint16_t command; };
    const std::vector<Case> cases = {
        {"<Ctrl+Ins>", cmCopy}, {"<Shift+Ins>", cmPaste}, {"<Shift+Del>", cmCut},
        {"<Ctrl+Del>", cmClear}, {"<Alt+Backspace>", cmUndo},
    };
    for (const auto& c : cases) {
        et::Editor e;
        // The set of enabled commands belongs to the View class, not to one editor. The last part
        // of this test relies on a new Editor starting with these disabled again.
        views::View::enableCommands({cmCut, cmCopy, cmPaste, cmUndo, cmClear});
        auto* catcher = new Catch;
        e.app->insert(catcher);
        e.steps({c.key}, [](size_t) {});
        EXPECT_EQ(catcher->got, (std::vector<uint16_t>{c.command})) << c.key;
    }
    // A disabled item's key gives nothing; plain Ins and Del stay themselves.
    et::Editor e;
    auto* catcher = new Catch;
    e.app->insert(catcher);
    e.dev.pushKey(0x0E00, console::kAlt);   // Alt+Backspace: undo, disabled
    e.steps({"<Ins><Del>"}, [](size_t) {});
    EXPECT_TRUE(catcher->got.empty());
}

}  // namespace
