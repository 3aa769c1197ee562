// The gap buffer of the text editor: position arithmetic, the one text change, selection and
// cursor placement, undo and the clipboard transfer.
#include "engine/texteditor.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "engine/indicator.h"
#include "views/scrollbar.h"
#include "views/stream.h"

namespace editor {

// ---- Engine globals ------------------------------------------------------------------------

uint16_t DefaultEditorDialog(int16_t, void*) { return views::cmCancel; }
EditorDialogFunc EditorDialog = DefaultEditorDialog;
std::function<void(std::string_view)> EditorInformation;
TextEditor* ClipboardEditor = nullptr;
uint16_t EditorOptions = kDefaultEditorOptions;
std::string FindText;
std::string ReplaceText;

// ASCII digits, letters and the underscore only: an accented letter counts as a separator for word
// moves and whole-word search.
static CharacterSet makeWordCharacters() {
    CharacterSet s;
    for (int c = '0'; c <= '9'; ++c) s.has[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) s.has[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) s.has[c] = true;
    s.has[static_cast<uint8_t>('_')] = true;
    return s;
}
const CharacterSet WordCharacters = makeWordCharacters();

static uint16_t dialog(int16_t code, void* info) {
    return EditorDialog ? EditorDialog(code, info) : DefaultEditorDialog(code, info);
}

// ---- Creation and the buffer -----------------------------------------------------------------

TextEditor::TextEditor(const views::Rect& bounds, views::ScrollBar* h, views::ScrollBar* v,
                       PositionIndicator* ind, uint16_t aBufferSize)
    : View(bounds), hScrollBar(h), vScrollBar(v), indicator(ind),
      bufferSize(static_cast<uint16_t>(std::min<uint32_t>(aBufferSize, kMaxTextSize))) {
    init();
    AllocBuffer();
    if (buffer) isValid = true;
    else {
        dialog(dlgOutOfMemory, nullptr);
        bufferSize = 0;
    }
    ResetText(0);
}

// Makes no buffer: load allocates it with the size from the stream.
TextEditor::TextEditor() : View(views::Rect(0, 0, 1, 1)) { init(); }

void TextEditor::init() {
    growMode = views::gfGrowHiX | views::gfGrowHiY;
    options |= views::ofSelectable;
    eventMask = views::evMouseDown | views::evKeyDown | views::evCommand | views::evBroadcast | views::evMouseWheel;
    showCursor();
    undoAllowed = true;
}

TextEditor::~TextEditor() { FreeBuffer(); }

// The block holds the text before the cursor, then the gap, then the text from the cursor on, so
// textLength + gapLength equals bufferSize. The last deletedCount bytes of the gap are removed
// text kept for undo. Moving the cursor therefore means moving bytes across the gap.
void TextEditor::AllocBuffer() {
    // One spare byte so that a zero-sized block is still a block.
    buffer = static_cast<char*>(std::malloc(static_cast<size_t>(bufferSize) + 1));
}

void TextEditor::FreeBuffer() {
    std::free(buffer);
    buffer = nullptr;
}

// Only tells whether newSize fits the present block; setBufferSize is what reallocates.
bool TextEditor::ResizeBuffer(uint32_t newSize) { return newSize <= bufferSize; }

// Reallocates the block while text and undo bytes still fit. Size 100 with text 60, cursor 40, gap
// 40 and 5 undo bytes: the tail is the 25 bytes from 75. For size 80 it moves to 55 and the gap
// becomes 20.
bool TextEditor::setBufferSize(uint32_t newSize) {
    newSize = std::min(newSize, kMaxTextSize);
    if (!buffer) return false;
    // What lies after the gap: the undo bytes at its end, then the text after the cursor.
    uint32_t tailFrom = static_cast<uint32_t>(cursorPos) + gapLength - deletedCount;
    uint32_t tail = bufferSize - tailFrom;
    if (newSize < static_cast<uint32_t>(textLength) + deletedCount) return false;
    if (newSize == bufferSize) return true;
    // When shrinking, the tail moves down before the realloc, which cuts off the end of the block.
    if (newSize < bufferSize) std::memmove(buffer + newSize - tail, buffer + tailFrom, tail);
    char* b = static_cast<char*>(std::realloc(buffer, newSize + 1));
    if (!b) {
        // The old block stays valid after a failed realloc: the tail goes back to where the
        // unchanged gap fields expect it.
        if (newSize < bufferSize) std::memmove(buffer + tailFrom, buffer + newSize - tail, tail);
        return false;
    }
    buffer = b;
    if (newSize > bufferSize) std::memmove(buffer + newSize - tail, buffer + tailFrom, tail);
    gapLength = static_cast<uint16_t>(gapLength + newSize - bufferSize);
    bufferSize = static_cast<uint16_t>(newSize);
    return true;
}

bool TextEditor::valid(uint16_t) { return isValid; }

// ---- Position arithmetic ---------------------------------------------------------------------

uint32_t TextEditor::nextChar(uint32_t p) const {
    if (p >= textLength) return textLength;
    if (p + 1 == textLength) return p + 1;
    if (charAt(p) == '\r' && charAt(p + 1) == '\n') return p + 2;
    return p + 1;
}

uint32_t TextEditor::prevChar(uint32_t p) const {
    if (p <= 1) return 0;
    if (charAt(p - 2) == '\r' && charAt(p - 1) == '\n') return p - 2;
    return p - 1;
}

// A CR LF pair counts once, at its LF, and the look-ahead goes past end. Counts of adjoining
// ranges therefore add up: with the pair at 4 and 5, [0,5) gives 0 for it and [5,6) gives 1.
int TextEditor::countLines(uint32_t start, uint32_t end) const {
    int n = 0;
    end = std::min<uint32_t>(end, textLength);
    for (uint32_t i = start; i < end; ++i) {
        uint8_t c = charAt(i);
        if (c == '\n') ++n;
        else if (c == '\r' && (i + 1 >= textLength || charAt(i + 1) != '\n')) ++n;
    }
    return n;
}

uint32_t TextEditor::lineStart(uint32_t p) const {
    p = std::min<uint32_t>(p, textLength);
    while (p > 0) {
        uint8_t c = charAt(p - 1);
        if (c == '\n') return p;
        // The CR of a pair whose LF lies at p is not a line end yet: p is still on its line.
        if (c == '\r' && (p >= textLength || charAt(p) != '\n')) return p;
        --p;
    }
    return 0;
}

uint32_t TextEditor::lineEnd(uint32_t p) const {
    // Scanned as the two runs of bytes on either side of the gap.
    auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    if (p < cursorPos) {
        const char* q = std::find_if(buffer + p, buffer + cursorPos, isEnd);
        if (q != buffer + cursorPos) return static_cast<uint32_t>(q - buffer);
        p = cursorPos;
    }
    if (p >= textLength) return textLength;
    const char* from = buffer + p + gapLength;
    const char* to = buffer + textLength + gapLength;
    return static_cast<uint32_t>(std::find_if(from, to, isEnd) - buffer) - gapLength;
}

uint32_t TextEditor::nextWord(uint32_t p) const {
    while (p < textLength && WordCharacters.contains(charAt(p))) p = nextChar(p);
    while (p < textLength && !WordCharacters.contains(charAt(p))) p = nextChar(p);
    return p;
}

uint32_t TextEditor::prevWord(uint32_t p) const {
    while (p > 0 && !WordCharacters.contains(charAt(prevChar(p)))) p = prevChar(p);
    while (p > 0 && WordCharacters.contains(charAt(prevChar(p)))) p = prevChar(p);
    return p;
}

int TextEditor::ColumnOf(uint32_t start, uint32_t p) const { return stepColumns(0, start, p); }

int TextEditor::stepColumns(int column, uint32_t from, uint32_t to) const {
    for (uint32_t i = from; i < to && i < textLength; ++i) {
        // A tab goes to the next multiple of 8: column 3 becomes 7 here and 8 below.
        if (charAt(i) == '\t') column |= 7;
        ++column;
    }
    return column;
}

bool TextEditor::hasTab(uint32_t from, uint32_t to) const {
    for (uint32_t i = from; i < to && i < textLength; ++i)
        if (charAt(i) == '\t') return true;
    return false;
}

uint32_t TextEditor::PositionAtColumn(uint32_t start, int target) const {
    int column = 0;
    uint32_t q = start;
    while (column < target && q < textLength && !isLineEndAt(q)) {
        if (charAt(q) == '\t') column |= 7;
        ++column;
        ++q;
    }
    // The target lies inside a tab's width, so the position stays on the tab. With a tab at the
    // line's start and target 3, column is 8 and q goes back from 1 to 0.
    if (column > target) --q;
    return q;
}

uint32_t TextEditor::MoveByLines(uint32_t p, int count) const {
    uint32_t s = lineStart(p);
    int c = ColumnOf(s, p);
    bool changed = count == 0 && s != p;
    for (int i = 0; i < std::abs(count); ++i) {
        uint32_t before = s;
        s = count < 0 ? prevLine(s) : nextLine(s);
        // Holds the last step's outcome only. If that step left s where it was, the result is s
        // itself, without the old column.
        changed = s != before;
    }
    return changed ? PositionAtColumn(s, c) : s;
}

// The first line end decides for the whole text; a text with none gets CR LF.
std::string_view TextEditor::lineBreak() const {
    for (uint32_t i = 0; i < textLength; ++i) {
        uint8_t c = charAt(i);
        if (c == '\n') return "\n";
        if (c == '\r') return i + 1 < textLength && charAt(i + 1) == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

std::string TextEditor::textRange(uint32_t start, uint32_t end) const {
    end = std::min<uint32_t>(end, textLength);
    std::string s;
    if (start >= end || !buffer) return s;
    s.reserve(end - start);
    if (start < cursorPos) s.append(buffer + start, std::min<uint32_t>(end, cursorPos) - start);
    if (end > cursorPos) {
        uint32_t from = std::max<uint32_t>(start, cursorPos);
        s.append(buffer + from + gapLength, end - from);
    }
    return s;
}

std::string TextEditor::text() const { return textRange(0, textLength); }

bool TextEditor::setText(std::string_view t) {
    if (!buffer || t.size() > bufferSize) return false;
    // The bytes go to the end of the block because ResetText puts the cursor at 0, with the whole
    // gap before the text.
    std::memcpy(buffer + bufferSize - t.size(), t.data(), t.size());
    ResetText(static_cast<uint32_t>(t.size()));
    return true;
}

// ---- The one text change -----------------------------------------------------------------------

bool TextEditor::ReplaceSelection(const char* source, uint32_t offset, uint32_t length, bool undo, bool selectInserted) {
    marking = false;
    // After a refused change the cursor may stand away from the (empty) selection: the change
    // happens at the cursor.
    if (cursorPos != selectionStart && cursorPos != selectionEnd) selectionStart = selectionEnd = cursorPos;
    // The order from here matters: the size check comes before any byte changes, and the line ends
    // and tabs of the old text are counted before the removal. Then come the insertion and the
    // fields derived from it.
    uint32_t s = selectionStart, e = selectionEnd;
    uint32_t sel = e - s;
    if (sel == 0 && length == 0) return true;
    if (!undo) deletedCount = insertedCount = 0;

    uint32_t saved = 0;
    if (undo) {
        // With the cursor at the selection's start, all selected bytes are kept for undo. With the
        // cursor at its end, bytes counted in insertedCount are not: after typing 3, a selection
        // of 5 back from the cursor keeps 2, and insertedCount falls to 0 below.
        if (cursorPos == s) saved = sel;
        else saved = sel > insertedCount ? sel - insertedCount : 0;
    }

    // Bytes from the editor's own block are set aside: the block may move when it grows.
    std::string own;
    if (source && buffer && source == buffer && length > 0) {
        own.assign(buffer + offset, length);
        source = own.data();
        offset = 0;
    }

    // Text and undo bytes share the block, so both count. The sum is taken in 64 bits so that a
    // large length cannot wrap it.
    uint64_t newSize = static_cast<uint64_t>(textLength) + deletedCount - sel + saved + length;
    if (newSize > static_cast<uint64_t>(textLength) + deletedCount) {
        if (newSize > kMaxTextSize || !ResizeBuffer(static_cast<uint32_t>(newSize))) {
            dialog(dlgOutOfMemory, nullptr);
            // Nothing has been removed yet; only the selection collapses to the cursor.
            selectionStart = selectionEnd = cursorPos;
            update(ufUpdate);
            return false;
        }
    }

    // Line numbers: only the line end just before the change and those in it can change.
    uint32_t a = s > 0 ? s - 1 : 0;
    // The count starts one byte before the change because deleting the LF of a pair at s makes the
    // CR before it a line end of its own.
    int lineOfA = cursorLine - countLines(a, cursorPos);
    int oldCount = countLines(a, e);
    int removed = countLines(s, e);
    // Within one line and without a removed tab, the cursor's column follows from the old one.
    bool sameLine = oldCount == 0 && !hasTab(s, e);
    int columnAtS = cursorPos == s ? cursorColumn : cursorColumn - static_cast<int>(sel);

    if (cursorPos == e) {
        if (undo && saved > 0) {
            // The saved bytes go just before the older undo bytes, which keeps them all in text
            // order: deleting b and then a backwards out of "ab" leaves "ab" at the gap's end.
            uint32_t keptAt = cursorPos + gapLength - deletedCount;
            std::memmove(buffer + keptAt - saved, buffer + s, saved);
            insertedCount = static_cast<uint16_t>(insertedCount - (sel - saved));
        } else if (undo) {
            insertedCount = static_cast<uint16_t>(insertedCount - sel);
        }
        cursorPos = static_cast<uint16_t>(s);
    }
    // With the cursor at the selection start the selected bytes join the gap, after the kept ones.
    textLength = static_cast<uint16_t>(textLength - sel);
    gapLength = static_cast<uint16_t>(gapLength + sel);
    int cursorLineAfterRemove = lineOfA + countLines(a, s);
    if (scrollLine > cursorLineAfterRemove)
        scrollLine = static_cast<int16_t>(std::max(cursorLineAfterRemove, scrollLine - removed));

    if (length > 0) {
        // Undo bytes stay at the end of the gap; the new bytes go to its start.
        std::memmove(buffer + cursorPos, source + offset, length);
        cursorPos = static_cast<uint16_t>(cursorPos + length);
        textLength = static_cast<uint16_t>(textLength + length);
        gapLength = static_cast<uint16_t>(gapLength - length);
    }
    int newCount = countLines(a, cursorPos);
    cursorLine = static_cast<int16_t>(lineOfA + newCount);
    if (sameLine && newCount == 0) {
        // Typing and deleting within a line: no scan of the line; the draw pair stays valid.
        cursorColumn = static_cast<int16_t>(stepColumns(columnAtS, s, cursorPos));
        // A draw pair after the change keeps its line number, but its bytes have shifted: position
        // 50 becomes 51 when one byte is typed.
        if (drawPosition > s) drawPosition = static_cast<uint16_t>(drawPosition + length - sel);
    } else {
        uint32_t ls = lineStart(cursorPos);
        drawLine = cursorLine;
        drawPosition = static_cast<uint16_t>(ls);
        cursorColumn = static_cast<int16_t>(ColumnOf(ls, cursorPos));
    }

    if (!selectInserted) selectionStart = cursorPos;
    else selectionStart = static_cast<uint16_t>(s);
    selectionEnd = cursorPos;
    if (undo) {
        deletedCount = static_cast<uint16_t>(deletedCount + saved);
        insertedCount = static_cast<uint16_t>(insertedCount + length);
    }
    int added = newCount - oldCount;
    lineLimit = static_cast<int16_t>(lineLimit + added);
    scrollLine = static_cast<int16_t>(std::max(0, std::min<int>(scrollLine, lineLimit - size.y)));

    if (!isClipboard()) modified = true;
    ResizeBuffer(static_cast<uint32_t>(textLength) + deletedCount);
    // ufLine is enough only if neither the old nor the new text has a line end from a on. For a
    // change at the start of a later line, a is the line end before it, so ufView is used.
    update(oldCount == 0 && countLines(a, cursorPos) == 0 ? ufLine : ufView);
    return true;
}

bool TextEditor::insertText(const char* t, uint32_t length, bool selectInserted) {
    return ReplaceSelection(t, 0, length, undoAllowed, selectInserted);
}

// Each line end in the block becomes the one the text already uses, so a CR LF block goes into an
// LF text with plain LFs. The view br refers to a literal and stays valid while the text changes.
bool TextEditor::insertBlock(std::string_view block) {
    std::string_view br = lineBreak();
    std::string out;
    out.reserve(block.size());
    for (size_t i = 0; i < block.size(); ++i) {
        char c = block[i];
        if (c == '\r') {
            if (i + 1 < block.size() && block[i + 1] == '\n') ++i;
            out += br;
        } else if (c == '\n') {
            out += br;
        } else {
            out += c;
        }
    }
    if (out.size() > kMaxTextSize) {
        dialog(dlgOutOfMemory, nullptr);
        return false;
    }
    lock();
    bool ok = insertText(out.data(), static_cast<uint32_t>(out.size()), false);
    TrackCursor(!inView(cursorLine));
    unlock();
    return ok;
}

// ---- Cursor and selection --------------------------------------------------------------------------

void TextEditor::moveGap(uint32_t p) {
    uint32_t old = cursorPos;
    int lines = p > old ? countLines(old, p) : countLines(p, old);
    // Along one line the column follows from the old one; else the line is measured anew.
    int column = -1;
    if (lines == 0 && p > old) column = stepColumns(cursorColumn, old, p);
    else if (lines == 0 && !hasTab(p, old)) column = cursorColumn - static_cast<int>(old - p);
    if (p > old) {
        cursorLine = static_cast<int16_t>(cursorLine + lines);
        // The bytes between the two positions cross to the other side of the gap. This can
        // overwrite the undo bytes kept there, so the caller must clear their counts.
        std::memmove(buffer + old, buffer + old + gapLength, p - old);
    } else {
        cursorLine = static_cast<int16_t>(cursorLine - lines);
        std::memmove(buffer + p + gapLength, buffer + p, old - p);
    }
    cursorPos = static_cast<uint16_t>(p);
    if (column >= 0) {
        cursorColumn = static_cast<int16_t>(column);
    } else {
        uint32_t ls = lineStart(p);
        drawLine = cursorLine;
        drawPosition = static_cast<uint16_t>(ls);
        cursorColumn = static_cast<int16_t>(ColumnOf(ls, p));
    }
}

void TextEditor::SetSelection(uint32_t start, uint32_t end, bool cursorAtStart) {
    start = std::min<uint32_t>(start, textLength);
    end = std::min<uint32_t>(std::max(start, end), textLength);
    uint32_t p = cursorAtStart ? start : end;
    uint8_t kind = ufView;
    if ((start == selectionStart && end == selectionEnd) || (start == end && selectionStart == selectionEnd))
        kind = ufUpdate;
    if (p != cursorPos) {
        moveGap(p);
        // The undo bytes belong to the old gap position, so moving the cursor ends the undo step.
        // A selection change that leaves the cursor in place keeps it.
        deletedCount = insertedCount = 0;
        ResizeBuffer(textLength);
    }
    selectionStart = static_cast<uint16_t>(start);
    selectionEnd = static_cast<uint16_t>(end);
    update(kind);
}

void TextEditor::MoveCursor(uint32_t p, uint8_t mode) {
    p = std::min<uint32_t>(p, textLength);
    uint32_t anchor = p;
    // The anchor is the selection end away from the cursor; without smExtend it is p itself.
    if (mode & smExtend) anchor = cursorPos == selectionStart ? selectionEnd : selectionStart;
    if (p < anchor) {
        // smDouble widens both ends to whole lines. An anchor already at a line start stays, or
        // one line too many would be taken.
        if (mode & smDouble) {
            p = lineStart(p);
            if (lineStart(anchor) != anchor) anchor = nextLine(anchor);
        }
        SetSelection(p, anchor, true);
    } else {
        if (mode & smDouble) {
            p = nextLine(p);
            anchor = lineStart(anchor);
        }
        SetSelection(anchor, p, false);
    }
}

// The caller must already have put the text at the end of the block, since cursor 0 means that all
// of it lies after the gap. The line count is the number of line ends plus one, so an empty text
// has one line.
void TextEditor::ResetText(uint32_t length) {
    length = std::min<uint32_t>(length, bufferSize);
    textLength = static_cast<uint16_t>(length);
    gapLength = static_cast<uint16_t>(bufferSize - length);
    selectionStart = selectionEnd = cursorPos = 0;
    cursorColumn = cursorLine = 0;
    scrollColumn = scrollLine = 0;
    drawLine = 0;
    drawPosition = 0;
    deletedCount = insertedCount = 0;
    columnLimit = 256;
    lineLimit = static_cast<int16_t>(buffer ? countLines(0, textLength) + 1 : 1);
    modified = false;
    update(ufView);
}

// ---- Editing commands ------------------------------------------------------------------------------

void TextEditor::deleteRange(uint32_t start, uint32_t end, bool selectionFirst) {
    if (selectionFirst && hasSelection()) {
        deleteSelection();
        return;
    }
    // The part after the cursor goes first, then the part before it: with the cursor at 10 and the
    // range 5 to 20, ten bytes go and then five. The cursor stays put in both SetSelection calls,
    // so the undo counts are not cleared between them. This needs start at or before the cursor
    // and end at or after it.
    SetSelection(cursorPos, end, true);
    deleteSelection();
    SetSelection(start, cursorPos, false);
    deleteSelection();
}

void TextEditor::newLine() {
    uint32_t s = lineStart(cursorPos);
    // i stops at the cursor, so only blanks left of it are repeated: with four leading spaces and
    // the cursor at 2, the new line gets two.
    uint32_t i = s;
    while (i < cursorPos && (charAt(i) == ' ' || charAt(i) == '\t')) ++i;
    std::string block(lineBreak());
    if (autoIndent) block += textRange(s, i);
    insertText(block.data(), static_cast<uint32_t>(block.size()), false);
}

// Puts the deletedCount bytes at the gap's end in place of the insertedCount bytes before the
// cursor. After xy was typed over a selected abc, xy gives way to abc, which stays selected. Both
// counts are then 0, so a second call does nothing.
void TextEditor::undo() {
    if (deletedCount == 0 && insertedCount == 0) return;
    selectionStart = static_cast<uint16_t>(cursorPos - insertedCount);
    selectionEnd = cursorPos;
    uint32_t len = deletedCount;
    std::string restore(buffer + cursorPos + gapLength - len, len);
    deletedCount = insertedCount = 0;
    ReplaceSelection(restore.data(), 0, len, false, true);
}

bool TextEditor::InsertSelectionOf(TextEditor* other) {
    if (!other) return false;
    std::string sel = other->textRange(other->selectionStart, other->selectionEnd);
    // Text going into the clipboard stays selected there: the next copy replaces it, and a paste,
    // which takes the clipboard's selection, finds it.
    return ReplaceSelection(sel.data(), 0, static_cast<uint32_t>(sel.size()), undoAllowed, isClipboard());
}

bool TextEditor::clipCopy() {
    // An empty selection copies nothing: it would only wipe the clipboard's text.
    if (!ClipboardEditor || ClipboardEditor == this || !hasSelection()) return false;
    bool ok = ClipboardEditor->InsertSelectionOf(this);
    marking = false;
    update(ufUpdate);
    return ok;
}

void TextEditor::clipCut() {
    // A copy that failed, for instance for lack of room, leaves the selection in place.
    if (clipCopy()) deleteSelection();
}

void TextEditor::clipPaste() {
    if (ClipboardEditor && ClipboardEditor != this) InsertSelectionOf(ClipboardEditor);
}

// ---- Stream form ---------------------------------------------------------------------------------

void TextEditor::store(views::ObjectStream& s) const {
    // The text itself is not written, only the size of its buffer. load must read the same items
    // in the same order.
    View::store(s);
    s.writePeer(this, hScrollBar);
    s.writePeer(this, vScrollBar);
    s.writePeer(this, indicator);
    s.writeU16(bufferSize);
    s.writeU8(undoAllowed ? 1 : 0);
}

void TextEditor::load(views::ObjectStream& s) {
    View::load(s);
    s.readPeer(&hScrollBar);
    s.readPeer(&vScrollBar);
    s.readPeer(&indicator);
    bufferSize = static_cast<uint16_t>(std::min<uint32_t>(s.readU16(), kMaxTextSize));
    undoAllowed = s.readU8() != 0;
    FreeBuffer();
    AllocBuffer();
    if (buffer) isValid = true;
    else {
        isValid = false;
        dialog(dlgOutOfMemory, nullptr);
        bufferSize = 0;
    }
    // Held until the editor is shown: the sibling references are filled in after the window loads.
    if (!streamLock_) {
        // The flag keeps a second load from locking twice.
        lock();
        streamLock_ = true;
    }
    ResetText(0);
}

}  // namespace editor
