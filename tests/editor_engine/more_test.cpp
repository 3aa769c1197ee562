// The editor's stream form, texts past the counted lines, the clipboard's edge cases, the mouse
// outside the view and the commands on deactivation.
#include <string>

#include "engine/indicator.h"
#include "tests/editor_engine/support.h"
#include "tests/views/support.h"
#include "views/desktop.h"
#include "views/scrollbar.h"
#include "views/stream.h"
#include "views/window.h"

using editor::TextEditor;

namespace {

// Builds a 40 x 12 window whose editor shows 38 columns and 10 rows and is wired to two scroll
// bars and a position indicator in the same window. The caller gets the window and must hand it
// on, to a smart pointer or the desktop; *ed is a plain pointer for reaching the editor inside.
// The buffer size of 2000 and the disabled undo are the values the stream test looks for after
// reading back.
views::Window* editWindow(TextEditor** ed) {
    auto* w = new views::Window(views::Rect(0, 0, 40, 12), "t", views::wnNoNumber);
    auto* h = new views::ScrollBar(views::Rect(18, 11, 38, 12));
    auto* v = new views::ScrollBar(views::Rect(39, 1, 40, 11));
    auto* ind = new editor::PositionIndicator(views::Rect(2, 11, 16, 12));
    w->insert(h);
    w->insert(v);
    w->insert(ind);
    *ed = new TextEditor(views::Rect(1, 1, 39, 11), h, v, ind, 2000);
    (*ed)->undoAllowed = false;
    w->insert(*ed);
    return w;
}

TEST(Stream, EditorKeepsItsPeersBufferSizeAndUndoSetting) {
    views::registerViewsTypes();
    // Reading creates objects through the factories registered here, so the editor and indicator
    // types must be known before readObject runs.
    views::StreamRegistry::add(editor::kTypeTextEditor, [] { return new TextEditor; });
    views::StreamRegistry::add(editor::kTypePositionIndicator, [] { return new editor::PositionIndicator; });
    TextEditor* ed = nullptr;
    std::unique_ptr<views::Window> w(editWindow(&ed));
    // Gives the editor some text, so that the length of 0 found after reading shows that the text
    // stays out of the stream.
    ed->setText("not stored");
    views::ObjectStream out;
    out.writeObject(w.get());
    views::ObjectStream in(out.data());
    std::unique_ptr<views::View> back(in.readObject());
    ASSERT_TRUE(in.ok());
    auto* w2 = dynamic_cast<views::Window*>(back.get());
    ASSERT_NE(w2, nullptr);
    TextEditor* ed2 = nullptr;
    editor::PositionIndicator* ind2 = nullptr;
    // The copies are picked out by type, so the test does not depend on the order of the window's
    // children.
    for (views::View* v : w2->children()) {
        if (auto* t = dynamic_cast<TextEditor*>(v)) ed2 = t;
        if (auto* i = dynamic_cast<editor::PositionIndicator*>(v)) ind2 = i;
    }
    ASSERT_NE(ed2, nullptr);
    EXPECT_EQ(ed2->bufferSize, 2000);
    EXPECT_FALSE(ed2->undoAllowed);
    EXPECT_TRUE(ed2->valid(0));
    EXPECT_EQ(ed2->textLength, 0);
    // The link must lead to the indicator read back with the new window, not to the one in the
    // window that was written.
    EXPECT_EQ(ed2->indicator, ind2);
    ASSERT_NE(ed2->hScrollBar, nullptr);
    ASSERT_NE(ed2->vScrollBar, nullptr);
    EXPECT_TRUE(ed2->vScrollBar->vertical());
    EXPECT_EQ(ed2->lockCount, 1);   // held until the editor is in use
    ed2->setState(views::sfActive, true);
    EXPECT_EQ(ed2->lockCount, 0);
    // A truncated stream is damage, never a crash.
    for (size_t cut = 1; cut < out.data().size(); cut += 7) {
        // Tries prefixes of 1, 8, 15 bytes and so on, each shorter than the whole stream. Whatever
        // readObject returns goes into a unique_ptr, so a partly built object is freed too.
        views::ObjectStream part(out.data().substr(0, cut));
        std::unique_ptr<views::View> v(part.readObject());
        EXPECT_FALSE(part.ok()) << cut;
    }
}

TEST(ManyLines, MoreLinesThanTheCountersHoldStillEdit) {
    eng::DialogLog log;
    auto e = eng::makeEditor(std::string(40000, '\r') + "fin", static_cast<uint16_t>(editor::kMaxTextSize), 40, 10);
    // The order matters for the length checked below: the cursor goes to the end, back to the
    // start and then a page down, so the deleted line is an empty one of a single CR.
    for (uint16_t c : {editor::cmToTextEnd, editor::cmPageUp, editor::cmCursorUp, editor::cmToTextStart,
                       editor::cmPageDown, editor::cmDeleteLine})
        e->doCommand(c, 0, false);
    e->TrackCursor(true);
    e->draw();
    e->insertText("x", 1, false);
    // 40000 CRs and "fin" are 40003 bytes; the deleted line takes one away and the typed x adds
    // one.
    EXPECT_EQ(e->textLength, 40000u + 3 - 1 + 1);
}

TEST(Clipboard, PasteOfAnEmptyClipboardSelectionDeletesAndCopyOfNothingKeepsTheClipboard) {
    auto clip = eng::makeEditor("kept");
    clip->undoAllowed = false;
    editor::ClipboardEditor = clip.get();
    // The clipboard's content is the selected part of this editor's text, not the whole text, so
    // "kept" has to be selected to count.
    clip->SetSelection(0, 4, false);
    auto e = eng::makeEditor("abcdef");
    // Copy with no selection leaves the clipboard's text alone.
    EXPECT_FALSE(e->clipCopy());
    EXPECT_EQ(clip->text(), "kept");
    clip->SetSelection(2, 2, false);
    e->SetSelection(1, 3, false);
    // With nothing selected in the clipboard editor the paste replaces "bc" with an empty string,
    // which leaves "adef".
    e->clipPaste();
    EXPECT_EQ(e->text(), "adef");
    // In the clipboard editor itself, copy and paste do nothing.
    clip->SetSelection(0, 2, false);
    EXPECT_FALSE(clip->clipCopy());
    clip->clipPaste();
    EXPECT_EQ(clip->text(), "kept");
    EXPECT_FALSE(clip->modified);
    // ClipboardEditor is a global plain pointer; it is cleared before clip is destroyed, or later
    // tests would reach a dead editor through it.
    editor::ClipboardEditor = nullptr;
    e->clipPaste();   // no clipboard: nothing
    EXPECT_EQ(e->text(), "adef");
}

TEST(Clipboard, CutNeedsACopy) {
    auto e = eng::makeEditor("abcdef");
    e->SetSelection(1, 3, false);
    e->clipCut();   // no clipboard editor: the text stays
    EXPECT_EQ(e->text(), "abcdef");
    auto clip = eng::makeEditor("");
    editor::ClipboardEditor = clip.get();
    // The refused cut left "bc" selected, so the same call now has something to move.
    e->clipCut();
    EXPECT_EQ(e->text(), "adef");
    EXPECT_EQ(clip->text(), "bc");
    e->undo();
    EXPECT_EQ(e->text(), "abcdef");
    editor::ClipboardEditor = nullptr;
}

TEST(Mouse, DraggingBelowTheViewScrollsAndExtends) {
    vt::AppFixture f;
    TextEditor* ed = nullptr;
    auto* w = editWindow(&ed);
    f.app.desktop->insert(w);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "l" + std::to_string(i) + "\r\n";
    ed->setText(text);
    using console::InputEvent;
    using console::MouseEvent;
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Press, 2, 3, 1, 1, 0}));
    f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Move, 2, 20, 1, 1, 0}));   // below the window
    std::vector<int> scrolls;
    // The 16 steps type nothing, so the button stays down below the view while the loop runs. The
    // release queued at step 14 ends the drag before the steps run out.
    vt::steps(f.app, f.dev, std::vector<std::string>(16, ""), [&](size_t i) {
        scrolls.push_back(ed->scrollLine);
        if (i == 14) f.dev.pushEvent(InputEvent::ofMouse({MouseEvent::Release, 2, 20, 0, 1, 0}));
    });
    EXPECT_EQ(ed->selectionStart, 5);   // pressed on line 1, column 1
    EXPECT_GT(ed->scrollLine, 0);
    // The view has 10 rows, so scrollLine + 9 is its bottom row: the cursor stays at the lower
    // edge while the text scrolls.
    EXPECT_EQ(ed->cursorLine, ed->scrollLine + 9);
    EXPECT_EQ(ed->selectionEnd, ed->cursorPos);
}

TEST(Commands, DeactivationDisablesTheEditorsCommands) {
    vt::AppFixture f;
    TextEditor* ed = nullptr;
    auto* w = editWindow(&ed);
    f.app.desktop->insert(w);
    ed->setText("abc");
    // Selects the a, which makes Copy available; the check after deactivation then sees a real
    // change.
    f.run("<Shift+Right>");
    EXPECT_TRUE(views::View::commandEnabled(views::cmCopy));
    EXPECT_TRUE(ed->hScrollBar->getState(views::sfVisible));
    ed->setState(views::sfActive, false);
    EXPECT_FALSE(views::View::commandEnabled(views::cmCopy));
    EXPECT_FALSE(views::View::commandEnabled(editor::cmFind));
    EXPECT_FALSE(ed->hScrollBar->getState(views::sfVisible));
    EXPECT_FALSE(ed->indicator->getState(views::sfVisible));
}

}  // namespace
