// Event routing: the focused chain with pre- and post-process views, positional mouse events,
// broadcasts, and handled events cleared.
#include <gtest/gtest.h>

#include "views/desktop.h"
#include "views/group.h"
#include "tests/views/support.h"

using namespace views;

namespace {

// Sends events straight to a group of four recording views and compares the log, where an entry is
// the view's name and the event type, such as "a:16" for a key. Views a (columns 0 to 19) and b
// (10 to 29) overlap, with b in front because it was inserted later; pre and post take one corner
// cell each. The tests at the end use a whole application instead, to follow events through
// putEvent, getEvent and idle.
struct Tree {
    // Declared before root, so the log outlives the views that write to it.
    std::vector<std::string> log;
    Group root{Rect(0, 0, 40, 10)};
    vt::Recorder* a;
    vt::Recorder* b;
    vt::Recorder* pre;
    vt::Recorder* post;
    Tree(bool focusedHandles = false) {
        // This group has no owner to give it the focus, so the state is set by hand; without it,
        // selecting a sub-view would not focus it.
        root.state |= sfFocused | sfSelected;
        pre = new vt::Recorder(Rect(0, 0, 1, 1), "pre", &log);
        pre->options |= ofPreProcess;
        a = new vt::Recorder(Rect(0, 0, 20, 10), "a", &log, focusedHandles);
        a->options |= ofSelectable;
        b = new vt::Recorder(Rect(10, 0, 30, 10), "b", &log);
        b->options |= ofSelectable;
        post = new vt::Recorder(Rect(39, 9, 40, 10), "post", &log);
        post->options |= ofPostProcess;
        root.insert(pre);
        root.insert(a);
        root.insert(b);
        root.insert(post);
        a->select();
        // Drops whatever the setup logged, since the tests compare the entire log.
        log.clear();
    }
};

TEST(Routing, KeysGoPreFocusedPostInOrder) {
    Tree t;
    Event e = Event::keyDown('x');
    t.root.handleEvent(e);
    // b is selectable but not current, so it gets no key. Nobody cleared the event, and it comes
    // back intact.
    EXPECT_EQ(t.log, (std::vector<std::string>{"pre:16", "a:16", "post:16"}));
    EXPECT_NE(e.what, evNothing);
}

TEST(Routing, HandledEventStopsAndIsCleared) {
    Tree t(true);
    Event e = Event::command(1000);
    t.root.handleEvent(e);
    // a clears the command, so post, next in line, never sees it.
    EXPECT_EQ(t.log, (std::vector<std::string>{"pre:256", "a:256"}));
    EXPECT_EQ(e.what, evNothing);
}

TEST(Routing, MouseGoesToFrontMostViewUnderPointer) {
    struct Case { int x; std::string who; };
    // Column 15 lies in both views and goes to b; 5 is in a alone and 25 in b alone.
    for (const Case& c : {Case{5, "a"}, Case{15, "b"}, Case{25, "b"}}) {
        Tree t;
        Event e;
        e.what = evMouseMove;
        e.mouse.where = {c.x, 3};
        t.root.handleEvent(e);
        ASSERT_EQ(t.log.size(), 1u) << c.x;
        EXPECT_EQ(t.log[0], c.who + ":4") << c.x;
    }
}

TEST(Routing, HiddenViewsGetNoMouse) {
    Tree t;
    t.b->hide();
    Event e;
    e.what = evMouseMove;
    e.mouse.where = {15, 3};
    t.root.handleEvent(e);
    ASSERT_EQ(t.log.size(), 1u);
    // With b hidden, the same point falls through to a beneath it.
    EXPECT_EQ(t.log[0], "a:4");
}

TEST(Routing, BroadcastReachesEverySubView) {
    Tree t;
    Event e = Event::broadcast(1234);
    t.root.handleEvent(e);
    // All four views get it, whatever their focus or options.
    EXPECT_EQ(t.log.size(), 4u);
}

TEST(Routing, ClickSelectsASelectableView) {
    Tree t;
    EXPECT_EQ(t.root.current(), t.a);
    Event e;
    e.what = evMouseDown;
    e.mouse.where = {25, 3};
    t.root.handleEvent(e);
    EXPECT_EQ(t.root.current(), t.b);
    EXPECT_TRUE(t.b->state & sfFocused);
    EXPECT_FALSE(t.a->state & sfFocused);
    EXPECT_EQ(e.what, evNothing);   // the first click only selects
}

TEST(Routing, DisabledViewGetsNoKeys) {
    Tree t;
    t.a->setState(sfDisabled, true);
    Event e = Event::keyDown('x');
    t.root.handleEvent(e);
    // The disabled view is still current, yet it is passed over while pre and post work as before.
    EXPECT_EQ(t.log, (std::vector<std::string>{"pre:16", "post:16"}));
}

TEST(Routing, TabOrderFollowsInsertion) {
    Tree t;
    // pre and post are not selectable, so the ring is just a and b: forward from b wraps to a, and
    // backward from a wraps to b.
    t.root.selectNext(true);
    EXPECT_EQ(t.root.current(), t.b);
    t.root.selectNext(true);
    EXPECT_EQ(t.root.current(), t.a);
    t.root.selectNext(false);
    EXPECT_EQ(t.root.current(), t.b);
}

TEST(Routing, PutEventComesBackThroughTheApplication) {
    vt::AppFixture f;
    f.app.putEvent(Event::command(4242));
    Event e;
    f.app.getEvent(e);
    EXPECT_EQ(e.what, evCommand);
    EXPECT_EQ(e.message.command, 4242);
}

TEST(Routing, DisabledCommandsAreNotDelivered) {
    vt::AppFixture f;
    View::disableCommand(4243);
    f.app.putEvent(Event::command(4243));
    Event e;
    f.app.getEvent(e);
    // getEvent filters the disabled command out and returns an empty event; put again once
    // enabled, it comes through.
    EXPECT_EQ(e.what, evNothing);
    View::enableCommand(4243);
    f.app.putEvent(Event::command(4243));
    f.app.getEvent(e);
    EXPECT_EQ(e.what, evCommand);
}

TEST(Routing, CommandSetChangeIsBroadcastOnIdle) {
    vt::AppFixture f;
    std::vector<std::string> log;
    f.app.desktop->insert(new vt::Recorder(Rect(0, 0, 1, 1), "r", &log));
    View::disableCommand(cmCut);
    f.app.idle();
    // The change is announced by the first idle pass as one broadcast (512); the second pass has
    // nothing new to tell.
    EXPECT_EQ(log, (std::vector<std::string>{"r:512"}));
    f.app.idle();
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
