// Redrawing is batched: each present sends only the cells that changed. A counting device
// measures the changed cells of typical steps; the figures are in platform/views/BENCHMARKS.md.
#include <gtest/gtest.h>

#include <cstdio>

#include "views/desktop.h"
#include "views/dialog.h"
#include "views/inputline.h"
#include "views/menu.h"
#include "views/statusline.h"
#include "tests/views/support.h"
#include "views/window.h"

using namespace views;

namespace {

class CountingDevice : public console::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void present(const console::CellBuffer& cells, const console::CursorState& cursor) override {
        const auto& old = screen();
        for (int y = 0; y < cells.height(); ++y)
            for (int x = 0; x < cells.width(); ++x)
                if (!(old.at(x, y) == cells.at(x, y))) ++changed;
        HeadlessBackend::present(cells, cursor);
    }
    int changed = 0;
};

class SmallApp : public Application {
public:
    explicit SmallApp(console::Backend& b) : Application(b) { initViews(); }
    MenuBar* makeMenuBar(Rect r) override {
        r.b.y = 1;
        Menu m{{menuItem("~U~n", 2001, 0, 0), menuItem("~D~eux", 2002, 0, 0), menuItem("~T~rois", 2003, 0, 0)}};
        return new MenuBar(r, Menu{{subMenu("~F~ichier", 0, m)}});
    }
    StatusLine* makeStatusLine(Rect r) override {
        r.a.y = r.b.y - 1;
        auto* s = new StatusLine(r);
        s->defs = {{0, 0xFFFF, {{"~Ctrl-F5~ Bouger", console::keys::ctrlF(5), cmResize}}}};
        return s;
    }
};

TEST(RedrawCount, OnlyChangedCellsAreSent) {
    CountingDevice dev(80, 25);
    SmallApp app(dev);
    auto* w = new Window(Rect(10, 3, 50, 15), "Fenêtre", 1);
    app.desktop->insert(w);
    std::vector<int> changed;
    dev.changed = 0;
    vt::steps(app, dev, {"", "<Alt+F>", "<Esc><Esc>", "<Ctrl+F5><Right><Enter>", ""}, [&](size_t) {
        changed.push_back(dev.changed);
        dev.changed = 0;
    });
    ASSERT_EQ(changed.size(), 5u);
    int open = changed[1], close = changed[2], move = changed[3], idle = changed[4];
    std::printf("first screen %d, open menu %d, close menu %d, move window one cell %d, idle %d\n",
                changed[0], open, close, move, idle);
    EXPECT_EQ(w->getBounds(), Rect(11, 3, 51, 15));
    // The box (16 x 5) with its shadow and the highlighted bar item change; nothing else.
    EXPECT_GT(open, 0);
    EXPECT_LT(open, 16 * 5 + 2 * 5 + 16 + 10);
    EXPECT_EQ(close, open);
    // Ctrl+F5, one cell to the right and Enter: the frame goes single and double again, and
    // the edges and the shadow move; less than the window's area.
    EXPECT_LT(move, 40 * 12);
    EXPECT_EQ(idle, 0);
}

TEST(RedrawCount, TypingInAnInputLineChangesOnlyItsCells) {
    CountingDevice dev(80, 25);
    SmallApp app(dev);
    auto* d = new Dialog(Rect(10, 3, 50, 12), "Saisie");
    auto* in = new InputLine(Rect(2, 2, 30, 3), 40);
    d->insert(in);
    app.desktop->insert(d);
    std::vector<int> changed;
    vt::steps(app, dev, {"", "a", "b", "<Backspace>"}, [&](size_t) {
        changed.push_back(dev.changed);
        dev.changed = 0;
    });
    std::printf("input line: type a %d, type b %d, backspace %d\n", changed[1], changed[2], changed[3]);
    EXPECT_EQ(in->data, "a");
    EXPECT_EQ(changed[1], 1);
    EXPECT_EQ(changed[2], 1);
    EXPECT_EQ(changed[3], 1);
}

}  // namespace
