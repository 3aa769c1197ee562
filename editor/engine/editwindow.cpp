/*
 * Builds a window around one file editor and keeps its title, closing and stored form in step with
 * that editor. The constructor makes the two scroll bars and the indicator first, because the
 * editor is handed pointers to them. A window made for a stream starts with a null editor until
 * load sets it, so close and getTitle test the pointer before using it.
 */
#include "engine/editwindow.h"

#include "engine/editcommands.h"
#include "engine/indicator.h"
#include "engine/memo.h"
#include "views/frame.h"
#include "views/scrollbar.h"
#include "views/stream.h"

namespace editor {

using views::Rect;

EditWindow::EditWindow(const Rect& bounds, const std::string& fileName, int number)
    : Window(bounds, "", number) {
    options |= views::ofTileable;
    int w = size.x, h = size.y;
    auto* hBar = new views::ScrollBar(Rect(18, h - 1, w - 2, h));
    hBar->hide();
    insert(hBar);
    auto* vBar = new views::ScrollBar(Rect(w - 1, 1, w, h - 1));
    vBar->hide();
    insert(vBar);
    auto* indicator = new PositionIndicator(Rect(2, h - 1, 16, h));
    indicator->hide();
    insert(indicator);
    Rect inner = getExtent();
    inner.grow(-1, -1);
    editor = new FileEditor(inner, hBar, vBar, indicator, fileName);
    insert(editor);
}

EditWindow::EditWindow() = default;

void EditWindow::close() {
    // The clipboard's window is only hidden, so its text outlives the closing.
    if (editor && editor->isClipboard()) hide();
    else Window::close();
}

std::string EditWindow::getTitle(int maxSize) {
    // The title is worked out again at each call, so a name changed by saving shows without being
    // pushed here.
    if (editor && editor->isClipboard()) title = "Presse-papier";
    else if (!editor || editor->fileName.empty()) title = "Sans nom";
    else title = editor->displayName();
    return Window::getTitle(maxSize);
}

void EditWindow::handleEvent(views::Event& event) {
    Window::handleEvent(event);
    if (event.what == views::evBroadcast && event.message.command == cmTitleChanged) {
        if (frame) frame->drawView();
        clearEvent(event);
    }
}

void EditWindow::sizeLimits(views::Point& min, views::Point& max) {
    Window::sizeLimits(min, max);
    // At width 23 the horizontal bar runs from column 18 up to 21, leaving it three cells beside
    // the indicator.
    if (min.x < 23) min.x = 23;
}

void EditWindow::store(views::ObjectStream& s) const {
    Window::store(s);
    s.writeSubView(this, editor);
}

void EditWindow::load(views::ObjectStream& s) {
    Window::load(s);
    // Reads in the order store wrote: the window's part, then the link to the editor.
    editor = s.readSubView<FileEditor>(this);
}

void registerEditorTypes() {
    views::StreamRegistry::add(kTypeTextEditor, [] { return new TextEditor(); });
    views::StreamRegistry::add(kTypeMemoEditor, [] { return new MemoEditor(); });
    views::StreamRegistry::add(kTypeFileEditor, [] { return new FileEditor(); });
    views::StreamRegistry::add(kTypePositionIndicator, [] { return new PositionIndicator(); });
    views::StreamRegistry::add(kTypeEditWindow, [] { return new EditWindow(); });
}

}  // namespace editor
