// The ASCII chart, the mouse dialog and the clock.
#include "tests/editor/support.h"

#include "dialogs/asciichart.h"
#include "app/commands.h"
#include "app/menus.h"
#include "dialogs/mousedlg.h"
#include "views/scrollbar.h"
#include "views/stream.h"

using namespace editor;

namespace {

// Finds the chart by type among the desktop's windows and gives null when none is there, which the
// tests use as the sign that it was closed.
AsciiChartWindow* chartOf(et::Editor& e) {
    for (views::View* v : e.app->desktop->windows(false))
        if (auto* w = dynamic_cast<AsciiChartWindow*>(v)) return w;
    return nullptr;
}

TEST(AsciiChart, OpensFromTheMenuWithItsContext) {
    et::Editor e;
    std::string screen = e.screenAfter("<F10><Enter>t");
    et::expectScreen(screen, "ascii_chart.txt");
    ASSERT_NE(chartOf(e), nullptr);
    EXPECT_EQ(e.app->getHelpCtx(), hcAsciiChartWindow);
    // The count of 10 is in screen cells: the row is cut while still one byte per cell and
    // converted afterwards, so the bar character counts as one.
    EXPECT_EQ(e.cells(24, 0, 10), " F1 Aide │");
    // The hint is looked for in the raw row, one byte per cell, not in the UTF-8 text that cells
    // gives.
    EXPECT_NE(e.dev.screen().rowBytes(24).find(hintFor(3)), std::string::npos);
}

TEST(AsciiChart, KeysMoveTheCursorAndTheReportFollows) {
    // x and y count from 0 in a table 32 characters wide, so a character sits at x = code % 32 and
    // y = code / 32: 'a' is 97 = 1 + 32 * 3.
    struct Case { std::string keys; int x, y; std::string report; };
    const std::vector<Case> cases = {
        {"a", 1, 3, "  Char: a Decimal:  97 Hex: 61  "},
        {"<End>", 31, 7, "  Char: \xA0 Decimal: 255 Hex: ff  "},
        {"<End><Down>", 31, 7, "  Char: \xA0 Decimal: 255 Hex: ff  "},
        {"<End><Home><Up><Left>", 0, 0, "  Char: \x20 Decimal:   0 Hex: 00  "},
        {"A<Right><Down>", 2, 3, "  Char: b Decimal:  98 Hex: 62  "},
        {"<F4>", 0, 0, "  Char: \x20 Decimal:   0 Hex: 00  "},
    };
    for (const auto& c : cases) {
        et::Editor e;
        e.steps({"<F10><Enter>t", c.keys}, [&](size_t i) {
            // Step 0 only opens the chart; the case's own keys have been handled when the check
            // runs with index 1.
            if (i != 1) return;
            AsciiChartWindow* w = chartOf(e);
            ASSERT_NE(w, nullptr);
            CharTable* table = nullptr;
            CharReport* report = nullptr;
            for (views::View* v : w->children()) {
                if (auto* t = dynamic_cast<CharTable*>(v)) table = t;
                if (auto* r = dynamic_cast<CharReport*>(v)) report = r;
            }
            ASSERT_TRUE(table && report);
            EXPECT_EQ(table->cursor.x, c.x) << c.keys;
            EXPECT_EQ(table->cursor.y, c.y) << c.keys;
            EXPECT_EQ(report->asciiChar, static_cast<uint32_t>(c.x + 32 * c.y)) << c.keys;
            // The report row of the window: window at the desktop's top left, row 10 of it.
            views::Point p = report->makeGlobal({0, 0});
            // Cut from the raw row, since the report shows the character as its own byte and a
            // conversion to UTF-8 would change codes and lengths.
            std::string shown = e.dev.screen().rowBytes(p.y).substr(static_cast<size_t>(p.x), c.report.size());
            std::string expect = c.report;
            // Offset 8 is the cell after "  Char: ". The byte in the table of cases is replaced by
            // the code itself, so 255 must appear as byte 0xFF and 0 as a zero byte, not as a
            // blank.
            expect[8] = static_cast<char>(c.x + 32 * c.y);
            EXPECT_EQ(shown, expect) << c.keys;
            EXPECT_TRUE(e.dev.cursor().visible);
            EXPECT_TRUE(e.dev.cursor().block);
            // The device cursor is in screen coordinates and the table's is relative to its view,
            // so the view's left edge is added.
            EXPECT_EQ(e.dev.cursor().x, table->makeGlobal({0, 0}).x + c.x);
        });
    }
}

TEST(AsciiChart, AltF3ClosesItAndItStreamsWithItsTypes) {
    et::Editor e;
    e.steps({"<F10><Enter>t", "a<Alt+F3>"}, [&](size_t i) {
        if (i == 0) {
            // Written out and read back while the chart is still open; step 1 closes it.
            views::ObjectStream out;
            out.writeObject(chartOf(e));
            views::ObjectStream in(out.data());
            views::View* copy = in.readObject();
            ASSERT_TRUE(in.ok());
            EXPECT_NE(dynamic_cast<AsciiChartWindow*>(copy), nullptr);
            // The copy was never inserted into a group, so the test has to delete it.
            delete copy;
        }
        if (i == 1) {
            EXPECT_EQ(chartOf(e), nullptr);
        }
    });
    ASSERT_TRUE(views::StreamRegistry::has(10030) && views::StreamRegistry::has(10031) && views::StreamRegistry::has(10032));
}

TEST(AsciiChart, KeepsItsSizeWhenTheTerminalIsResized) {
    // The chart can be neither resized nor zoomed: a larger or smaller terminal leaves it as it is.
    et::Editor e;
    // The empty scripts give the application a turn without keys. Each check compares the bounds
    // first and resizes afterwards, so the effect of a resize is seen one step later, and the last
    // step exists to see the shrink.
    e.steps({"<F10><Enter>t", "", ""}, [&](size_t i) {
        AsciiChartWindow* w = chartOf(e);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getBounds(), views::Rect(0, 0, 34, 12)) << i;
        if (i == 0) e.dev.resizeDevice(120, 40);
        if (i == 1) e.dev.resizeDevice(80, 25);
    });
}

TEST(MouseDialog, CancelAfterTheBarMovedRestoresTheDelay) {
    et::Editor e;
    views::Application::doubleClickDelay = 8;
    std::string screen;
    // The bar changes the delay at once: 8 and three steps right give 11, Home gives 1 and End 20.
    // Esc must bring back the 8 from before the dialog opened.
    e.steps({"<Alt+O>s", "<Right><Right><Right>", "<Home>", "<End>", "<Esc>"}, [&](size_t i) {
        switch (i) {
            case 0: screen = e.dev.screenText(); break;
            case 1: EXPECT_EQ(views::Application::doubleClickDelay, 11); break;   // live
            case 2: EXPECT_EQ(views::Application::doubleClickDelay, 1); break;
            case 3: EXPECT_EQ(views::Application::doubleClickDelay, 20); break;
            case 4: EXPECT_EQ(views::Application::doubleClickDelay, 8); break;
        }
    });
    et::expectScreen(screen, "mouse_dialog.txt");
    EXPECT_FALSE(views::Application::swapMouseButtons);
}

TEST(MouseDialog, OkKeepsTheDelayAndSwapsTheButtons) {
    struct Case { std::string keys; bool swapped; uint16_t delay; };
    // Right makes the delay 9 and Space ticks the box. In the second case two more Tabs take the
    // focus to the button that cancels, so both changes are dropped. In the third, Left gives 7
    // and the Alt keys tick the box and accept.
    for (const Case& c : {Case{"<Right><Tab><Space><Enter>", true, 9}, Case{"<Right><Tab><Space><Tab><Tab><Enter>", false, 8},
                          Case{"<Left><Alt+I><Alt+K>", true, 7}}) {
        // Both settings are static and outlive an editor; the constructor puts them back to 8 and
        // false, so no case sees the result of the one before.
        et::Editor e;
        e.steps({"<Alt+O>s", c.keys}, [](size_t) {});
        EXPECT_EQ(views::Application::swapMouseButtons, c.swapped) << c.keys;
        EXPECT_EQ(views::Application::doubleClickDelay, c.delay) << c.keys;
    }
    views::Application::swapMouseButtons = false;
}

TEST(MouseDialog, DraggingTheBarToItsEnds) {
    et::Editor e;
    // The dialog is centred on the desktop: (23, 6), screen row 7; the bar is its row 4.
    int y = 1 + 5 + 4, x0 = 23 + 3;
    // The mouse events that a check pushes are handled before the next check, because the idle
    // hook waits for an empty input. Steps 1 and 2 therefore need no keys.
    e.steps({"<Alt+O>s", "", "", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            auto* d = dynamic_cast<MouseDialog*>(e.app->desktop->current());
            ASSERT_NE(d, nullptr);
            views::Point p = d->bar->makeGlobal({0, 0});
            EXPECT_EQ(p, views::Point(x0, y));
            // The delay runs from 1 to 20, so 19 steps are spread over 24 cells after the bar's
            // first one: for 8 that is 7 * 24 / 19 = 8, column 26 + 1 + 8 = 35. The press must hit
            // the thumb to start a drag.
            int thumb = x0 + 1 + (8 - 1) * 24 / 19;
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, thumb, y, 1, 1, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Move, x0, y, 1, 0, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x0, y, 0, 1, 0}));
        }
        if (i == 1) {
            EXPECT_EQ(views::Application::doubleClickDelay, 1);
            int thumb = x0 + 1;
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, thumb, y, 1, 1, 0}));
            // At 20 the thumb is at x0 + 25, so x0 + 40 lies well past the end and the value has
            // to stop at 20.
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Move, x0 + 40, y, 1, 0, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x0 + 40, y, 0, 1, 0}));
        }
        if (i == 2) {
            EXPECT_EQ(views::Application::doubleClickDelay, 20);
        }
    });
    EXPECT_EQ(views::Application::doubleClickDelay, 8);
}

TEST(Clock, ShowsTheTimeAndRedrawsOncePerSecond) {
    et::Editor e;
    int sec = 3;
    // Set after the editor is made, because its constructor installs a clock of its own. A check
    // moves the time by changing sec.
    ClockView::now = [&] {
        std::tm t{};
        t.tm_hour = 9; t.tm_min = 5; t.tm_sec = sec;
        return t;
    };
    e.steps({"", "", ""}, [&](size_t i) {
        // Columns 71 to 79 are nine cells: the eight of the time and a blank. The second stays 3
        // for the next step and becomes 4 only after that.
        if (i == 0) { EXPECT_EQ(e.cells(0, 71), "09:05:03 "); sec = 3; }
        if (i == 1) { EXPECT_EQ(e.app->Clock->text(), "09:05:03"); sec = 4; }
        if (i == 2) {
            EXPECT_EQ(e.cells(0, 71), "09:05:04 ");
        }
    });
}

}  // namespace

TEST(AsciiChart, ASmallerScreenBringsAWindowBackIntoSight) {
    et::Editor e;
    e.steps({"<F10><Enter>t", "", "", ""}, [&](size_t i) {
        AsciiChartWindow* w = chartOf(e);
        ASSERT_NE(w, nullptr);
        if (i == 0) e.dev.resizeDevice(120, 40);
        if (i == 1) {
            w->moveTo(80, 25);   // near the bottom-right corner of the larger desktop
            // The window now starts at column 80 and row 25, wholly outside the smaller desktop.
            // The next step sees where it was put.
            e.dev.resizeDevice(80, 25);
        }
        if (i == 2) {
            // An 80 by 25 screen leaves a desktop of 80 by 23, so the window of 34 by 12 ends up
            // against its bottom-right corner, at (46, 11).
            EXPECT_EQ(w->getBounds(), views::Rect(80 - 34, 23 - 12, 80, 23)) << "moved in, its size kept";
        }
    });
}
