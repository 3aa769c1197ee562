/*
 * Lays out labelled items in columns as tall as the view, draws them and lets mouse, arrows, Space
 * and hot letters act on them. columnWidth and itemPos define the layout that both draw and itemAt
 * use, so a click lands on what is shown. handleEvent moves sel, the current item, and calls press
 * or movedTo; the derived class changes value there and reports it through mark when the cluster
 * is redrawn.
 */
#include "views/cluster.h"

#include <cctype>

#include "console/events.h"
#include "views/group.h"
#include "views/stream.h"

namespace views {

Cluster::Cluster(const Rect& bounds, std::vector<std::string> aStrings) : View(bounds), strings(std::move(aStrings)) {
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    state |= sfCursorVis;
    cursor = {2, 0};
}

const Palette& Cluster::getPalette() const {
    // Normal, selected, shortcut, disabled (dialog entries 16, 17, 18, 31).
    static const Palette p = "\x10\x11\x12\x12\x1F";
    return p;
}

// The widest label of the column plus 6: five cells for the icon and one to spare. With height 3
// and 5 strings, column 1 covers items 3 and 4; a column past the end has width 0.
int Cluster::columnWidth(int col) const {
    int h = std::max(1, size.y), w = 0;
    for (int i = col * h; i < std::min<int>(static_cast<int>(strings.size()), (col + 1) * h); ++i)
        w = std::max(w, cstrLen(strings[static_cast<size_t>(i)]) + 6);
    return w;
}

// Items run down first, then right: at height 3, item 4 is in column 1, row 1, and x is the width
// of column 0. The minimum height of 1 prevents a division by zero.
Point Cluster::itemPos(int item) const {
    int h = std::max(1, size.y), col = item / h, x = 0;
    for (int c = 0; c < col; ++c) x += columnWidth(c);
    return {x, item % h};
}

int Cluster::itemAt(Point p) const {
    if (!getExtent().contains(p)) return -1;
    for (int i = 0; i < static_cast<int>(strings.size()); ++i) {
        Point q = itemPos(i);
        int h = std::max(1, size.y);
        // The whole column width counts, so a click right of a short label still hits its item.
        if (p.y == q.y && p.x >= q.x && p.x < q.x + columnWidth(i / h)) return i;
    }
    return -1;
}

void Cluster::draw() {
    // The low byte colors icon and label, the high byte the hot letter; when disabled both are the
    // same.
    uint16_t cNorm = (state & sfDisabled) ? getColor(0x0505) : getColor(0x0301);
    uint16_t cSel = getColor(0x0302);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', static_cast<uint8_t>(cNorm & 0xFF), size.x);
        for (int i = 0; i < static_cast<int>(strings.size()); ++i) {
            Point q = itemPos(i);
            if (q.y != y) continue;
            uint16_t c = (i == sel && (state & sfFocused)) ? cSel : cNorm;
            int w = columnWidth(i / std::max(1, size.y));
            b.moveChar(q.x, ' ', static_cast<uint8_t>(c & 0xFF), w);
            b.moveStr(q.x, icon(), static_cast<uint8_t>(c & 0xFF));
            if (mark(i)) b.putChar(q.x + 2, markChar());
            b.moveCStr(q.x + 5, strings[static_cast<size_t>(i)], c);
        }
        writeLine(0, y, size.x, 1, b);
    }
    // The cursor stands on the mark of the current item, two cells into its icon.
    Point q = itemPos(sel);
    cursor = {q.x + 2, q.y};
}

void Cluster::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    if (aState == sfSelected) drawView();
}

void Cluster::handleEvent(Event& event) {
    View::handleEvent(event);
    namespace k = console::keys;
    int n = static_cast<int>(strings.size());
    // Also keeps the remainders by n below from dividing by zero.
    if (n == 0) return;
    if (event.what == evMouseDown) {
        // The item under the press is remembered, and it is pressed only if the button is let go
        // over the same one.
        int i = itemAt(makeLocal(event.mouse.where));
        while (mouseEvent(event, evMouseMove | evMouseAuto)) {}
        if (i >= 0 && i == itemAt(makeLocal(event.mouse.where))) {
            sel = i;
            press(i);
            drawView();
        }
        clearEvent(event);
        return;
    }
    if (event.what != evKeyDown) return;
    if ((state & sfFocused) && owner && owner->phase == Group::phFocused) {
        // Up and Down wrap around: with 5 items, Up from 0 gives (0 - 1 + 5) % 5 = 4. Left and
        // Right jump a whole column and stay put where there is none: at height 3, Right leads
        // from 1 to 4, but from 2 it would reach 5 and stays.
        int h = std::max(1, size.y), s = sel;
        switch (event.key.code) {
            case k::kUp: s = (sel - 1 + n) % n; break;
            case k::kDown: s = (sel + 1) % n; break;
            case k::kLeft: s = sel - h >= 0 ? sel - h : sel; break;
            case k::kRight: s = sel + h < n ? sel + h : sel; break;
            case k::kSpace: press(sel); drawView(); clearEvent(event); return;
            // -1 marks a key that does not move, which goes on to the hot letters below.
            default: s = -1; break;
        }
        if (s >= 0) {
            sel = s;
            movedTo(sel);
            drawView();
            clearEvent(event);
            return;
        }
    }
    uint8_t ch = event.key.charCode();
    for (int i = 0; i < n; ++i) {
        uint8_t hk = hotKey(strings[static_cast<size_t>(i)]);
        if (!hk) continue;
        // The letter alone also works while the cluster has the focus, not just in
        // post-processing. Of two items with the same letter, the first one is taken.
        bool hot = (hk < 0x80 && event.key.code == console::keys::altCode(static_cast<char>(hk))) ||
                   (ch && (ch < 0x80 ? std::toupper(ch) : ch) == hk &&
                    ((owner && owner->phase == Group::phPostProcess) || (state & sfFocused)));
        if (hot) {
            select();
            sel = i;
            press(i);
            drawView();
            clearEvent(event);
            return;
        }
    }
}

// The count precedes the strings, because load needs it to know how many to read.
void Cluster::store(ObjectStream& s) const {
    View::store(s);
    s.writeU16(value);
    s.writeI16(sel);
    s.writeU16(static_cast<uint16_t>(strings.size()));
    for (const auto& t : strings) s.writeString(t);
}

void Cluster::load(ObjectStream& s) {
    View::load(s);
    value = s.readU16();
    sel = s.readI16();
    uint16_t n = s.readU16();
    strings.clear();
    // A failed stream ends the loop early, whatever count was read.
    for (uint16_t i = 0; i < n && s.ok(); ++i) strings.push_back(s.readString());
    // Keeps sel on an existing item, or at 0 when there are none, if the stream held another
    // index.
    sel = std::clamp(sel, 0, std::max(0, static_cast<int>(strings.size()) - 1));
}

}  // namespace views
