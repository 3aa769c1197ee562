// Modal execution, the view check, the execute-dialog service and quitting.
#include <gtest/gtest.h>

#include "views/button.h"
#include "views/cluster.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/inputline.h"
#include "tests/views/support.h"

using namespace views;

namespace {

// Runs dialogs in their own modal loops, with the keys queued beforehand because the call returns
// only when the dialog ends. The shared dialog's insertion order matters twice: it is the Tab
// order (input line, check boxes, OK, Annuler) and the order of the values in a DataList, where
// the buttons have no entry. Other tests use small views that refuse commands or take pastes, to
// show how the application treats a view's answer from valid and where pasted text goes.
Dialog* makeDialog() {
    auto* d = new Dialog(Rect(0, 0, 40, 10), "Test");
    d->options |= ofCentered;
    d->insert(new InputLine(Rect(2, 2, 30, 3), 20));
    d->insert(new CheckBoxes(Rect(2, 4, 30, 6), {"~U~n", "~D~eux"}));
    d->insert(new Button(Rect(2, 7, 12, 9), "O~K~", cmOK, bfDefault));
    d->insert(new Button(Rect(14, 7, 24, 9), "Annuler", cmCancel, bfNormal));
    d->selectNext(true);
    return d;
}

TEST(Modal, ButtonsAndKeysEndTheDialog) {
    struct Case { std::string keys; uint16_t result; };
    // Enter reaches the default button from the input line, and Alt+K is the hot letter of "O~K~".
    // Three Tabs pass the check boxes and OK to land on Annuler, which Space presses.
    for (const Case& c : {Case{"<Enter>", cmOK}, Case{"<Esc>", cmCancel}, Case{"<Alt+K>", cmOK},
                          Case{"<Tab><Tab><Tab><Space>", cmCancel}}) {
        vt::AppFixture f;
        auto* d = makeDialog();
        f.dev.type(c.keys);
        EXPECT_EQ(f.app.desktop->execView(d), c.result) << c.keys;
        EXPECT_EQ(f.app.desktop->indexOf(d), -1);   // removed after the run
        // execView takes the dialog off the desktop but does not delete it; the caller still owns
        // it.
        Group::destroy(d);
    }
}

TEST(Modal, ExecuteDialogMovesDataInAndOutUnlessCancelled) {
    for (bool cancel : {false, true}) {
        vt::AppFixture f;
        DataList data;
        data.values = {std::string("abc"), uint16_t(1)};
        // End puts the cursor after "abc", so "xy" is appended. Down then Space sets the second
        // box: bit 0 was set, bit 1 joins it, and 1 becomes 3. Esc discards the typed text.
        f.dev.type(cancel ? "xy<Esc>" : "<End>xy<Tab><Down><Space><Enter>");
        uint16_t r = f.app.executeDialog(makeDialog(), &data);
        EXPECT_EQ(r, cancel ? cmCancel : cmOK);
        ASSERT_EQ(data.values.size(), 2u);
        EXPECT_EQ(std::get<std::string>(data.values[0]), cancel ? "abc" : "abcxy");
        EXPECT_EQ(std::get<uint16_t>(data.values[1]), cancel ? 1 : 3);
    }
}

class Refusing : public View {
public:
    // The count lives outside the view so that it can still be read once the view is deleted.
    explicit Refusing(int* deleted) : View(Rect(0, 0, 1, 1)), deleted_(deleted) {}
    ~Refusing() override { ++*deleted_; }
    // Refuses the view check and quitting; other commands are accepted.
    bool valid(uint16_t c) override { return c != cmValid && c != cmQuit; }

private:
    int* deleted_;
};

class CountingApp : public Application {
public:
    using Application::Application;
    void outOfMemory() override { ++outOfMemoryCalls; }
    int outOfMemoryCalls = 0;
};

TEST(Modal, ViewCheckDiscardsInvalidViewsAndReportsMissingOnes) {
    console::HeadlessBackend dev;
    CountingApp app(dev);
    app.initViews();
    int deleted = 0;
    // A view that fails its check is deleted and replaced by null without a memory report; a null
    // passed in is what counts as out of memory.
    EXPECT_EQ(app.validView(new Refusing(&deleted)), nullptr);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(app.outOfMemoryCalls, 0);
    EXPECT_EQ(app.validView(nullptr), nullptr);
    EXPECT_EQ(app.outOfMemoryCalls, 1);
}

TEST(Modal, QuitAsksEveryViewAndGoesOnWhenOneRefuses) {
    vt::AppFixture f;
    int deleted = 0;
    auto* r = new Refusing(&deleted);
    f.app.desktop->insert(r);
    f.dev.type("<Alt+X>");
    EXPECT_EQ(f.app.runScript(), 0);   // refused: the loop went on until the script ran out
    // The refusing view has to leave the desktop first, or the second Alt+X would be refused as
    // well.
    Group::destroy(r);
    f.dev.type("<Alt+X>");
    EXPECT_EQ(f.app.runScript(), cmQuit);
}

}  // namespace

namespace {

// Takes the pasted blocks that reach it.
class PasteTaker : public View {
public:
    PasteTaker() : View(Rect(0, 0, 10, 1)) { options |= ofSelectable; }
    void handleEvent(Event& e) override {
        if (e.what == evCommand && e.message.command == cmPasteText) {
            // The text is copied, since the event carries just a pointer to it.
            blocks.push_back(*static_cast<const std::string*>(e.message.infoPtr));
            clearEvent(e);
        }
    }
    std::vector<std::string> blocks;
};

TEST(Modal, APasteIsOneCommandOnTheDesktopAndTypedKeysInADialog) {
    vt::AppFixture f;
    auto* taker = new PasteTaker();
    f.app.desktop->insert(taker);
    // The paste command follows the focus, so the view must be current to receive it.
    taker->select();
    f.dev.pushEvent(console::InputEvent::ofPaste("ab\r\ncd"));
    f.app.runScript();
    ASSERT_EQ(taker->blocks.size(), 1u);
    EXPECT_EQ(taker->blocks[0], "ab\r\ncd");
    // In a dialog the printable characters are typed into the focused input line.
    DataList data;
    data.values = {std::string(""), uint16_t(0)};
    // The tab and the carriage return are dropped, not played as keys: a Tab would send "y" to the
    // check boxes, and an Enter would end the dialog before "z".
    f.dev.pushEvent(console::InputEvent::ofPaste("x\ty\rz"));
    f.dev.type("<Enter>");
    EXPECT_EQ(f.app.executeDialog(makeDialog(), &data), cmOK);
    EXPECT_EQ(std::get<std::string>(data.values[0]), "xyz");
    // The dialog is modal, so the view under it saw nothing of the second paste.
    EXPECT_EQ(taker->blocks.size(), 1u);
}

}  // namespace
