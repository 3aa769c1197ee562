// Controls: input line editing and scrolling, clusters, scroll bars, list boxes, static text
// wrapping, labels, buttons and history lists, in a dialog.
#include <gtest/gtest.h>

#include "views/button.h"
#include "views/cluster.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/history.h"
#include "views/inputline.h"
#include "views/listviewer.h"
#include "views/scrollbar.h"
#include "views/statictext.h"
#include "tests/views/support.h"

using namespace views;

namespace {

// Holds an application with one dialog at the desktop's top left corner. A test inserts controls
// in d, queues input, runs it through exec() and then checks the control's data or the screen.
// AppFixture is constructed first, so the application exists before the dialog is created and
// inserted.
struct DialogFixture : vt::AppFixture {
    Dialog* d = new Dialog(Rect(0, 0, 50, 15), "D");
    DialogFixture() { app.desktop->insert(d); }
    // Runs the dialog modally on the keys given; 0 when the script ran out first.
    uint16_t exec(const std::string& keys) {
        // The keys go in after events the test has already pushed, so a queued mouse press is
        // handled before them. The same dialog is run again on each call, which is why text, focus
        // and cursor position carry over from one script to the next.
        dev.type(keys);
        uint16_t c = app.desktop->execView(d);
        return app.inputEnded() ? 0 : c;
    }
    // Flushes first so that the device shows the latest drawing. The row comes before the column,
    // and it is a screen row: the menu bar takes row 0, so a control at row 2 of the dialog is
    // read at row 3.
    std::string cells(int y, int x, int n) { app.flush(); return vt::cells(dev, y, x, n); }
};

TEST(InputLine, EditsWithinItsMaximumAndScrollsWithMarks) {
    DialogFixture f;
    auto* in = new InputLine(Rect(2, 2, 12, 3), 15);   // 8 visible characters between the marks
    f.d->insert(in);
    f.exec("abcdefghijklmnopq");
    EXPECT_EQ(in->data, "abcdefghijklmno");   // stops at 15
    // The cursor stands after the 15th character and needs a cell of its own, so only 7 of the 8
    // cells hold text: positions 8 to 14, "ijklmno".
    EXPECT_EQ(f.cells(3, 2, 10), "◄ijklmno  ");
    // <Del> makes room first: the line is full at 15, drops to 14 without the "a", and the X
    // brings it back to 15.
    f.exec("<Home><Del><Right>X");
    EXPECT_EQ(in->data, "bXcdefghijklmno");
    EXPECT_EQ(f.cells(3, 2, 10), " bXcdefgh►");
    // <Ins> switches to overwriting, so ZZ replaces "bX" even though the line is full. The second
    // <Ins> returns to inserting for the scripts that follow.
    f.exec("<Ins><Home>ZZ<Ins>");
    EXPECT_EQ(in->data, "ZZcdefghijklmno");
    f.exec("<Home><Shift+Right><Shift+Right><Backspace>");
    EXPECT_EQ(in->data, "cdefghijklmno");
}

TEST(InputLine, MousePlacesTheCursorAndDragSelects) {
    DialogFixture f;
    auto* in = new InputLine(Rect(2, 2, 20, 3), 30);   // screen x 3 is its first character
    in->data = "abcdef";
    f.d->insert(in);
    in->select();
    // Column 5 less the first character's column 3 gives position 2, so the X lands between "b"
    // and "c".
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 5, 3, 1, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 5, 3, 0, 1, 0}));
    f.exec("X");
    EXPECT_EQ(in->data, "abXcdef");
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 4, 3, 1, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Move, 7, 3, 1, 0, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 7, 3, 0, 1, 0}));
    f.exec("<Del>");
    EXPECT_EQ(in->data, "adef");   // "bXc" selected from position 1 to 4
}

TEST(InputLine, TypedTextReplacesTheSelectionWhenFocused) {
    DialogFixture f;
    // The button gives the focus somewhere else to go, since the text is selected when the focus
    // arrives at the line.
    f.d->insert(new Button(Rect(2, 5, 12, 7), "~B~", 3000, 0));
    auto* in = new InputLine(Rect(2, 2, 20, 3), 30);
    in->data = "ancien";
    f.d->insert(in);
    f.d->selectNext(true);   // to the button, then back: the text is selected
    f.d->selectNext(true);
    f.exec("neuf");
    EXPECT_EQ(in->data, "neuf");
}

TEST(Cluster, CheckBoxesAndRadioButtons) {
    DialogFixture f;
    auto* cb = new CheckBoxes(Rect(2, 2, 20, 4), {"~P~remier", "~S~econd"});
    auto* rb = new RadioButtons(Rect(22, 2, 40, 5), {"~R~ouge", "~V~ert", "~B~leu"});
    f.d->insert(cb);
    f.d->insert(rb);
    cb->select();
    // The value is a bit mask, one bit a box: 1 after the first <Space>, then 3, back to 1, and 3
    // again with <Alt+S>.
    f.exec("<Space><Down><Space><Space><Alt+S>");
    EXPECT_EQ(cb->value, 3);   // first ticked; second ticked, unticked, ticked by its hot letter
    rb->select();
    // Here the value is the index of the chosen button, and moving with the arrows chooses at
    // once: 0, 1, 2.
    f.exec("<Down><Down>");
    EXPECT_EQ(rb->value, 2);
    f.exec("v");   // plain hot letter: the radio buttons take no text
    EXPECT_EQ(rb->value, 1);
    EXPECT_EQ(f.cells(3, 2, 13), " [X] Premier ");
    EXPECT_EQ(f.cells(4, 2, 13), " [X] Second  ");
    EXPECT_EQ(f.cells(4, 22, 10), " (•) Vert ");
    EXPECT_EQ(f.cells(5, 22, 10), " ( ) Bleu ");
}

TEST(ScrollBar, KeysMouseAndWheel) {
    DialogFixture f;
    auto* bar = new ScrollBar(Rect(2, 2, 22, 3));   // 18 cells between the arrows
    bar->setParams(1, 1, 20, 20, 1);
    // Lets select() give the bar the focus, which the key scripts below depend on.
    bar->options |= ofSelectable;
    f.d->insert(bar);
    bar->select();
    f.exec("<Right><Right><End>");
    EXPECT_EQ(bar->value, 20);
    // <Home> goes to the minimum, 1, and <Left> must stay there instead of going to 0.
    f.exec("<Home><Left>");
    EXPECT_EQ(bar->value, 1);
    EXPECT_EQ(f.cells(3, 2, 20), "◄■▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒►");
    // A press on the right arrow steps once.
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 21, 3, 1, 1, 0}));
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 21, 3, 0, 1, 0}));
    // An empty script adds no keys; the run is only there to handle the mouse events queued above.
    f.exec("");
    EXPECT_EQ(bar->value, 2);
    f.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::WheelDown, 10, 3, 0, 0, 0}));
    f.exec("");
    EXPECT_EQ(bar->value, 3);
}

TEST(ListBox, KeysMoveTheFocusAndSortedSearchFindsPrefixes) {
    DialogFixture f;
    auto* bar = new ScrollBar(Rect(20, 2, 21, 6));
    f.d->insert(bar);
    auto* list = new SortedListBox(Rect(2, 2, 20, 6), 1, bar);
    // Given out of order on purpose. Sorted, the items are Abricot, banane, cerise, poire, pomme,
    // prune, and the indexes checked below refer to that order.
    list->newList({"poire", "Abricot", "pomme", "banane", "cerise", "prune"});
    f.d->insert(list);
    list->select();
    EXPECT_EQ(list->items.front(), "Abricot");
    f.exec("<Down><Down>");
    EXPECT_EQ(list->focused, 2);
    EXPECT_EQ(bar->value, 2);
    // "pomme" is item 4 and the list shows 4 rows, so the top item has to move to 1 for row 4 to
    // be the last one visible.
    f.exec("pom");
    EXPECT_EQ(list->getText(list->focused, 20), "pomme");
    EXPECT_EQ(list->topItem, 1);   // scrolled so that the focus shows
    // Two backspaces shorten the search text from "pom" to "p"; the "r" then makes it "pr", which
    // only "prune" matches.
    f.exec("<Backspace><Backspace>r");
    EXPECT_EQ(list->getText(list->focused, 20), "prune");
    f.exec("<Ctrl+PgUp>");
    EXPECT_EQ(list->focused, 0);
    EXPECT_EQ(list->topItem, 0);
}

TEST(StaticText, WrapsAtWordsAndCentresMarkedLines) {
    struct Case { std::string text; int width; std::vector<std::string> lines; };
    // A leading \x03 centres its line: "ab" in 8 columns starts at (8 - 2) / 2 = 3. The literal is
    // split after \x03 because "a" and "b" are hex digits and would be read as part of the escape.
    // A word longer than the width is cut, and two \r in a row give an empty line.
    const std::vector<Case> cases = {
        {"un deux trois quatre", 9, {"un deux", "trois", "quatre"}},
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"\x03" "ab\r\x03" "abcd\rx", 8, {"   ab", "  abcd", "x"}},
        {"a\r\rb", 5, {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        auto lines = StaticText::layout(c.text, c.width);
        std::vector<std::string> got;
        // Turns the line's starting column into leading spaces, so that one string comparison
        // checks both position and text.
        for (const auto& l : lines) got.push_back(std::string(static_cast<size_t>(l.x), ' ') + l.text);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

TEST(Label, HotLetterFocusesItsControlAndLightsUp) {
    DialogFixture f;
    auto* a = new InputLine(Rect(10, 2, 30, 3), 10);
    auto* b = new InputLine(Rect(10, 4, 30, 5), 10);
    f.d->insert(a);
    f.d->insert(new Label(Rect(2, 2, 10, 3), "~P~rem", a));
    f.d->insert(b);
    f.d->insert(new Label(Rect(2, 4, 10, 5), "~D~eux", b));
    a->select();
    f.exec("<Alt+D>");
    EXPECT_TRUE(b->state & sfFocused);
    f.app.flush();
    // Palette entries are numbered from 1, hence the - 1. Unlike cells(), at() takes the column
    // first: row 5 is the second label, row 3 the first.
    EXPECT_EQ(f.dev.screen().at(4, 5).attr, static_cast<uint8_t>(f.app.palette()[39 - 1]));   // selected
    EXPECT_EQ(f.dev.screen().at(4, 3).attr, static_cast<uint8_t>(f.app.palette()[38 - 1]));   // normal
}

TEST(Button, DrawnWithShadowAndPressedByHotLetter) {
    DialogFixture f;
    f.d->insert(new Button(Rect(10, 8, 20, 10), "O~K~", cmOK, bfDefault));
    f.d->insert(new InputLine(Rect(2, 2, 30, 3), 10));
    // The face takes 9 of the 10 columns and the shadow the last one; on the row below, the shadow
    // starts one column in.
    EXPECT_EQ(f.cells(9, 10, 10), "   OK    ▄");
    EXPECT_EQ(f.cells(10, 10, 10), " ▀▀▀▀▀▀▀▀▀");
    // A plain letter goes to the focused input line and the script runs out, so exec() gives 0.
    // With Alt the letter reaches the button, whose command ends the dialog.
    EXPECT_EQ(f.exec("k"), 0);   // the input line takes the letter
    EXPECT_EQ(f.exec("<Alt+K>"), cmOK);
}

TEST(History, ButtonOpensTheListAndTheChoiceFillsTheLine) {
    DialogFixture f;
    // The history lists are shared by the whole process, so the test empties them before and
    // after. The number 7 ties the entries added here to the button below.
    history::clear();
    history::add(7, "ancien");
    history::add(7, "récent");
    auto* in = new InputLine(Rect(2, 2, 20, 3), 30);
    f.d->insert(in);
    f.d->insert(new HistoryButton(Rect(20, 2, 23, 3), in, 7));
    in->select();
    f.exec("<Down><Down><Enter>");
    EXPECT_EQ(in->data, "ancien");
    history::clear();
}

}  // namespace
