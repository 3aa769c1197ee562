// The end of the input inside each modal loop of the library: the loop returns as cancelled, the
// run ends without an exception, nothing is left modal, dragged or open, and the device keeps the
// screen the input left. Both ends are tried: the device's spent script, and the idle hook's stop.
#include <gtest/gtest.h>

#include "views/button.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/inputline.h"
#include "views/menu.h"
#include "views/scrollbar.h"
#include "views/statusline.h"
#include "views/window.h"
#include "tests/support/watchdog.h"
#include "tests/views/support.h"

using namespace views;

namespace {

constexpr uint16_t cmOpenDialog = 3001;

// A dialog centred on the desktop (40 x 10 at desktop (20, 6), screen (20, 7)); F2 inside it
// runs another one over it.
class NestingDialog : public Dialog {
public:
    NestingDialog() : Dialog(Rect(0, 0, 40, 10), "Essai") {
        options |= ofCentered;
        insert(new InputLine(Rect(2, 2, 30, 3), 20));
        insert(new Button(Rect(2, 7, 12, 9), "O~K~", cmOK, bfDefault));   // screen (22..31, 14..15)
        insert(new Button(Rect(14, 7, 24, 9), "Annuler", cmCancel, bfNormal));
        selectNext(true);
    }
    void handleEvent(Event& e) override {
        if (e.what == evKeyDown && e.key.code == console::keys::kF2) {
            clearEvent(e);
            theApp()->executeDialog(new NestingDialog, nullptr);
            return;
        }
        Dialog::handleEvent(e);
    }
};

class LoopsApp : public Application {
public:
    explicit LoopsApp(console::Backend& b) : Application(b) { initViews(); }
    MenuBar* makeMenuBar(Rect r) override {
        r.b.y = 1;
        Menu m{{menuItem("~U~n", 2001, 0, 0), menuItem("~D~eux", 2002, 0, 0)}};
        return new MenuBar(r, Menu{{subMenu("~F~ichier", 0, m)}});
    }
    StatusLine* makeStatusLine(Rect r) override {
        r.a.y = r.b.y - 1;
        auto* s = new StatusLine(r);
        s->defs = {{0, 0xFFFF, {{"~F2~ Dialogue", console::keys::kF2, cmOpenDialog},
                                {"~Ctrl-F5~ Bouger", console::keys::ctrlF(5), cmResize}}}};
        return s;
    }
    void handleEvent(Event& e) override {
        Application::handleEvent(e);
        if (e.what == evCommand && e.message.command == cmOpenDialog) {
            clearEvent(e);
            executeDialog(new NestingDialog, nullptr);
        }
    }
};

struct Input {
    const char* keys;
    // Mouse reports after the keys: presses that are never released.
    std::vector<console::MouseEvent> mouse = {};
};

struct Case {
    const char* loop;
    Input input;
    std::function<bool(LoopsApp&, Window*)> inside;   // true while the input ends inside that loop
};

struct Look {
    bool inside = false;
    std::string screen;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.loop; }

using console::MouseEvent;

const std::vector<Case>& cases() {
    auto modal = [](LoopsApp& app, Window*) { return Group::topView() != &app; };
    auto menu = [](LoopsApp& app, Window*) { return app.activeMenu != nullptr; };
    auto dragged = [](LoopsApp&, Window* w) { return (w->state & sfDragging) != 0; };
    static const std::vector<Case> all = {
        {"the application's own loop", {""}, [](LoopsApp& app, Window*) { return Group::topView() == &app; }},
        {"the menu bar", {"<F10>"}, menu},
        {"a menu box", {"<Alt+F><Down>"}, menu},
        {"a dialog", {"<F2>"}, modal},
        {"a dialog's input line", {"<F2>abc<Left>"}, modal},
        {"a dialog over a dialog", {"<F2>ab<F2>cd"}, modal},
        {"a button held down", {"<F2>", {{MouseEvent::Press, 25, 14, 1, 1, 0}}}, modal},
        {"the window moved by the keyboard", {"<Ctrl+F5><Right>"}, dragged},
        {"the window moved by the mouse", {"", {{MouseEvent::Press, 30, 4, 1, 1, 0}, {MouseEvent::Move, 32, 5, 1, 0, 0}}}, dragged},
        {"a scroll bar arrow held down", {"", {{MouseEvent::Press, 49, 5, 1, 1, 0}}},
         [](LoopsApp& app, Window*) { return app.mouseButtons() != 0; }},
    };
    return all;
}

// The window every case starts with: 40 x 12 at screen (10, 4), with a vertical scroll bar.
Window* addWindow(LoopsApp& app) {
    auto* w = new Window(Rect(10, 3, 50, 15), "Fen", 1);
    w->insert(new ScrollBar(Rect(39, 1, 40, 11)));
    app.desktop->insert(w);
    return w;
}

void typeInput(console::HeadlessBackend& dev, const Input& in) {
    dev.type(in.keys);
    for (const auto& m : in.mouse) dev.pushEvent(console::InputEvent::ofMouse(m));
}

class EndOfInput : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(EndOfInput, TheLoopReturnsAndTheRunEnds) {
    const auto& [c, byHook] = GetParam();
    // A loop that does not end on the end of the input would read it forever: a hang aborts.
    std::atomic<uint64_t> beats{0};
    uint32_t index = 0;   // the case's place in the table, for the watchdog's message
    while (std::string(cases()[index].loop) != c.loop) ++index;
    soaktest::Watchdog dog(beats, index, "key");
    console::HeadlessBackend dev(80, 25);
    LoopsApp app(dev);
    Window* w = addWindow(app);
    size_t desktopViews = app.desktop->children().size();
    Rect bounds = w->getBounds();
    Look atEnd;
    auto look = [&] { atEnd = {c.inside(app, w), dev.screenText()}; };
    if (byHook) {
        dev.setIdleWhenEmpty(true);
        app.setIdleHook([&] {
            if (!dev.inputEmpty()) return true;
            look();
            return false;
        });
    } else {
        dev.whenSpent(look);
    }
    typeInput(dev, c.input);
    uint16_t result = 0xFFFF;
    EXPECT_NO_THROW(result = app.runScript());
    app.setIdleHook(nullptr);
    dev.setIdleWhenEmpty(false);

    EXPECT_TRUE(atEnd.inside) << "the input did not end inside the loop";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(app.inputEnded());
    // The loops ended on the first reads: nothing read the end over and over.
    if (!byHook) {
        EXPECT_LE(dev.scriptEnds(), 4);
    }
    app.flush();
    EXPECT_EQ(dev.screenText(), atEnd.screen) << "the screen is the one the input left";
    // Nothing is left modal, open or dragging; the dialogs are gone; a window dragged by the
    // keyboard is back where it was (the end is its Esc).
    EXPECT_EQ(Group::topView(), &app);
    EXPECT_EQ(app.activeMenu, nullptr);
    EXPECT_EQ(w->state & sfDragging, 0);
    EXPECT_EQ(app.desktop->children().size(), desktopViews);
    if (std::string(c.loop).find("keyboard") != std::string::npos) {
        EXPECT_EQ(w->getBounds(), bounds);
    }

    // The application goes on with more keys: the dialog opens and Esc closes it.
    dev.type("<F2>");
    dev.whenSpent([&] { EXPECT_NE(Group::topView(), &app) << "the dialog runs"; });
    app.runScript();
    EXPECT_EQ(app.desktop->children().size(), desktopViews);
}

INSTANTIATE_TEST_SUITE_P(Loops, EndOfInput, ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).loop;
                             for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + (std::get<1>(info.param) ? "_hook" : "_device");
                         });

}  // namespace
