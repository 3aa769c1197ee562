// Menu bar and boxes: Alt+letter, F10, arrows, hot letters, key shortcuts, disabled items, the
// mouse; the status line: definitions by help context, keys, hints.
#include <gtest/gtest.h>

#include "views/desktop.h"
#include "views/menu.h"
#include "views/statusline.h"
#include "tests/views/support.h"

using namespace views;

namespace {

// Runs each test on a fresh application over an 80 x 25 headless device: keys or mouse reports are
// queued first, the script runs until it is spent, then the commands gathered in got or the cells
// on the screen are compared. Help contexts join the two bars: the highlighted item's context
// picks the status definition by range and gives the hint shown after it. The enabled command set
// is static in View and outlives an application, so a test that disables a command must enable it
// again.
enum : uint16_t { cmOne = 2001, cmTwo = 2002, cmThree = 2003 };

class HintLine : public StatusLine {
public:
    using StatusLine::StatusLine;
    std::string hint(uint16_t ctx) override { return ctx == 11 ? "Un" : ctx == 12 ? "Deux" : ""; }
};

class MenuApp : public Application {
public:
    // initViews runs here because, during the base constructor, virtual calls would not reach the
    // makeMenuBar and makeStatusLine of this class.
    explicit MenuApp(console::Backend& b) : Application(b) { initViews(); }
    MenuBar* makeMenuBar(Rect r) override {
        r.b.y = 1;
        Menu file{{menuItem("~U~n", cmOne, 0x3C00, 11, "F2"), menuLine(), menuItem("~D~eux...", cmTwo, 0, 12)}};
        Menu other{{menuItem("~T~rois", cmThree, 0, 13)}};
        return new MenuBar(r, Menu{{subMenu("~F~ichier", 10, file), subMenu("~A~utre", 20, other)}});
    }
    StatusLine* makeStatusLine(Rect r) override {
        r.a.y = r.b.y - 1;
        auto* s = new HintLine(r);
        // With no menu open the context falls in 0 to 9 and Alt-X is shown; items 11 and 12 fall
        // in 10 to 20, where F1 stands alone.
        s->defs = {{0, 9, {{"~F1~ Aide", 0x3B00, 3000}, {"~Alt-X~ Sortir", 0x2D00, cmQuit}}},
                   {10, 20, {{"~F1~ Aide", 0x3B00, 3000}}}};
        return s;
    }
    void handleEvent(Event& e) override {
        // The base class goes first, so got receives just the commands that are still unhandled
        // after it.
        Application::handleEvent(e);
        if (e.what == evCommand) { got.push_back(e.message.command); clearEvent(e); }
    }
    std::vector<uint16_t> got;
};

struct MenuFixture {
    // The device is declared before the application, which refers to it, so it is built first and
    // destroyed last.
    console::HeadlessBackend dev{80, 25};
    MenuApp app{dev};
    void run(const std::string& keys) { dev.type(keys); app.runScript(); }
};

TEST(Menu, ChoosingItemsByKeys) {
    struct Case { std::string keys; std::vector<uint16_t> got; };
    const std::vector<Case> cases = {
        {"<Alt+F><Enter>", {cmOne}},
        {"<Alt+F><Down><Enter>", {cmTwo}},   // the separator is skipped
        {"<Alt+F>d", {cmTwo}},
        {"<F10><Right><Enter><Enter>", {cmThree}},
        {"<Alt+F><Left><Enter>", {cmThree}},
        {"<Alt+F><Esc><Esc>", {}},
        {"<F2>", {cmOne}},   // the item's key from anywhere
        {"<Alt+F><Down><F2>", {cmOne}},   // ... and while the menu is open
        {"<F10><F2>", {cmOne}},
    };
    for (const auto& c : cases) {
        MenuFixture f;
        f.run(c.keys);
        EXPECT_EQ(f.app.got, c.got) << c.keys;
        // No title may stay highlighted, even when F2 chose the item without opening a box.
        EXPECT_EQ(f.app.menuBar->current, -1) << c.keys;
    }
}

TEST(Menu, DisabledItemsAreGreyedAndCannotBeChosen) {
    MenuFixture f;
    View::disableCommand(cmOne);
    // Enter and F2 both fail on the disabled item and leave the box open, which is why two Esc
    // follow.
    f.run("<Alt+F><Enter><F2><Esc><Esc>");
    EXPECT_TRUE(f.app.got.empty());
    f.run("<Alt+F>");
    EXPECT_EQ(vt::cells(f.dev, 2, 1, 16), "│ Un        F2 │");
    // Column 4 is the "n" of "Un"; column 3 holds the hot letter.
    EXPECT_EQ(f.dev.screen().at(4, 2).attr, static_cast<uint8_t>(f.app.palette()[5]));   // selected disabled
    View::enableCommand(cmOne);
}

TEST(Menu, BoxLayoutAndHintsFollowTheHighlight) {
    MenuFixture f;
    // The checks run between steps, while the menu's own loop is still active; after the script
    // the box would be closed.
    vt::steps(f.app, f.dev, {"<Alt+F>", "<Down>", "<Esc>", "<Esc>"}, [&](size_t i) {
        switch (i) {
            case 0:
                EXPECT_EQ(vt::cells(f.dev, 0, 0, 20), "  Fichier  Autre    ");
                EXPECT_EQ(vt::cells(f.dev, 1, 1, 16), "┌──────────────┐");
                EXPECT_EQ(vt::cells(f.dev, 3, 1, 16), "├──────────────┤");
                EXPECT_EQ(vt::cells(f.dev, 4, 1, 16), "│ Deux...      │");
                EXPECT_EQ(vt::cells(f.dev, 24, 0, 16), " F1 Aide │ Un   ");
                break;
            case 1: EXPECT_EQ(vt::cells(f.dev, 24, 0, 16), " F1 Aide │ Deux "); break;
            case 2:   // one Esc closes the box and leaves the menu bar
            case 3: EXPECT_EQ(vt::cells(f.dev, 24, 0, 20), " F1 Aide  Alt-X Sort"); break;
        }
    });
}

TEST(Menu, MouseOpensAndChooses) {
    MenuFixture f;
    // Column 12 lies in "Autre", which spans columns 11 to 15 of the bar; row 2 of the second
    // click is the first row under the box's top border.
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 12, 0, 1, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 12, 0, 0, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 13, 2, 1, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 13, 2, 0, 1, 0}));
    f.app.runScript();
    EXPECT_EQ(f.app.got, (std::vector<uint16_t>{cmThree}));
}

TEST(StatusLine, KeysAndClicksGiveCommands) {
    MenuFixture f;
    f.run("<F1>");
    EXPECT_EQ(f.app.got, (std::vector<uint16_t>{3000}));
    // Column 3 is inside " F1 Aide". The list got is kept between runs, hence two entries after
    // the click.
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 3, 24, 1, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 3, 24, 0, 1, 0}));
    f.app.runScript();
    EXPECT_EQ(f.app.got, (std::vector<uint16_t>{3000, 3000}));
    f.run("<Alt+X>");
    EXPECT_EQ(f.app.endState, cmQuit);
}

}  // namespace

TEST(Menu, HomeAndEndInAnOpenBox) {
    MenuFixture f;
    // Step 0 needs no check: the box opens on its first item, so End has to move before Home can
    // be seen to return.
    vt::steps(f.app, f.dev, {"<Alt+F>", "<End>", "<Home>"}, [&](size_t i) {
        if (i == 1) {
            EXPECT_EQ(vt::cells(f.dev, 24, 0, 16), " F1 Aide │ Deux ") << "End: the last item";
        } else if (i == 2) {
            EXPECT_EQ(vt::cells(f.dev, 24, 0, 16), " F1 Aide │ Un   ") << "Home: the first item";
        }
    });
}
