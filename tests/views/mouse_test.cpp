// The mouse: auto-repeat while a button is held still, swapped buttons, the wheel scrolling what
// is under the pointer, double clicks within the delay; out of memory during an event.
#include <gtest/gtest.h>

#include <new>

#include "views/desktop.h"
#include "views/listviewer.h"
#include "views/scrollbar.h"
#include "views/stream.h"
#include "tests/views/support.h"
#include "views/window.h"

using namespace views;

namespace {

using console::InputEvent;
using console::MouseEvent;

// Feeds mouse reports in screen coordinates to a headless device, runs the script and reads the
// result from the views. The desktop begins at screen row 1, so a view's row on the desktop is one
// less than the row in the report. Time is the device's own and moves with idle passes or sleepMs.
// Button swapping and the double-click delay are static in Application and outlive the fixture, so
// the tests put them back. The last two tests leave the mouse: one throws from a handler, the
// other stores references to sub-views.
TEST(Mouse, HeldButtonRepeatsOnAScrollBarArrow) {
    vt::AppFixture f;
    auto* bar = new ScrollBar(Rect(70, 2, 71, 12));
    // The bar starts at 0 in a range of 0 to 100, and an arrow moves it by 1.
    bar->setParams(0, 0, 100, 10, 1);
    f.app.desktop->insert(bar);
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 70, 12, 1, 1, 0}));   // the down arrow
    std::vector<int> values;
    // Each empty step is one idle pass of 50 ms, so step 5 is near 250 ms and step 10 near 500 ms,
    // past the 400 ms delay.
    vt::steps(f.app, f.dev, {"", "", "", "", "", "", "", "", "", "", "", ""}, [&](size_t i) {
        values.push_back(bar->value);
        // Pushed after step 10 was recorded, the release is read in the next step and cannot
        // affect values[10].
        if (i == 10) f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Release, 70, 12, 0, 1, 0}));
    });
    // One step at the press; the repeat starts after 400 ms and goes on every 50 ms (one idle pass).
    EXPECT_EQ(values.front(), 1);
    EXPECT_GT(values[10], 3);
    EXPECT_EQ(values[5], 1);   // still within the repeat delay
    EXPECT_LT(values[8], values[10]);
    int after = bar->value;
    f.run("");
    EXPECT_EQ(bar->value, after);   // released: no more steps
}

TEST(Mouse, SwappedButtonsMakeTheRightButtonTheLeftOne) {
    vt::AppFixture f;
    // Set before the press is read, because the setting applies as reports become events.
    Application::swapMouseButtons = true;
    std::vector<std::string> log;
    auto* r = new vt::Recorder(Rect(0, 0, 10, 10), "r", &log);
    f.app.desktop->insert(r);
    struct Buttons : View {
        explicit Buttons(uint8_t* out) : View(Rect(20, 0, 30, 10)), out_(out) {}
        void handleEvent(Event& e) override { if (e.what == evMouseDown) *out_ = e.mouse.buttons; }
        uint8_t* out_;
    };
    uint8_t seen = 0;
    f.app.desktop->insert(new Buttons(&seen));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 25, 5, 2, 2, 0}));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Release, 25, 5, 0, 2, 0}));
    f.app.runScript();
    EXPECT_EQ(seen, mbLeftButton);
    // Restores the default for later tests and lets the same report show the unswapped result.
    Application::swapMouseButtons = false;
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 25, 5, 2, 2, 0}));
    f.app.runScript();
    EXPECT_EQ(seen, mbRightButton);
}

TEST(Mouse, WheelScrollsTheListUnderThePointer) {
    vt::AppFixture f;
    auto* w = new Window(Rect(0, 0, 30, 12), "Liste", 0);
    ScrollBar* bar = w->standardScrollBar(sbVertical);
    // The list has 10 rows for 40 items and shares the window's bar, so its focused item and the
    // bar's value move together.
    auto* list = new ListBox(Rect(1, 1, 29, 11), 1, bar);
    std::vector<std::string> items;
    for (int i = 0; i < 40; ++i) items.push_back("ligne " + std::to_string(i));
    list->newList(items);
    w->insert(list);
    f.app.desktop->insert(w);
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::WheelDown, 10, 5, 0, 0, 0}));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::WheelDown, 10, 5, 0, 0, 0}));
    f.app.runScript();
    // One notch moves three lines: two down give 6, and one up brings it back to 3.
    EXPECT_EQ(list->focused, 6);
    EXPECT_EQ(bar->value, 6);
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::WheelUp, 29, 5, 0, 0, 0}));   // on the bar itself
    f.app.runScript();
    EXPECT_EQ(bar->value, 3);
    EXPECT_EQ(list->focused, 3);
}

TEST(Mouse, DoubleClickWithinTheDelayOnly) {
    struct Case { int gapMs; uint16_t delay; bool dbl; };
    // The delay is not in milliseconds: a 500 ms gap is too long for 8 but fits in 10, which puts
    // one unit between about 50 and 62 ms.
    for (const Case& c : {Case{100, 8, true}, Case{500, 8, false}, Case{500, 10, true}, Case{1000, 20, true}}) {
        vt::AppFixture f;
        Application::doubleClickDelay = c.delay;
        bool sawDouble = false;
        struct Clicks : View {
            explicit Clicks(bool* out) : View(Rect(0, 0, 80, 20)), out_(out) {}
            void handleEvent(Event& e) override { if (e.what == evMouseDown && e.mouse.doubleClick) *out_ = true; }
            bool* out_;
        };
        f.app.desktop->insert(new Clicks(&sawDouble));
        f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 5, 5, 1, 1, 0}));
        f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Release, 5, 5, 0, 1, 0}));
        // The first click must be read before the clock moves; queued together, both presses would
        // be read with no gap between them.
        f.app.runScript();
        f.dev.sleepMs(c.gapMs);
        f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 5, 5, 1, 1, 0}));
        f.app.runScript();
        EXPECT_EQ(sawDouble, c.dbl) << c.gapMs << " " << c.delay;
        // Restored in each round, so the last case does not leave 20 behind for other tests.
        Application::doubleClickDelay = 8;
    }
}

class Hungry : public View {
public:
    Hungry() : View(Rect(0, 0, 1, 1)) {}
    void handleEvent(Event& e) override {
        // Simulates a failed allocation inside a handler, for this one command.
        if (e.what == evCommand && e.message.command == 3333) throw std::bad_alloc();
    }
};

class MemoryApp : public Application {
public:
    explicit MemoryApp(console::Backend& b) : Application(b) { initViews(); }
    void outOfMemory() override { ++calls; }
    int calls = 0;
};

TEST(Memory, RunningOutDuringAnEventIsReportedAndTheLoopGoesOn) {
    console::HeadlessBackend dev;
    MemoryApp app(dev);
    app.desktop->insert(new Hungry);
    auto* h = new Hungry;
    // A pre-process view sees the command without having the focus.
    h->options |= ofPreProcess;
    app.desktop->insert(h);
    app.putEvent(Event::command(3333));
    dev.type("<Alt+X>");
    // Ending with cmQuit shows that the loop survived the exception and went on to read Alt+X.
    EXPECT_EQ(app.runScript(), cmQuit);
    EXPECT_EQ(app.calls, 1);
}

TEST(Stream, SubViewReferencesOfAGroup) {
    registerViewsTypes();
    Group g(Rect(0, 0, 10, 10));
    auto* a = new View(Rect(0, 0, 1, 1));
    auto* b = new ScrollBar(Rect(1, 0, 2, 5));
    g.insert(a);
    g.insert(b);
    ObjectStream out;
    // What is written is a reference within the group, not the view itself, so reading gives back
    // the same pointer. The order of writing need not follow the order of insertion.
    out.writeSubView(&g, b);
    out.writeSubView(&g, nullptr);
    out.writeSubView(&g, a);
    ObjectStream in(out.data());
    EXPECT_EQ(in.readSubView<ScrollBar>(&g), b);
    EXPECT_EQ(in.readSubView<View>(&g), nullptr);
    // A stored null is a valid value; ok tells it apart from the null of a failed read below.
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.readSubView<ScrollBar>(&g), nullptr);   // a plain view is no scroll bar
    EXPECT_FALSE(in.ok());
}

}  // namespace
