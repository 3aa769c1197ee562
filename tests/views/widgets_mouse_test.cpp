// Scrollers with linked bars, multi-column lists with double clicks, clusters and buttons by
// the mouse, windows chosen by number, the empty object in streams.
#include <gtest/gtest.h>

#include "views/button.h"
#include "views/cluster.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/listviewer.h"
#include "views/scrollbar.h"
#include "views/scroller.h"
#include "views/stream.h"
#include "tests/views/support.h"
#include "views/window.h"

using namespace views;

namespace {

using console::InputEvent;
using console::MouseEvent;

// Drives scrollers, lists, clusters, buttons and numbered windows through a headless 80 x 25
// application, and checks what a null object looks like in a stream. Input is only queued by
// click, pushEvent or the key script; nothing reacts until runScript or execView takes it from the
// queue, so the checks come after that call. Mouse positions are screen cells, while view bounds
// are relative to their owner: the desktop starts on screen row 1, hence the extra 1 in the rows
// clicked.
void click(console::HeadlessBackend& dev, int x, int y) {
    dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, x, y, 1, 1, 0}));
    dev.pushEvent(InputEvent::ofMouse({MouseEvent::Release, x, y, 0, 1, 0}));
}

TEST(Scroller, FollowsItsBarsAndKeepsWithinItsLimit) {
    vt::AppFixture f;
    auto* w = new Window(Rect(0, 0, 40, 12), "S", 0);
    ScrollBar* h = w->standardScrollBar(sbHorizontal);
    ScrollBar* v = w->standardScrollBar(sbVertical | sbHandleKeyboard);
    auto* s = new Scroller(Rect(1, 1, 39, 11), h, v);
    w->insert(s);
    f.app.desktop->insert(w);
    s->setLimit(100, 50);
    EXPECT_EQ(v->maxVal, 40);   // 50 lines in 10 rows
    EXPECT_EQ(h->maxVal, 62);   // 100 columns in 38
    v->setValue(7);
    EXPECT_EQ(s->delta, Point(0, 7));
    // Both coordinates are out of range and are held to the limits just checked: 500 becomes 62
    // and -3 becomes 0. The bars must follow, since they share the position with the scroller.
    s->scrollTo(500, -3);
    EXPECT_EQ(s->delta, Point(62, 0));
    EXPECT_EQ(h->value, 62);
    // A page is the 10 rows less one kept in sight: 0 + 9 = 9. The wheel event below then adds 3
    // lines, giving 12.
    f.run("<PgDn>");   // the vertical bar takes the keyboard after the focused view
    EXPECT_EQ(s->delta.y, 9);
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::WheelDown, 10, 5, 0, 0, 0}));
    f.app.runScript();
    EXPECT_EQ(s->delta.y, 12);
}

TEST(ListViewer, ColumnsKeysAndDoubleClickSelects) {
    vt::AppFixture f;
    auto* d = new Dialog(Rect(0, 0, 40, 10), "L");
    auto* list = new ListBox(Rect(1, 1, 31, 5), 3, nullptr);   // 3 columns of 4 rows
    std::vector<std::string> items;
    for (int i = 0; i < 20; ++i) items.push_back("e" + std::to_string(i));
    list->newList(items);
    d->insert(list);
    // A sibling of the list that counts its broadcasts. It needs evBroadcast in its mask to
    // receive them, and leaves the events uncleared.
    struct Sel : View {
        Sel() : View(Rect(0, 0, 1, 1)) { eventMask |= evBroadcast; }
        void handleEvent(Event& e) override {
            if (e.what == evBroadcast && e.message.command == cmListItemSelected) ++selected;
            if (e.what == evBroadcast && e.message.command == cmListItemFocused) ++focusMoves;
        }
        int selected = 0, focusMoves = 0;
    };
    auto* sel = new Sel;
    d->insert(sel);
    f.app.desktop->insert(d);
    list->select();
    f.run("<Right><Down>");
    // Items run down the columns, so Right adds the 4 rows of a column and Down adds 1: 0, 4, 5.
    EXPECT_EQ(list->focused, 5);
    EXPECT_EQ(sel->focusMoves, 2);
    EXPECT_EQ(vt::cells(f.dev, 2, 1, 30).find("e0"), 1u);
    // Column 2 starts at x = 2 * 11 (column width 30 / 3 + 1): item 8 on the first row.
    click(f.dev, 1 + 22 + 2, 2);
    f.app.runScript();
    EXPECT_EQ(list->focused, 8);
    // The same cell again, soon after the first click: only the pair selects, the first click
    // merely moved the focus.
    click(f.dev, 1 + 22 + 2, 2);
    f.app.runScript();
    EXPECT_EQ(sel->selected, 1);
    f.run("<End>");   // the last item shown
    EXPECT_EQ(list->focused, 11);
    f.run("<PgDn>");
    // A page is all 12 cells: 11 + 12 = 23 is past the end, so the focus stops at the last item,
    // 19.
    EXPECT_EQ(list->focused, 19);
}

TEST(Cluster, MouseTicksTheItemClicked) {
    vt::AppFixture f;
    auto* d = new Dialog(Rect(0, 0, 40, 10), "C");
    auto* cb = new CheckBoxes(Rect(2, 2, 36, 4), {"~U~n", "~D~eux", "~T~rois", "~Q~uatre"});   // 2 rows, 2 columns
    d->insert(cb);
    f.app.desktop->insert(d);
    click(f.dev, 2 + 1 + 2, 1 + 2 + 1);   // "Deux", first column, second row
    f.app.runScript();
    EXPECT_EQ(cb->value, 2);
    EXPECT_EQ(cb->sel, 1);
    click(f.dev, 2 + 11 + 2, 1 + 2);      // "Trois", second column (width: 6 + "Deux")
    f.app.runScript();
    // The value holds one bit per item: item 1 gave 2, and item 2 adds 4 without clearing it.
    EXPECT_EQ(cb->value, 6);
}

TEST(Button, MouseReleaseInsideSendsTheCommandOutsideNot) {
    vt::AppFixture f;
    auto* d = new Dialog(Rect(0, 0, 40, 10), "B");
    d->insert(new Button(Rect(5, 5, 15, 7), "~O~k", cmOK, bfDefault));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 8, 6, 1, 1, 0}));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Move, 30, 6, 1, 0, 0}));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Release, 30, 6, 0, 1, 0}));
    click(f.dev, 8, 6);
    // execView runs until a command closes the dialog, so all the mouse events are queued
    // beforehand. Had the release outside sent cmOK, the second click would still be in the queue
    // and the next check would fail.
    EXPECT_EQ(f.app.desktop->execView(d), cmOK);
    EXPECT_TRUE(f.dev.inputEmpty());
    Group::destroy(d);
}

TEST(Window, AltNumberSelectsTheWindowOfThatNumber) {
    vt::AppFixture f;
    auto* one = new Window(Rect(0, 0, 30, 10), "Un", 1);
    auto* two = new Window(Rect(5, 5, 35, 15), "Deux", 2);
    f.app.desktop->insert(one);
    f.app.desktop->insert(two);
    f.run("<Alt+1>");
    EXPECT_EQ(f.app.desktop->current(), one);
    f.run("<Alt+2>");
    EXPECT_EQ(f.app.desktop->current(), two);
}

TEST(Stream, TheEmptyObjectIsTypeZero) {
    ObjectStream out;
    out.writeObject(nullptr);
    EXPECT_EQ(out.data(), std::string(2, '\0'));
    ObjectStream in(out.data());
    // Damaged streams give a null pointer too; only ok() tells a stored null from an error.
    EXPECT_EQ(in.readObject(), nullptr);
    EXPECT_TRUE(in.ok());
}

}  // namespace
