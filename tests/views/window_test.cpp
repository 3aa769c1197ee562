// Windows: frame look, zoom, keyboard and mouse move/resize, size limits, close icon,
// next/previous, tile and cascade, and the desktop following a screen resize.
#include <gtest/gtest.h>

#include "views/desktop.h"
#include "views/statusline.h"
#include "tests/views/support.h"
#include "views/window.h"

using namespace views;

namespace {

// Checks window frames, zooming, moving, resizing and closing, then how the desktop orders,
// arranges and resizes its windows, down to the notice for a small terminal. The mouse helpers and
// putEvent only queue input, which runScript handles; flush draws the screen when a test reads
// cells without running a script. Mouse positions and cells are in screen coordinates, but window
// bounds are relative to the desktop, which starts one row lower. A window whose top is 3
// therefore has its title on screen row 4.
void click(console::HeadlessBackend& dev, int x, int y) {
    dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, x, y, 1, 1, 0}));
    dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x, y, 0, 1, 0}));
}

// The pointer jumps to its end in a single move, and the release comes at the same cell, so the
// distance dragged is simply the end less the start.
void drag(console::HeadlessBackend& dev, int x0, int y0, int x1, int y1) {
    dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, x0, y0, 1, 1, 0}));
    dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Move, x1, y1, 1, 0, 0}));
    dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x1, y1, 0, 1, 0}));
}

// The base is built first, so the desktop exists when the window is inserted. The window is 30 x
// 10, and the tests below count from its bounds.
struct WinFixture : vt::AppFixture {
    Window* w = new Window(Rect(10, 3, 40, 13), "Titre", 2);
    WinFixture() { app.desktop->insert(w); }
};

TEST(Window, FrameShowsTitleIconsAndNumber) {
    WinFixture f;
    f.app.flush();
    EXPECT_EQ(vt::cells(f.dev, 4, 10, 30), "╔═[■]══════ Titre ════2══[↑]═╗");
    EXPECT_EQ(vt::cells(f.dev, 13, 10, 30), "╚═══════════════════════════─┘");
    auto* back = new Window(Rect(0, 0, 20, 8), "Autre", 0);
    // Inserting it behind leaves the first window active, so one test sees both looks of the
    // frame.
    f.app.desktop->insertBefore(back, f.w);   // behind, inactive: single frame, no icons
    f.app.flush();
    EXPECT_EQ(vt::cells(f.dev, 1, 0, 20), "┌───── Autre ──────┐");
}

TEST(Window, ZoomFillsTheDesktopAndComesBack) {
    WinFixture f;
    f.app.putEvent(Event::command(cmZoom));
    f.app.runScript();
    // The desktop has 23 of the 25 rows: the first row and the status line are outside it.
    EXPECT_EQ(f.w->getBounds(), Rect(0, 0, 80, 23));
    f.app.putEvent(Event::command(cmZoom));
    f.app.runScript();
    EXPECT_EQ(f.w->getBounds(), Rect(10, 3, 40, 13));
}

TEST(Window, KeyboardMoveAndResizeKeepsOrPutsBack) {
    struct Case { std::string keys; Rect result; };
    // Arrows move the window, Shift with arrows moves its bottom-right corner, Enter keeps the
    // result and Esc restores the starting bounds. In the last case 15 steps would leave 30 - 15 =
    // 15 columns, so the width is held at 16 and the right edge at 10 + 16 = 26.
    const std::vector<Case> cases = {
        {"<Right><Right><Down><Enter>", Rect(12, 4, 42, 14)},
        {"<Shift+Right><Shift+Down><Shift+Down><Enter>", Rect(10, 3, 41, 15)},
        {"<Right><Shift+Left><Esc>", Rect(10, 3, 40, 13)},
        {"<Up><Up><Up><Up><Up><Enter>", Rect(10, 0, 40, 10)},   // stops at the top
        {"<Shift+Left><Shift+Left><Shift+Left><Shift+Left><Shift+Left><Shift+Left>"
         "<Shift+Left><Shift+Left><Shift+Left><Shift+Left><Shift+Left><Shift+Left>"
         "<Shift+Left><Shift+Left><Shift+Left><Enter>", Rect(10, 3, 26, 13)},   // minimum width 16
    };
    for (const auto& c : cases) {
        WinFixture f;
        // The command must be queued before the keys, because it starts the mode that reads them.
        // Each case has a fresh window, as the results count from the initial bounds.
        f.app.putEvent(Event::command(cmResize));
        f.run(c.keys);
        EXPECT_EQ(f.w->getBounds(), c.result) << c.keys;
        EXPECT_FALSE(f.w->state & sfDragging);
    }
}

TEST(Window, MouseDragsByTheTitleAndResizesByTheCorner) {
    WinFixture f;
    drag(f.dev, 20, 4, 25, 6);   // the title row is screen row 4
    f.app.runScript();
    EXPECT_EQ(f.w->getBounds(), Rect(15, 5, 45, 15));
    // Right and bottom bounds are exclusive: the corner is at column 45 - 1 = 44 and desktop row
    // 14, which is screen row 15.
    drag(f.dev, 44, 15, 49, 17);   // the bottom-right corner
    f.app.runScript();
    EXPECT_EQ(f.w->getBounds(), Rect(15, 5, 50, 17));
}

TEST(Window, DoubleClickOnTitleZoomsAndCloseIconCloses) {
    WinFixture f;
    click(f.dev, 25, 4);
    click(f.dev, 25, 4);
    f.app.runScript();
    EXPECT_EQ(f.w->getBounds(), Rect(0, 0, 80, 23));
    // The zoomed window starts at column 0 of screen row 1, and the close mark is the fourth cell
    // of its frame.
    click(f.dev, 3, 1);
    f.app.runScript();
    EXPECT_EQ(f.app.desktop->windows(false).size(), 0u);
}

TEST(Window, SlowSecondClickIsNoDoubleClick) {
    WinFixture f;
    click(f.dev, 25, 4);
    // The first click is handled before the sleep, so that the pause falls between the two.
    f.app.runScript();
    f.dev.sleepMs(1000);   // 18 ticks, more than the delay of 8
    click(f.dev, 25, 4);
    f.app.runScript();
    EXPECT_EQ(f.w->getBounds(), Rect(10, 3, 40, 13));
}

TEST(Desktop, NextAndPrevRotateTheWindows) {
    vt::AppFixture f;
    std::vector<Window*> w;
    for (int i = 0; i < 3; ++i) {
        w.push_back(new Window(Rect(i, i, 30 + i, 10 + i), std::string(1, static_cast<char>('A' + i)), 0));
        f.app.desktop->insert(w.back());
    }
    EXPECT_EQ(f.app.desktop->current(), w[2]);
    // The last window inserted is in front; next goes to the one behind it, and prev comes back
    // the other way.
    f.app.desktop->nextWindow();
    EXPECT_EQ(f.app.desktop->current(), w[1]);
    f.app.desktop->nextWindow();
    EXPECT_EQ(f.app.desktop->current(), w[0]);
    f.app.desktop->prevWindow();
    EXPECT_EQ(f.app.desktop->current(), w[1]);
    EXPECT_TRUE(w[1]->state & sfActive);
    EXPECT_FALSE(w[0]->state & sfActive);
}

TEST(Desktop, TileAndCascadeArrangeVisibleTileableWindows) {
    vt::AppFixture f;
    std::vector<Window*> w;
    for (int i = 0; i < 3; ++i) {
        w.push_back(new Window(Rect(5, 5, 30, 15), "W", 0));
        w.back()->options |= ofTileable;
        f.app.desktop->insert(w.back());
    }
    auto* other = new Window(Rect(1, 1, 20, 8), "N", 0);   // not tileable: left alone
    f.app.desktop->insertBefore(other, w[0]);
    // Tiling starts with the front window, w[2]. Three windows make a row of two and a full-width
    // row of one; the 23 lines split into 11 and 12.
    f.app.desktop->tile(f.app.desktop->getExtent());
    EXPECT_EQ(w[2]->getBounds(), Rect(0, 0, 40, 11));
    EXPECT_EQ(w[1]->getBounds(), Rect(40, 0, 80, 11));
    EXPECT_EQ(w[0]->getBounds(), Rect(0, 11, 80, 23));
    EXPECT_EQ(other->getBounds(), Rect(1, 1, 20, 8));
    // Cascading goes from back to front instead, each window one cell further in, with the
    // bottom-right corner shared so that every title stays visible.
    f.app.desktop->cascade(f.app.desktop->getExtent());
    EXPECT_EQ(w[0]->getBounds(), Rect(0, 0, 80, 23));
    EXPECT_EQ(w[1]->getBounds(), Rect(1, 1, 80, 23));
    EXPECT_EQ(w[2]->getBounds(), Rect(2, 2, 80, 23));
}

TEST(Desktop, CascadeOfMoreWindowsThanFitStacksTheRestInTheCorner) {
    // 24 windows one cell apart would put the front one on row 23 of a 23-row desktop, out of
    // sight: the front ones are cascaded as far as 17 cells, those behind them stay at 0.
    for (int n : {18, 24}) {
        vt::AppFixture f;
        std::vector<Window*> w;
        for (int i = 0; i < n; ++i) {
            w.push_back(new Window(Rect(5, 5, 30, 15), "W", 0));
            w.back()->options |= ofTileable;
            f.app.desktop->insert(w.back());
        }
        f.app.desktop->cascade(f.app.desktop->getExtent());
        EXPECT_EQ(w.back()->getBounds(), Rect(17, 17, 80, 23)) << n;
        EXPECT_EQ(w[static_cast<size_t>(n) - 2]->getBounds(), Rect(16, 16, 80, 23)) << n;
        // The first window of the 18 that step: w[0] when n is 18, w[6] when n is 24. In the
        // second case w[0] to w[5] lie behind it at the same place.
        EXPECT_EQ(w[static_cast<size_t>(n) - 18]->getBounds(), Rect(0, 0, 80, 23)) << n;
        EXPECT_EQ(w.front()->getBounds(), Rect(0, 0, 80, 23)) << n;
    }
}

TEST(Desktop, FollowsAScreenResize) {
    vt::AppFixture f;
    f.dev.resizeDevice(100, 30);
    f.app.runScript();
    // The desktop takes the new size less its first row and the status line, which moves to the
    // new last row, 29.
    EXPECT_EQ(f.app.desktop->getBounds(), Rect(0, 1, 100, 29));
    EXPECT_EQ(f.app.statusLine->getBounds(), Rect(0, 29, 100, 30));
    f.app.flush();
    EXPECT_EQ(vt::cells(f.dev, 28, 95), "░░░░░");
}

}  // namespace

namespace {

TEST(Desktop, TooSmallATerminalShowsANoticeUntilResized) {
    vt::AppFixture f;
    f.dev.resizeDevice(60, 20);
    f.dev.type("<Alt+X>");   // ignored while too small
    f.app.runScript();
    EXPECT_EQ(vt::cells(f.dev, 9, 0, 60).find("Agrandissez le terminal"), 18u);
    EXPECT_NE(vt::cells(f.dev, 10, 0, 60).find("(80 x 25 au moins)."), std::string::npos);
    EXPECT_FALSE(f.dev.cursor().visible);
    f.dev.resizeDevice(80, 25);
    f.dev.type("<Alt+X>");
    // The same key is obeyed once the size is enough, and the run returns its command. The
    // background pattern on row 1 shows that the desktop is drawn again.
    EXPECT_EQ(f.app.runScript(), cmQuit);
    EXPECT_EQ(vt::cells(f.dev, 1, 0, 3), "░░░");
}

}  // namespace
