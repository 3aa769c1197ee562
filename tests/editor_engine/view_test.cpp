// The editor view on the headless console: keys in, screen text and attributes out.
#include <string>
#include <vector>

#include "engine/indicator.h"
#include "tests/editor_engine/support.h"
#include "tests/views/support.h"
#include "views/desktop.h"
#include "views/scrollbar.h"
#include "views/window.h"

using editor::TextEditor;
using console::InputEvent;
using console::MouseEvent;

namespace {

// A framed window at the top-left of the desktop holding an editor, its scroll bars and its
// indicator, laid out as an edit window lays them out; a clipboard editor beside it.
struct Fixture {
    // Declared first and so destroyed last, after the clipboard editor and the notices. The raw
    // pointers below are only handles for the tests: each view is handed over by insert, and the
    // destructor deletes none of them.
    vt::AppFixture f;
    views::Window* window = nullptr;
    TextEditor* ed = nullptr;
    editor::PositionIndicator* indicator = nullptr;
    views::ScrollBar* hBar = nullptr;
    views::ScrollBar* vBar = nullptr;
    std::unique_ptr<TextEditor> clipboard;
    std::vector<std::string> notices;

    // The default 40 x 12 window leaves the editor 38 columns by 10 rows once the frame is taken
    // off; the scrolling and painting tests count on these two numbers.
    explicit Fixture(const std::string& text, int width = 40, int height = 12) {
        window = new views::Window(views::Rect(0, 0, width, height), "t", views::wnNoNumber);
        hBar = new views::ScrollBar(views::Rect(18, height - 1, width - 2, height));
        vBar = new views::ScrollBar(views::Rect(width - 1, 1, width, height - 1));
        indicator = new editor::PositionIndicator(views::Rect(2, height - 1, 16, height));
        for (views::View* v : {static_cast<views::View*>(hBar), static_cast<views::View*>(vBar),
                               static_cast<views::View*>(indicator)}) {
            // Hidden before they go in, and never shown again by the fixture itself. The typing
            // test still reads the indicator from the screen, so its showing is left to the views.
            v->hide();
            window->insert(v);
        }
        views::Rect inner = window->getExtent();
        // Negative growth shrinks the rectangle by one cell on each side, which keeps the editor
        // inside the frame.
        inner.grow(-1, -1);
        ed = new TextEditor(inner, hBar, vBar, indicator, 4096);
        window->insert(ed);
        f.app.desktop->insert(window);
        ed->setText(text);
        clipboard = eng::makeEditor("", 4096);
        clipboard->undoAllowed = false;
        // Copy, cut and paste reach the clipboard through this global, so two fixtures alive at
        // once share the pointer set by the later one.
        editor::ClipboardEditor = clipboard.get();
        editor::EditorInformation = [this](std::string_view t) { notices.emplace_back(t); };
    }
    // Both globals refer into this object, one to the editor held by the unique_ptr and one
    // through the captured this. They are cleared here because the members are destroyed right
    // after this body.
    ~Fixture() {
        editor::ClipboardEditor = nullptr;
        editor::EditorInformation = nullptr;
    }
    void run(const std::string& keys) { f.run(keys); }
    // Sends one raw key code with a chosen shift state, for keys whose exact code matters to the
    // test, and handles it at once.
    void key(uint16_t code, uint8_t shift = 0) {
        f.dev.pushKey(code, shift);
        f.app.runScript();
    }
    // Only queues the event; nothing reacts until the next run, which is why the mouse tests end
    // each gesture with run(""). Coordinates are screen cells: the tests write 1 + column and 2 +
    // row, to step over the frame and over the screen line above the desktop.
    void mouse(MouseEvent::Kind kind, int x, int y, uint8_t buttons, uint8_t shift = 0) {
        f.dev.pushEvent(InputEvent::ofMouse({kind, x, y, buttons, 1, shift}));
    }
    // Editor row y (0 = first text row) as UTF-8, n cells from the editor's left edge.
    std::string row(int y, int n = 10) { return vt::cells(f.dev, 2 + y, 1, n); }
    // One byte per cell. The substr drops the frame's column, so index 0 is the editor's first
    // column.
    std::string attrs(int y, int n) { return f.dev.rowAttrs(2 + y).substr(1, static_cast<size_t>(n)); }
    char normal() const { return static_cast<char>(ed->getColor(1) & 0xFF); }
    char selected() const { return static_cast<char>(ed->getColor(2) & 0xFF); }
    // The leading 1 is the desktop's first screen row and size.y - 1 the window's bottom border;
    // columns 2 to 15 are the 14 cells given to the indicator.
    std::string indicatorText() { return vt::cells(f.dev, 1 + window->size.y - 1, 2, 14); }
};

TEST(EditorView, TypingShowsTextIndicatorAndModifiedMark) {
    Fixture t("");
    t.run("abc<Enter>de");
    EXPECT_EQ(t.row(0, 5), "abc  ");
    EXPECT_EQ(t.row(1, 5), "de   ");
    EXPECT_EQ(t.ed->text(), "abc\r\nde");
    EXPECT_EQ(t.indicatorText(), "☼════ 2:3 ════");
    EXPECT_EQ(t.f.dev.cursor().x, 1 + 2);
    EXPECT_EQ(t.f.dev.cursor().y, 2 + 1);
}

// Enter is pressed after the "a", so the new break lands before the existing one. The mixed text,
// whose first break is CR LF, gets a CR LF, and so does a text with no break at all.
TEST(EditorView, LineBreaksTakeTheTextsOwnStyle) {
    struct { const char* text; const char* expected; } cases[] = {
        {"a\nb", "a\nx\nb"}, {"a\rb", "a\rx\rb"}, {"a\r\nb\nc", "a\r\nx\r\nb\nc"}, {"ab", "a\r\nxb"},
    };
    for (auto& c : cases) {
        Fixture t(c.text);
        t.run("<Right><Enter>x");
        EXPECT_EQ(t.ed->text(), c.expected) << c.text;
        eng::expectConsistent(*t.ed);
    }
}

// X and Y replace a and b, but Z meets the line end and is inserted before it, so the lines are
// not joined. In the second text one undo both removes the X and brings back the a it replaced.
TEST(EditorView, OverwriteReplacesInTheLineButNeverItsEnd) {
    Fixture t("ab\r\ncd");
    t.run("<Ins>XYZ");
    EXPECT_EQ(t.ed->text(), "XYZ\r\ncd");
    Fixture u("abc");
    u.run("<Ins>X");
    EXPECT_EQ(u.ed->text(), "Xbc");
    u.run("<Ctrl+U>");
    EXPECT_EQ(u.ed->text(), "abc");
}

TEST(EditorView, ShiftArrowsSelectAndThePaintReachesTheRightEdge) {
    Fixture t("abc\r\ndef\r\nghi");
    t.run("<Right><Shift+Right><Shift+Right>");
    EXPECT_EQ(t.ed->selectionStart, 1);
    EXPECT_EQ(t.ed->selectionEnd, 3);
    EXPECT_EQ(t.attrs(0, 5), (std::string{t.normal(), t.selected(), t.selected(), t.normal(), t.normal()}));
    // From offset 3, the end of row 0, the cursor keeps column 3 and lands on 5 + 3 = 8. The end
    // of a selection is exclusive, so the CR LF after "def" stays outside it.
    t.run("<Shift+Down>");
    EXPECT_EQ(t.ed->selectionEnd, 8);
    // Row 0's line end lies inside the selection: selected to the right edge; row 1 up to column 3.
    EXPECT_EQ(t.attrs(0, 38), std::string(1, t.normal()) + std::string(37, t.selected()));
    EXPECT_EQ(t.attrs(1, 5), (std::string{t.selected(), t.selected(), t.selected(), t.normal(), t.normal()}));
    t.run("<Left>");
    EXPECT_FALSE(t.ed->hasSelection());
}

// The low byte of 0x5032 is the character '2', so code that looked at the character before the
// movement would insert it. Moving down from offset 0 skips "abc" and its CR LF, hence the
// selection 0 to 5.
TEST(EditorView, ShiftWithAKeypadDigitMovesAndNeverTypes) {
    Fixture t("abc\r\ndef");
    t.key(0x5032, console::kShift);   // Shift+keypad 2 (Down) as a keyboard with its digit reports it
    EXPECT_EQ(t.ed->text(), "abc\r\ndef");
    EXPECT_EQ(t.ed->selectionEnd, 5);
    EXPECT_EQ(t.ed->selectionStart, 0);
}

TEST(EditorView, BlockKeysMarkCopyPasteCutAndHide) {
    Fixture t("one two");
    t.run("<Ctrl+K>b<Right><Right><Right>");   // mark, then the cursor moves extend
    EXPECT_EQ(t.ed->selectionEnd, 3);
    t.run("<Ctrl+K><Ctrl+K>");                 // copy
    EXPECT_EQ(t.clipboard->text(), "one");
    EXPECT_FALSE(t.clipboard->modified);
    // End must move without extending here, so the copy has ended the marking begun by Ctrl+K b.
    // The paste then adds at offset 7 and leaves the first "one" in place.
    t.run("<End><Ctrl+K>c");                   // paste at the end
    EXPECT_EQ(t.ed->text(), "one twoone");
    EXPECT_FALSE(t.ed->hasSelection());
    t.run("<Home><Shift+Right><Shift+Right><Ctrl+K>Y");   // cut
    EXPECT_EQ(t.ed->text(), "e twoone");
    EXPECT_EQ(t.clipboard->text(), "on");                 // the cut text replaced the clipboard's selection
    // Text put in the clipboard stays selected there, and that selection is what the next cut or
    // copy replaces: "one" gave way to "on" instead of growing to "oneon".
    EXPECT_EQ(t.clipboard->textRange(t.clipboard->selectionStart, t.clipboard->selectionEnd), "on");
    t.run("<Shift+Right><Ctrl+K>h");
    EXPECT_FALSE(t.ed->hasSelection());
    EXPECT_EQ(t.ed->text(), "e twoone");
}

// After a prefix, a control key, a capital and a small letter must all reach the same command. The
// dialog code recorded by the log tells which command ran.
TEST(EditorView, PrefixesNormaliseTheSecondKey) {
    struct Case { const char* keys; int16_t dialog; };
    // Find and replace ask with their dialogs (cancelled here); search again with no text
    // reports that nothing was found.
    for (const Case& c : {Case{"<Ctrl+Q><Ctrl+F>", editor::dlgFind}, Case{"<Ctrl+Q>F", editor::dlgFind},
                          Case{"<Ctrl+Q>f", editor::dlgFind}, Case{"<Ctrl+Q>a", editor::dlgReplace},
                          Case{"<Ctrl+L>", editor::dlgNotFound}}) {
        Fixture t("abc");
        // Built afresh for each case, so codes holds the calls of one key sequence, and its
        // destructor puts the default dialog back before the next round.
        eng::DialogLog log;
        // The search text is a global shared by all editors; a value left by another test would
        // change what Ctrl+L does.
        editor::FindText.clear();
        t.run(c.keys);
        EXPECT_EQ(log.codes, std::vector<int16_t>{c.dialog}) << c.keys;
        EXPECT_EQ(t.ed->text(), "abc") << c.keys;
    }
    Fixture t("abc");
    t.run("<Ctrl+K>x");   // X is not in the block table: typed
    EXPECT_EQ(t.ed->text(), "xabc");
    t.run("<Ctrl+K><Right>");   // an arrow after a prefix is not a movement
    EXPECT_EQ(t.ed->cursorPos, 1);
    // From offset 1 the two sequences end at 4, the end of "xabc". A keyPrefix of 0 shows that
    // each second key used up its prefix.
    t.run("<Ctrl+Q>r<Ctrl+Q>d");
    EXPECT_EQ(t.ed->cursorPos, 4);
    EXPECT_EQ(t.ed->keyPrefix, 0);
}

// A tab moves to the next multiple of 8, even from a column that already is one: column 5 goes to
// 8, column 8 to 16 and column 0 to 8. lineColOf counts the same way with col |= 7 followed by
// ++col.
TEST(EditorView, TabsExpandToEveryEighthColumn) {
    Fixture t("abcde\tX\r\nabcdefgh\tY\r\n\tZ");
    // No keys are needed, but the application must run once for the loaded text to reach the
    // screen.
    t.run("");
    EXPECT_EQ(t.row(0, 9), "abcde   X");
    EXPECT_EQ(t.row(1, 17), "abcdefgh        Y");
    EXPECT_EQ(t.row(2, 9), "        Z");
}

// A lone LF and a lone CR each start a new row and draw nothing, while bytes 0x01 and 0x1B take
// one cell each with their console glyphs.
TEST(EditorView, LoneLineEndsAndControlBytesShowAsGlyphs) {
    Fixture t(std::string("a\nb\rc\x01\x1b"));
    t.run("");
    EXPECT_EQ(t.row(0, 2), "a ");
    EXPECT_EQ(t.row(1, 2), "b ");
    EXPECT_EQ(t.row(2, 4), "c☺← ");
}

TEST(EditorView, DeletionsOfLinesAndWords) {
    Fixture t("ab\r\ncd\r\nef");
    t.run("<Down><Ctrl+Y>");
    EXPECT_EQ(t.ed->text(), "ab\r\nef");
    t.run("<Backspace>");   // at a line start: the CR LF pair goes in one step
    EXPECT_EQ(t.ed->text(), "abef");
    // With the cursor at offset 2 of "abef", Ctrl+Q y deletes to the end of the line and Ctrl+Q h
    // then deletes back to its start.
    t.run("<Ctrl+Q>y");
    EXPECT_EQ(t.ed->text(), "ab");
    t.run("<Ctrl+Q>h");
    EXPECT_EQ(t.ed->text(), "");
    Fixture w("if x then");
    // The blank after the word goes with it: "if " is removed, not just "if".
    w.run("<Ctrl+T>");
    EXPECT_EQ(w.ed->text(), "x then");
}

TEST(EditorView, AutoIndentIsOffUntilCtrlO) {
    Fixture t("  \tab");
    t.run("<End><Enter>x");
    EXPECT_EQ(t.ed->text(), "  \tab\r\nx");
    // Up and End return to the first line, whose leading blanks are copied as they are: two spaces
    // and a tab, with the tab not turned into spaces.
    t.run("<Ctrl+O><Up><End><Enter>y");
    EXPECT_EQ(t.ed->text(), "  \tab\r\n  \ty\r\nx");
    // One undo takes away the break and its indentation together.
    t.run("<Ctrl+U>");
    EXPECT_EQ(t.ed->text(), "  \tab\r\nx");
}

TEST(EditorView, UndoAfterTypingAndBackspaces) {
    Fixture t("xy");
    // Backspacing over freshly typed characters shrinks the same undo record: of "abc" only the
    // "a" remains to be undone, so one Ctrl+U gives "xy" again and does not bring back the b and
    // c.
    t.run("<Right>abc<Backspace><Backspace>");
    EXPECT_EQ(t.ed->text(), "xay");
    t.run("<Ctrl+U>");
    EXPECT_EQ(t.ed->text(), "xy");
    t.run("z<Left><Ctrl+U>");   // the arrow dropped the record
    EXPECT_EQ(t.ed->text(), "xzy");
}

TEST(EditorView, CursorMovesScrollTheViewAndItsBars) {
    std::string text;
    for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    Fixture t(text, 40, 12);   // 10 text rows
    t.ed->select();
    t.run("<PgDn>");
    EXPECT_EQ(t.ed->cursorLine, 9);
    EXPECT_EQ(t.ed->scrollLine, 0);
    t.run("<Down>");
    EXPECT_EQ(t.ed->scrollLine, 1);
    EXPECT_EQ(t.row(0, 7), "line 1 ");
    EXPECT_EQ(t.vBar->value, 1);
    EXPECT_EQ(t.vBar->maxVal, 51 - 10);
    t.run("<Ctrl+PgDn>");
    EXPECT_EQ(t.ed->cursorLine, 50);
    EXPECT_EQ(t.row(9, 7), "       ");
    EXPECT_EQ(t.row(8, 8), "line 49 ");
    t.run("<Ctrl+PgUp><Up>");
    EXPECT_EQ(t.ed->cursorPos, 0);
    EXPECT_EQ(t.row(0, 7), "line 0 ");
    // The bar moved by its owner scrolls the text.
    t.vBar->setValue(20);
    t.run("");
    EXPECT_EQ(t.ed->scrollLine, 20);
    EXPECT_EQ(t.row(0, 8), "line 20 ");
}

// Ctrl+Home and Ctrl+End go to the ends of the text as Ctrl+PgUp and Ctrl+PgDn do; with Shift
// they select up to there.
TEST(EditorView, CtrlHomeAndCtrlEndGoToTheEndsOfTheText) {
    Fixture t("un\r\ndeux\r\ntrois");
    t.ed->select();
    t.run("<Down><Right><Ctrl+End>");
    EXPECT_EQ(t.ed->cursorPos, t.ed->textLength);
    t.run("<Ctrl+Home>");
    EXPECT_EQ(t.ed->cursorPos, 0);
    t.run("<Down><Ctrl+Shift+End>");
    EXPECT_EQ(t.ed->selectionStart, 4);
    EXPECT_EQ(t.ed->selectionEnd, t.ed->textLength);
    // The anchor stays at 4, the start of "deux", while the cursor jumps from one end to the
    // other. The selection therefore turns over from 4 to 15 into 0 to 4.
    t.run("<Ctrl+Shift+Home>");
    EXPECT_EQ(t.ed->selectionStart, 0);
    EXPECT_EQ(t.ed->selectionEnd, 4);
}

// The cursor may stand at column 301 while the view stops at 256 - 38 = 218, so it lies beyond the
// right edge. Typing there must still insert.
TEST(EditorView, LongLinesScrollOnlyToTheirFirst256Columns) {
    Fixture t(std::string(300, 'a') + "b");
    t.run("<End>");
    EXPECT_EQ(t.ed->cursorColumn, 301);
    EXPECT_EQ(t.ed->scrollColumn, 256 - 38);
    t.run("c");
    EXPECT_EQ(t.ed->textLength, 302);
}

TEST(EditorView, MouseClickDragAndDoubleClick) {
    Fixture t("abc\r\ndefgh\r\nij");
    t.ed->select();
    t.mouse(MouseEvent::Press, 1 + 2, 2 + 1, 1);   // row 1, column 2
    t.mouse(MouseEvent::Release, 1 + 2, 2 + 1, 0);
    t.run("");
    EXPECT_EQ(t.ed->cursorPos, 7);
    // Pressed at offset 1 and dragged to row 1, column 4, which is offset 5 + 4 = 9.
    t.mouse(MouseEvent::Press, 1 + 1, 2 + 0, 1);
    t.mouse(MouseEvent::Move, 1 + 4, 2 + 1, 1);
    t.mouse(MouseEvent::Release, 1 + 4, 2 + 1, 0);
    t.run("");
    EXPECT_EQ(t.ed->selectionStart, 1);
    EXPECT_EQ(t.ed->selectionEnd, 9);
    // A double click takes the whole line; dragging extends by lines.
    t.mouse(MouseEvent::Press, 1 + 1, 2 + 1, 1);
    t.mouse(MouseEvent::Release, 1 + 1, 2 + 1, 0);
    t.mouse(MouseEvent::Press, 1 + 1, 2 + 1, 1);
    t.mouse(MouseEvent::Release, 1 + 1, 2 + 1, 0);
    t.run("");
    EXPECT_EQ(t.ed->selectionStart, 5);
    EXPECT_EQ(t.ed->selectionEnd, 12);
}

// The plain click sets the anchor at offset 1; the click with Shift moves only the other end, to 5
// + 3 = 8.
TEST(EditorView, ShiftClickExtendsTheSelectionFromTheCursor) {
    Fixture t("abc\r\ndefgh\r\nij");
    t.ed->select();
    t.mouse(MouseEvent::Press, 1 + 1, 2 + 0, 1);   // row 0, column 1
    t.mouse(MouseEvent::Release, 1 + 1, 2 + 0, 0);
    t.mouse(MouseEvent::Press, 1 + 3, 2 + 1, 1, console::kLeftShift);
    t.mouse(MouseEvent::Release, 1 + 3, 2 + 1, 0, console::kLeftShift);
    t.run("");
    EXPECT_EQ(t.ed->selectionStart, 1);
    EXPECT_EQ(t.ed->selectionEnd, 8);
}

// Ins and Ctrl+V flip the same flag, and the view's cursor state must change with it in both
// directions.
TEST(EditorView, InsertKeyTogglesOverwriteWithTheBlockCursor) {
    Fixture t("abc");
    t.run("<Ins>");
    EXPECT_TRUE(t.ed->overwrite);
    EXPECT_TRUE(t.ed->getState(views::sfCursorIns));
    t.run("<Ctrl+V>");
    EXPECT_FALSE(t.ed->overwrite);
    EXPECT_FALSE(t.ed->getState(views::sfCursorIns));
}

TEST(EditorView, PageUpNearTheTopGoesToTheStartAndTheWheelScrolls) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "ligne " + std::to_string(i) + "\r\n";
    Fixture t(text);
    t.run("<Down><Down><Right><Right><PgUp>");
    EXPECT_EQ(t.ed->cursorPos, 0);
    t.f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::WheelDown, 5, 5, 0, 0, 0}));
    t.run("");
    EXPECT_EQ(t.ed->scrollLine, 3);
    EXPECT_EQ(t.row(0, 8), "ligne 3 ");
    EXPECT_EQ(t.ed->cursorPos, 0);   // the wheel moves the view, not the cursor
}

TEST(EditorView, CtrlKCtrlYCutsTheSelection) {
    Fixture t("abcdef");
    t.run("<Shift+Right><Shift+Right><Ctrl+K><Ctrl+Y>");
    EXPECT_EQ(t.ed->text(), "cdef");
    EXPECT_EQ(t.clipboard->text(), "ab");
    t.run("<End>");
    // The key is sent by its raw code and pastes at the end, where nothing is selected to be
    // replaced.
    t.key(0x0500);   // Shift+Ins as the application delivers it
    EXPECT_EQ(t.ed->text(), "cdefab");
}

// Cut and clear need a selection, undo needs a change and paste needs text in the clipboard.
// Typing x over the selection ends the test with something to undo and nothing left to copy.
TEST(EditorView, CommandsFollowTheEditorsState) {
    Fixture t("abc");
    t.ed->select();
    t.run("");
    using views::View;
    EXPECT_FALSE(View::commandEnabled(views::cmCut));
    EXPECT_FALSE(View::commandEnabled(views::cmUndo));
    EXPECT_FALSE(View::commandEnabled(views::cmPaste));
    EXPECT_TRUE(View::commandEnabled(editor::cmFind));
    t.run("<Shift+Right>");
    EXPECT_TRUE(View::commandEnabled(views::cmCut));
    EXPECT_TRUE(View::commandEnabled(views::cmClear));
    t.key(0x0400);   // Ctrl+Ins as the application delivers it
    EXPECT_TRUE(View::commandEnabled(views::cmPaste));
    t.run("x");
    EXPECT_TRUE(View::commandEnabled(views::cmUndo));
    EXPECT_FALSE(View::commandEnabled(views::cmCopy));
}

}  // namespace
