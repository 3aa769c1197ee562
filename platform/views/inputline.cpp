/*
 * Edits one line of text with a caret, a selection and a scroll offset, all counted in bytes from
 * the start of the text. A key that edits or moves changes data or curPos first, then extends or
 * collapses the selection, then calls adjustFirst to keep the caret visible and drawView to
 * repaint. The selection is the half-open range selStart to selEnd, empty when both are equal, and
 * code that changes it keeps the two in order.
 */
#include "views/inputline.h"

#include "console/events.h"
#include "views/stream.h"

namespace views {

bool InputLine::overwrite = false;

InputLine::InputLine(const Rect& bounds, int aMaxLen) : View(bounds), maxLen(std::max(0, aMaxLen)) {
    state |= sfCursorVis;
    options |= ofSelectable | ofFirstClick;
}

const Palette& InputLine::getPalette() const {
    // Passive, active, selected, arrows (dialog entries 19, 20, 20, 21).
    static const Palette p = "\x13\x14\x14\x15";
    return p;
}

void InputLine::draw() {
    uint8_t color = static_cast<uint8_t>(getColor((state & sfFocused) ? 2 : 1));
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', color, size.x);
    int inner = std::max(0, size.x - 2);
    std::string shown = firstPos < static_cast<int>(data.size()) ? data.substr(static_cast<size_t>(firstPos), static_cast<size_t>(inner)) : "";
    b.moveStr(1, shown, color);
    if (state & sfFocused) {
        // The selection is clipped to the visible part. With firstPos 5 and inner 10, a selection
        // from 3 to 8 gives l = 0 and r = 3, which colours columns 1 to 3.
        int l = std::max(selStart - firstPos, 0), r = std::min(selEnd - firstPos, inner);
        for (int i = l; i < r; ++i) b.putAttribute(1 + i, static_cast<uint8_t>(getColor(3)));
    }
    uint8_t arrow = static_cast<uint8_t>(getColor(4));
    if (firstPos > 0) b.moveChar(0, 0x11, arrow, 1);
    if (static_cast<int>(data.size()) - firstPos > inner) b.moveChar(size.x - 1, 0x10, arrow, 1);
    writeLine(0, 0, size.x, 1, b);
    cursor = {curPos - firstPos + 1, 0};
}

void InputLine::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    // Becoming active or inactive matters just for the selected line. Losing either state also
    // returns the caret and the scroll offset to the start.
    if (aState == sfSelected || (aState == sfActive && (state & sfSelected))) selectAll(enable);
}

void InputLine::selectAll(bool enable) {
    selStart = 0;
    selEnd = enable ? static_cast<int>(data.size()) : 0;
    curPos = selEnd;
    firstPos = 0;
    // With 20 characters and 10 visible cells this scrolls to 11, leaving a free cell for the
    // caret after the last character.
    adjustFirst();
    drawView();
}

void InputLine::setText(const std::string& s) {
    data = s.substr(0, static_cast<size_t>(maxLen));
    // In a focused line the new text is selected whole, so the next typed character replaces it.
    selectAll(state & sfFocused);
}

void InputLine::setData(DataList& rec) { setText(rec.take<std::string>(std::string())); }

void InputLine::adjustFirst() {
    int inner = std::max(1, size.x - 2);
    if (curPos < firstPos) firstPos = curPos;
    if (curPos - firstPos >= inner) firstPos = curPos - inner + 1;
    firstPos = std::max(0, firstPos);
    cursor = {curPos - firstPos + 1, 0};
}

void InputLine::deleteSelection() {
    if (!hasSelection()) return;
    data.erase(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
    // The caret may have stood at the far end of the selection, which can now lie past the end of
    // the text.
    curPos = selStart;
    selEnd = selStart;
}

int InputLine::mousePos(const Event& e) const {
    // The 1 is the left arrow's column. Clicks beyond the text land on its nearest end.
    int x = makeLocal(e.mouse.where).x - 1 + firstPos;
    return std::clamp(x, 0, static_cast<int>(data.size()));
}

// A click places the cursor, a drag selects, a double click selects all.
void InputLine::trackMouse(Event& event) {
    int anchor = mousePos(event);
    curPos = selStart = selEnd = anchor;
    if (event.mouse.doubleClick) {
        selectAll(true);
        return;
    }
    // The anchor stays put while the pointer may cross it: anchor 5 dragged to 2 selects 2 to 5.
    // Auto events keep coming while the button is held, so dragging past an edge goes on
    // scrolling.
    while (mouseEvent(event, evMouseMove | evMouseAuto)) {
        curPos = mousePos(event);
        selStart = std::min(anchor, curPos);
        selEnd = std::max(anchor, curPos);
        adjustFirst();
        drawView();
    }
    adjustFirst();
    drawView();
}

void InputLine::handleEvent(Event& event) {
    View::handleEvent(event);
    if (!(state & sfSelected)) return;
    namespace k = console::keys;
    if (event.what == evMouseDown) {
        trackMouse(event);
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    bool shift = event.key.shift & console::kShift;
    // The anchor is the end of the selection opposite the caret, and must be taken before the
    // caret moves. With 2 to 5 selected and the caret at 5 it is 2, so Shift+Left leaves 2 to 4.
    int anchor = curPos == selStart && hasSelection() ? selEnd : (curPos == selEnd && hasSelection() ? selStart : curPos);
    uint16_t code = event.key.code;
    uint8_t ch = event.key.charCode();
    bool moved = false;
    switch (code) {
        case k::kLeft: curPos = std::max(0, curPos - 1); moved = true; break;
        case k::kRight: curPos = std::min(static_cast<int>(data.size()), curPos + 1); moved = true; break;
        case k::kHome: curPos = 0; moved = true; break;
        case k::kEnd: curPos = static_cast<int>(data.size()); moved = true; break;
        case k::kBackspace:
            if (hasSelection()) deleteSelection();
            else if (curPos > 0) { data.erase(static_cast<size_t>(curPos - 1), 1); --curPos; }
            break;
        case k::kDel:
            if (hasSelection()) deleteSelection();
            else if (curPos < static_cast<int>(data.size())) data.erase(static_cast<size_t>(curPos), 1);
            break;
        case k::kIns: overwrite = !overwrite; setState(sfCursorIns, overwrite); break;
        default:
            if (ch >= 0x20) {
                // Deleting the selection before the length test lets a full line accept a
                // character typed over it. Overwriting inside the text does not lengthen it, so it
                // skips that test; at the end of the text it inserts instead.
                deleteSelection();
                if (overwrite && curPos < static_cast<int>(data.size())) data[static_cast<size_t>(curPos)] = static_cast<char>(ch);
                else if (static_cast<int>(data.size()) < maxLen) data.insert(static_cast<size_t>(curPos), 1, static_cast<char>(ch));
                else { clearEvent(event); return; }
                ++curPos;
                break;
            }
            if (ch == 25) { data.clear(); curPos = 0; break; }   // Ctrl+Y clears the line
            // Other keys return uncleared, so Tab or Enter stay available to other views.
            return;
    }
    if (moved) {
        if (shift) { selStart = std::min(anchor, curPos); selEnd = std::max(anchor, curPos); }
        else selStart = selEnd = curPos;
    } else {
        selStart = selEnd = curPos;
    }
    adjustFirst();
    drawView();
    clearEvent(event);
}

void InputLine::store(ObjectStream& s) const {
    View::store(s);
    s.writeU16(static_cast<uint16_t>(maxLen));
    s.writeString(data);
}

void InputLine::load(ObjectStream& s) {
    View::load(s);
    // The text is cut to the limit just read, and the positions, which are not stored, restart at
    // 0 so that they fit it.
    maxLen = std::min<int>(s.readU16(), 255);
    data = s.readString().substr(0, static_cast<size_t>(maxLen));
    curPos = firstPos = selStart = selEnd = 0;
}

}  // namespace views
