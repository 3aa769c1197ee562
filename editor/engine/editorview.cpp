// The view side of the text editor: key tables, event dispatch, drawing, scrolling, batched
// updates, scroll bars, the indicator and the enabled commands.
#include <algorithm>
#include <array>

#include "console/events.h"
#include "engine/indicator.h"
#include "engine/texteditor.h"
#include "views/scrollbar.h"

namespace editor {

namespace {

// A code with a zero high byte stands for a character and matches whatever the scan code is; any
// other code must match in full.
struct KeyEntry {
    uint16_t code;
    uint16_t command;
};

// Marks a table entry that starts a two-key command instead of being one. TranslateKey knows it by
// the high byte 0xFF, so real command numbers must stay below 0xFF00.
constexpr uint16_t prefix(uint16_t n) { return static_cast<uint16_t>(0xFF00 + n); }

// The classic table, then Ctrl+Home and Ctrl+End, which every editor's user expects to reach the
// ends of the text.
constexpr std::array<KeyEntry, 39> kPlainKeys = {{
    {0x0001, cmPrevWord},      {0x0003, cmPageDown},     {0x0004, cmCursorRight},
    {0x0005, cmCursorUp},      {0x0006, cmNextWord},     {0x0007, cmDeleteRight},
    {0x0008, cmDeleteLeft},    {0x000B, prefix(2)},      {0x000C, cmSearchAgain},
    {0x000D, cmNewLine},       {0x000F, cmToggleIndent}, {0x0011, prefix(1)},
    {0x0012, cmPageUp},        {0x0013, cmCursorLeft},   {0x0014, cmDeleteWord},
    {0x0015, views::cmUndo},   {0x0016, cmToggleInsert}, {0x0018, cmCursorDown},
    {0x0019, cmDeleteLine},    {0x4B00, cmCursorLeft},   {0x4D00, cmCursorRight},
    {0x7300, cmPrevWord},      {0x7400, cmNextWord},     {0x4700, cmToLineStart},
    {0x4F00, cmToLineEnd},     {0x4800, cmCursorUp},     {0x5000, cmCursorDown},
    {0x4900, cmPageUp},        {0x5100, cmPageDown},     {0x8400, cmToTextStart},
    {0x7600, cmToTextEnd},     {0x5200, cmToggleInsert}, {0x5300, cmDeleteRight},
    {0x0500, views::cmPaste},  {0x0700, views::cmCut},   {0x0400, views::cmCopy},
    {0x0600, views::cmClear},  {0x7700, cmToTextStart},  {0x7500, cmToTextEnd},
}};

// Second keys after 0x0011 (Ctrl+Q). They are capitals because TranslateKey folds the key before
// it looks here; the same holds for the keys after 0x000B (Ctrl+K) below.
constexpr std::array<KeyEntry, 8> kQuickKeys = {{
    {'A', cmReplace},          {'C', cmToTextEnd},       {'D', cmToLineEnd},
    {'F', cmFind},             {'H', cmDeleteToLineStart}, {'R', cmToTextStart},
    {'S', cmToLineStart},      {'Y', cmDeleteToLineEnd},
}};

constexpr std::array<KeyEntry, 5> kBlockKeys = {{
    {'B', cmMarkBlock}, {'C', views::cmPaste}, {'H', cmHideBlock}, {'K', views::cmCopy}, {'Y', views::cmCut},
}};

template <size_t N>
uint16_t lookUp(const std::array<KeyEntry, N>& table, uint16_t code) {
    // The first match wins. An entry 0x0005 takes 0x1205 as well, while 0x4B00 takes that code
    // alone; a result of 0 means that the key has no command.
    for (const KeyEntry& k : table) {
        bool match = (k.code & 0xFF00) == 0 ? (k.code & 0xFF) == (code & 0xFF) : k.code == code;
        if (match) return k.command;
    }
    return 0;
}

}  // namespace

// ---- Keys ---------------------------------------------------------------------------------------

void TextEditor::TranslateKey(views::Event& event) {
    if (event.what != views::evKeyDown) return;
    uint8_t scan = event.key.scanCode();
    // Shift with a key of the cursor block moves; it never types the keypad digit.
    if ((event.key.shift & console::kShift) && scan >= 0x47 && scan <= 0x51)
        event.key.code = static_cast<uint16_t>(event.key.code & 0xFF00);
    // A shifted keypad 4 that arrives as 0x4B34 has become 0x4B00 by now and so finds
    // cmCursorLeft.
    uint16_t key = event.key.code;
    if (keyPrefix != 0) {
        uint8_t c = static_cast<uint8_t>(key & 0xFF);
        // Brings the second key to a capital: Ctrl+C (3) becomes 0x43 and so does c (0x63), so
        // Ctrl may be held or released after the prefix.
        if (c >= 1 && c <= 26) c = static_cast<uint8_t>(c + 0x40);
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
        key = static_cast<uint16_t>((key & 0xFF00) | c);
    }
    uint16_t command = keyPrefix == 1 ? lookUp(kQuickKeys, key)
                     : keyPrefix == 2 ? lookUp(kBlockKeys, key)
                                      : lookUp(kPlainKeys, key);
    // A prefix holds for one key. It is dropped before the test for 0, so an unknown second key
    // does not leave the editor waiting for another.
    keyPrefix = 0;
    if (command == 0) return;
    if ((command & 0xFF00) == 0xFF00) {
        keyPrefix = static_cast<uint16_t>(command & 0xFF);
        clearEvent(event);
    } else {
        event.what = views::evCommand;
        event.message.command = command;
        event.message.infoPtr = nullptr;
    }
}

// ---- Events ---------------------------------------------------------------------------------------

bool TextEditor::doCommand(uint16_t command, uint8_t mode, bool) {
    // The result is false for a command that is not handled here, and handleEvent then leaves the
    // event to others. handleEvent holds the lock around the call, so the steps of a command end
    // in one update.
    switch (command) {
        case views::cmCut: clipCut(); break;
        case views::cmCopy: clipCopy(); break;
        case views::cmPaste: clipPaste(); break;
        case views::cmUndo: undo(); break;
        case views::cmClear: deleteSelection(); break;
        case cmCursorLeft: MoveCursor(prevChar(cursorPos), mode); break;
        case cmCursorRight: MoveCursor(nextChar(cursorPos), mode); break;
        case cmPrevWord: MoveCursor(prevWord(cursorPos), mode); break;
        case cmNextWord: MoveCursor(nextWord(cursorPos), mode); break;
        case cmToLineStart: MoveCursor(lineStart(cursorPos), mode); break;
        case cmToLineEnd: MoveCursor(lineEnd(cursorPos), mode); break;
        case cmCursorUp: MoveCursor(MoveByLines(cursorPos, -1), mode); break;
        case cmCursorDown: MoveCursor(MoveByLines(cursorPos, 1), mode); break;
        // A page is one line less than the height: with 20 rows the cursor moves by 19 lines.
        case cmPageUp: MoveCursor(MoveByLines(cursorPos, -(size.y - 1)), mode); break;
        case cmPageDown: MoveCursor(MoveByLines(cursorPos, size.y - 1), mode); break;
        case cmToTextStart: MoveCursor(0, mode); break;
        case cmToTextEnd: MoveCursor(textLength, mode); break;
        case cmNewLine: newLine(); break;
        case cmDeleteLeft: deleteRange(prevChar(cursorPos), cursorPos, true); break;
        case cmDeleteRight: deleteRange(cursorPos, nextChar(cursorPos), true); break;
        case cmDeleteWord: deleteRange(cursorPos, nextWord(cursorPos), false); break;
        case cmDeleteToLineStart: deleteRange(lineStart(cursorPos), cursorPos, false); break;
        case cmDeleteToLineEnd: deleteRange(cursorPos, lineEnd(cursorPos), false); break;
        case cmDeleteLine: deleteRange(lineStart(cursorPos), nextLine(cursorPos), false); break;
        case cmToggleInsert:
            overwrite = !overwrite;
            setState(views::sfCursorIns, overwrite);
            break;
        case cmMarkBlock:
            // Collapses the old selection. cmHideBlock also clears marking, so it must run before
            // marking is set; from then on handleEvent passes smExtend with the moves.
            doCommand(cmHideBlock, 0, false);
            marking = true;
            break;
        case cmHideBlock:
            marking = false;
            SetSelection(cursorPos, cursorPos, false);
            break;
        case cmToggleIndent: autoIndent = !autoIndent; break;
        default: return false;
    }
    return true;
}

void TextEditor::handleEvent(views::Event& event) {
    View::handleEvent(event);
    // Read before TranslateKey, which may turn the key event into a command.
    uint8_t shift = event.what == views::evKeyDown ? event.key.shift
                    : event.what == views::evMouseDown ? event.mouse.shift : 0;
    TranslateKey(event);
    // Taken before the command runs: a cursor line that was out of view is brought to the middle,
    // while one in view scrolls no further than needed.
    bool centre = !inView(cursorLine);
    uint8_t mode = (marking || (shift & console::kShift)) ? smExtend : 0;

    switch (event.what) {
        case views::evMouseDown:
            if (event.mouse.doubleClick) mode |= smDouble;
            mouseSelect(event, mode);
            break;
        case views::evMouseWheel:
            lock();
            scrollTo(scrollColumn, scrollLine + 3 * event.mouse.wheel);
            unlock();
            break;
        case views::evKeyDown: {
            uint8_t c = event.key.charCode();
            // Control codes other than Tab that the key tables do not know are left uncleared for
            // other views.
            if (c != 9 && c < 32) return;
            char ch = static_cast<char>(c);
            lock();
            // Overwriting selects the next character so that insertText has it to replace. At the
            // end of a line nothing is selected, so typing lengthens the line and keeps the line
            // break.
            if (overwrite && !hasSelection() && cursorPos != lineEnd(cursorPos))
                selectionEnd = static_cast<uint16_t>(nextChar(cursorPos));
            insertText(&ch, 1, false);
            TrackCursor(centre);
            unlock();
            break;
        }
        case views::evCommand: {
            uint16_t command = event.message.command;
            if (command == cmFind) find();
            else if (command == cmReplace) replace();
            else if (command == cmSearchAgain) searchAgain();
            else {
                lock();
                bool mine = doCommand(command, mode, centre);
                if (mine) TrackCursor(centre);
                unlock();
                if (!mine) return;
            }
            break;
        }
        case views::evBroadcast: {
            // The test for a null sender is needed because a missing scroll bar is null too and
            // would compare equal.
            void* from = event.message.infoPtr;
            if (event.message.command != views::cmScrollBarChanged || !from ||
                (from != hScrollBar && from != vScrollBar))
                return;
            scrollBarChanged(static_cast<views::ScrollBar*>(from));
            break;
        }
        default: return;
    }
    clearEvent(event);
}

void TextEditor::mouseSelect(views::Event& event, uint8_t mode) {
    // The first pass places the cursor with the caller's mode, and later passes extend the
    // selection. While the mouse is outside the view, evMouseAuto scrolls by one column or line
    // per event; positionOfMouse then clamps the mouse to the edge, so the selection grows into
    // what was scrolled in.
    do {
        lock();
        if (event.what == views::evMouseAuto) {
            views::Point m = makeLocal(event.mouse.where);
            int col = scrollColumn, line = scrollLine;
            if (m.x < 0) --col;
            else if (m.x >= size.x) ++col;
            if (m.y < 0) --line;
            else if (m.y >= size.y) ++line;
            scrollTo(col, line);
        }
        MoveCursor(positionOfMouse(event.mouse.where), mode);
        mode |= smExtend;
        unlock();
    } while (mouseEvent(event, views::evMouseMove | views::evMouseAuto));
}

uint32_t TextEditor::positionOfMouse(views::Point global) const {
    views::Point m = makeLocal(global);
    m.x = std::clamp(m.x, 0, std::max(0, size.x - 1));
    m.y = std::clamp(m.y, 0, std::max(0, size.y - 1));
    // drawPosition belongs to drawLine, which can lag behind scrollLine until the next draw. With
    // drawLine 10, scrollLine 12 and the mouse in row 3 the walk is 5 lines.
    uint32_t line = MoveByLines(drawPosition, m.y + scrollLine - drawLine);
    return PositionAtColumn(line, m.x + scrollColumn);
}

void TextEditor::scrollBarChanged(views::ScrollBar* bar) {
    bool changed = false;
    // Comparing first stops an echo: when doUpdate sets the bars from scrollColumn and scrollLine,
    // a broadcast with those values changes nothing here.
    if (bar == hScrollBar && hScrollBar->value != scrollColumn) {
        scrollColumn = static_cast<int16_t>(hScrollBar->value);
        changed = true;
    }
    if (bar == vScrollBar && vScrollBar->value != scrollLine) {
        scrollLine = static_cast<int16_t>(vScrollBar->value);
        changed = true;
    }
    if (changed) update(ufView);
}

// ---- Scrolling and updates -----------------------------------------------------------------------

void TextEditor::scrollTo(int column, int line) {
    // Callers may pass values out of range. The lower bound is applied last, so a short text stays
    // at 0: a lineLimit of 10 with 20 rows gives -10, then 0. With 80 columns the furthest
    // scrollColumn is 176.
    column = std::max(0, std::min(column, 256 - size.x));
    line = std::max(0, std::min(line, lineLimit - size.y));
    if (column != scrollColumn || line != scrollLine) {
        scrollColumn = static_cast<int16_t>(column);
        scrollLine = static_cast<int16_t>(line);
        update(ufView);
    }
}

void TextEditor::TrackCursor(bool centre) {
    if (centre)
        scrollTo(cursorColumn - size.x + 1, cursorLine - size.y / 2);
    else
        scrollTo(std::max<int>(cursorColumn - size.x + 1, std::min(scrollColumn, cursorColumn)),
                 std::max<int>(cursorLine - size.y + 1, std::min(scrollLine, cursorLine)));
}

void TextEditor::unlock() {
    // Locks nest, and the pending update runs when the outermost one is released. An unlock
    // without a lock is ignored.
    if (lockCount == 0) return;
    if (--lockCount == 0) doUpdate();
}

void TextEditor::update(uint8_t kind) {
    pendingUpdates |= kind;
    if (lockCount == 0) doUpdate();
}

void TextEditor::doUpdate() {
    if (pendingUpdates == 0) return;
    setCursor(cursorColumn - scrollColumn, cursorLine - scrollLine);
    if (pendingUpdates & (ufView | ufLine)) drawView();
    if (hScrollBar) hScrollBar->setParams(scrollColumn, 0, std::max(0, 256 - size.x), std::max(1, size.x / 2), 1);
    if (vScrollBar)
        vScrollBar->setParams(scrollLine, 0, std::max(0, lineLimit - size.y), std::max(1, size.y - 1), 1);
    if (indicator) indicator->setValue({cursorColumn, cursorLine}, modified);
    if (state & views::sfActive) RefreshCommands();
    pendingUpdates = 0;
}

void TextEditor::RefreshCommands() {
    // An inactive editor disables the commands it lists. setState therefore calls this on losing
    // the active state as well, after View::setState has been given the new bit.
    bool active = (state & views::sfActive) != 0;
    auto set = [active](uint16_t command, bool on) {
        if (active && on) enableCommand(command);
        else disableCommand(command);
    };
    set(views::cmUndo, deletedCount != 0 || insertedCount != 0);
    // The clipboard's own editor leaves cut, copy and paste as they are. For other editors paste
    // depends on the selection in the clipboard editor, not on their own.
    if (!isClipboard()) {
        set(views::cmCut, hasSelection());
        set(views::cmCopy, hasSelection());
        set(views::cmPaste, ClipboardEditor && ClipboardEditor->hasSelection());
    }
    set(views::cmClear, hasSelection());
    set(cmFind, true);
    set(cmReplace, true);
    set(cmSearchAgain, true);
}

// ---- Drawing ----------------------------------------------------------------------------------------

const views::Palette& TextEditor::getPalette() const {
    static const views::Palette p = "\x06\x07";
    return p;
}

void TextEditor::formatLine(views::DrawBuffer& b, uint32_t p, int width, uint16_t colors) const {
    // The normal attribute is in the low byte and the selected one in the high byte, matching the
    // getColor(0x0201) call in drawLines.
    uint8_t normal = static_cast<uint8_t>(colors & 0xFF), selected = static_cast<uint8_t>(colors >> 8);
    int first = scrollColumn, last = scrollColumn + width;
    auto colourAt = [&](uint32_t q) { return q >= selectionStart && q < selectionEnd ? selected : normal; };
    int column = 0;
    while (p < textLength && column < last) {
        uint8_t c = charAt(p);
        if (c == '\r' || c == '\n') break;
        uint8_t attr = colourAt(p);
        if (c == '\t') {
            // A tab fills at least one cell and goes on to the next multiple of 8: from column 3
            // it covers 3 to 7. Cells left of the view are counted but not stored.
            do {
                if (column >= first) b[column - first] = {' ', attr};
                ++column;
            } while ((column & 7) != 0 && column < last);
        } else {
            if (column >= first) b[column - first] = {c, attr};
            ++column;
        }
        ++p;
    }
    // The rest of the row takes the colour of the place where the line ended.
    uint8_t attr = colourAt(p);
    // With this fill the whole row has been written, so drawLines can reuse its buffer without
    // clearing it.
    for (int x = std::max(column, first); x < last; ++x) b[x - first] = {' ', attr};
}

void TextEditor::drawLines(int y, int count, uint32_t linePos) {
    uint16_t colors = getColor(0x0201);
    views::DrawBuffer b(std::max(size.x, 1));
    for (int i = 0; i < count; ++i) {
        formatLine(b, linePos, size.x, colors);
        writeLine(0, y + i, size.x, 1, b);
        linePos = nextLine(linePos);
    }
}

void TextEditor::draw() {
    if (!buffer) {
        View::draw();
        return;
    }
    if (drawLine != scrollLine) {
        // Walks from the last drawn position by the difference in lines instead of from the start
        // of the text.
        drawPosition = static_cast<uint16_t>(MoveByLines(drawPosition, scrollLine - drawLine));
        drawLine = scrollLine;
    }
    drawLines(0, size.y, drawPosition);
}

// ---- Bounds and state ----------------------------------------------------------------------------------

void TextEditor::changeBounds(const views::Rect& bounds) {
    setBounds(bounds);
    // A larger view could reach past the limits, so the scroll position is bounded again. scrollTo
    // would not do here, as it updates only when the position changes and a new size needs a
    // redraw anyway.
    scrollColumn = static_cast<int16_t>(std::max(0, std::min<int>(scrollColumn, 256 - size.x)));
    scrollLine = static_cast<int16_t>(std::max(0, std::min<int>(scrollLine, lineLimit - size.y)));
    update(ufView);
}

void TextEditor::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    if (aState & views::sfActive) {
        for (views::View* v : {static_cast<views::View*>(hScrollBar), static_cast<views::View*>(vScrollBar),
                               static_cast<views::View*>(indicator)})
            if (v) {
                if (enable) v->show();
                else v->hide();
            }
        RefreshCommands();
    }
    // The lock taken while loading from a stream is released once the editor is in use.
    if (streamLock_ && (aState & (views::sfExposed | views::sfActive)) && enable) {
        // Cleared before unlock() so that later state changes do not release the lock a second
        // time.
        streamLock_ = false;
        unlock();
    }
}

}  // namespace editor
