/*
 * Shows a scrollable list in columns filled from top to bottom, keeps one item focused and tells
 * the owner by broadcast when the focus is set or an item is chosen. Keys, clicks, the wheel and
 * scroll bar changes lead to focusItemNum, which clamps the item, and on to focusItem, which
 * scrolls it into view and updates the bar. List boxes supply the text from a vector of strings,
 * and the sorted one adds a prefix search on typed characters. The item count in range has to be
 * set before an item is focused.
 */
#include "views/listviewer.h"

#include <algorithm>
#include <cctype>

#include "console/events.h"
#include "views/group.h"
#include "views/scrollbar.h"
#include "views/stream.h"

namespace views {

namespace {
// A palette of 32 entries anywhere up the owner chain marks a dialog, so a list nested in a plain
// group there still gets dialog colours. Changing a dialog's palette size would change its lists
// as well.
bool inDialog(const View* v) {
    for (const Group* g = v->owner; g; g = g->owner)
        if (g->getPalette().size() == 32) return true;
    return false;
}
}  // namespace

ListViewer::ListViewer(const Rect& bounds, int aNumCols, ScrollBar* h, ScrollBar* v)
    : View(bounds), hScrollBar(h), vScrollBar(v), numCols(std::max(1, aNumCols)) {
    options |= ofFirstClick | ofSelectable;
    eventMask |= evBroadcast | evMouseWheel | evMouseAuto;
    // A page step one short of the full page keeps one item of the old page in sight: 5 rows in 2
    // columns step by 9.
    if (v) v->setStep(std::max(1, size.y * numCols - 1), 1);
    if (h) h->setStep(std::max(1, size.x / numCols), 1);
}

const Palette& ListViewer::getPalette() const {
    // Active, inactive, focused, selected, divider.
    static const Palette inWindow = "\x06\x06\x07\x06\x06";
    static const Palette inDlg = "\x1A\x1A\x1B\x1C\x1D";
    // The choice is made on each call because the owner is not known in the constructor and may
    // change later.
    return inDialog(this) ? inDlg : inWindow;
}

void ListViewer::changeBounds(const Rect& bounds) {
    View::changeBounds(bounds);
    if (vScrollBar) vScrollBar->setStep(std::max(1, perPage() - 1), 1);
}

std::string ListViewer::getText(int, int) { return {}; }

void ListViewer::draw() {
    bool active = (state & (sfSelected | sfActive)) == (sfSelected | sfActive);
    uint8_t cNormal = static_cast<uint8_t>(getColor(active ? 1 : 2));
    uint8_t cFocused = static_cast<uint8_t>(getColor(3)), cSelected = static_cast<uint8_t>(getColor(4));
    uint8_t cDivider = static_cast<uint8_t>(getColor(5));
    // Each column includes its divider. A width of 21 in 2 columns gives 11: text areas of 10
    // cells at 0 and 11, with the divider at 10. A single column fills the whole width.
    int colWidth = size.x / numCols + 1;
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b(size.x);
        b.moveChar(0, ' ', cNormal, size.x);
        for (int c = 0; c < numCols; ++c) {
            // Numbers run down a column and then on to the next: with 5 rows and topItem 10, row 2
            // of the second column is item 17.
            int item = c * size.y + y + topItem;
            int x = c * colWidth, w = std::min(colWidth - 1, size.x - x);
            uint8_t color = cNormal;
            if (item < range) {
                // When the list lacks the input focus, the focused item falls through to
                // isSelected, which by default still marks it, in the selected colour.
                if (item == focused && (state & sfFocused)) color = cFocused;
                else if (isSelected(item)) color = cSelected;
            }
            b.moveChar(x, ' ', color, w);
            if (item < range) b.moveStr(x + 1, getText(item, std::max(0, w - 1)), color);
            if (c + 1 < numCols && x + colWidth - 1 < size.x) b.moveChar(x + colWidth - 1, 0xB3, cDivider, 1);
        }
        writeLine(0, y, size.x, 1, b);
    }
    int rel = focused - topItem;
    // The cursor follows the focused item while it is on the page: offset 7 with 5 rows is column
    // 1, row 2.
    if (rel >= 0 && rel < perPage()) cursor = {(rel / size.y) * colWidth + 1, rel % size.y};
}

void ListViewer::setRange(int aRange) {
    range = std::max(0, aRange);
    // Keeps focused below range, or at 0 for an empty list, before the bar receives it as its
    // value.
    if (focused >= range) focused = std::max(0, range - 1);
    if (vScrollBar) vScrollBar->setParams(focused, 0, std::max(0, range - 1), std::max(1, perPage() - 1), 1);
    drawView();
}

void ListViewer::focusItem(int item) {
    // focused is set before the bar, so the bar's change broadcast finds both values equal in
    // handleEvent and does not start another focus change.
    focused = item;
    if (vScrollBar) vScrollBar->setValue(item);
    // One column scrolls by single rows, several by whole columns. With 5 rows, 2 columns and
    // topItem 0, item 12 gives 12 - 2 - 5 = 5, so the second column starts at 10 and shows it.
    if (item < topItem) topItem = numCols == 1 ? item : item - item % size.y;
    else if (item >= topItem + perPage()) topItem = numCols == 1 ? item - size.y + 1 : item - item % size.y - (numCols - 1) * size.y;
    topItem = std::max(0, topItem);
    drawView();
    message(owner, evBroadcast, cmListItemFocused, this);
}

void ListViewer::focusItemNum(int item) {
    // An empty list would give std::clamp an upper bound of -1 below its lower bound 0, which is
    // undefined.
    if (range == 0) return;
    focusItem(std::clamp(item, 0, range - 1));
}

void ListViewer::selectItem(int) { message(owner, evBroadcast, cmListItemSelected, this); }

void ListViewer::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) {
        if (hScrollBar) { if (state & sfActive) hScrollBar->show(); else hScrollBar->hide(); }
        if (vScrollBar) { if (state & sfActive) vScrollBar->show(); else vScrollBar->hide(); }
        drawView();
    }
}

void ListViewer::handleEvent(Event& event) {
    View::handleEvent(event);
    namespace k = console::keys;
    if (event.what == evMouseDown) {
        int colWidth = size.x / numCols + 1;
        int old = focused;
        // Saved now because mouseEvent overwrites the event. A double click selects when the focus
        // was already on the item and has not moved since.
        bool dbl = event.mouse.doubleClick;
        do {
            Point p = makeLocal(event.mouse.where);
            int item;
            // With the pointer outside, each pass moves the focus one item, back when above and
            // forward otherwise, so holding the button scrolls the list.
            if (getExtent().contains(p)) item = topItem + (p.x / colWidth) * size.y + p.y;
            else if (p.y < 0) item = focused - 1;
            else item = focused + 1;
            // A click on the blank rows after the last item is ignored, not clamped to that item.
            if (item != focused && item >= 0 && item < range) focusItemNum(item);
        } while (mouseEvent(event, evMouseMove | evMouseAuto));
        if (dbl && range > focused && focused == old) selectItem(focused);
        clearEvent(event);
    } else if (event.what == evMouseWheel) {
        focusItemNum(focused + 3 * event.mouse.wheel);
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        int n = focused;
        switch (event.key.code) {
            case k::kUp: n = focused - 1; break;
            case k::kDown: n = focused + 1; break;
            // In a single column Left and Right stay uncleared for other views.
            case k::kRight: if (numCols == 1) return; n = focused + size.y; break;
            case k::kLeft: if (numCols == 1) return; n = focused - size.y; break;
            case k::kPgDn: n = focused + perPage(); break;
            case k::kPgUp: n = focused - perPage(); break;
            // Home and End move within the visible page, Ctrl+PgUp and Ctrl+PgDn over the whole
            // list. Targets past either end are clamped below.
            case k::kHome: n = topItem; break;
            case k::kEnd: n = topItem + perPage() - 1; break;
            case k::kCtrlPgDn: n = range - 1; break;
            case k::kCtrlPgUp: n = 0; break;
            default:
                if (event.key.code == k::kSpace && range > 0) { selectItem(focused); clearEvent(event); }
                return;
        }
        focusItemNum(n);
        clearEvent(event);
    } else if (event.what == evBroadcast && (options & ofSelectable)) {
        if (event.message.command == cmScrollBarClicked && (event.message.infoPtr == vScrollBar || event.message.infoPtr == hScrollBar)) {
            select();
        } else if (event.message.command == cmScrollBarChanged && vScrollBar && event.message.infoPtr == vScrollBar) {
            if (vScrollBar->value != focused) focusItemNum(vScrollBar->value);
        }
    }
}

void ListViewer::store(ObjectStream& s) const {
    View::store(s);
    s.writePeer(this, hScrollBar);
    s.writePeer(this, vScrollBar);
    s.writeI16(numCols); s.writeI16(topItem); s.writeI16(focused); s.writeI16(range);
}

void ListViewer::load(ObjectStream& s) {
    View::load(s);
    s.readPeer(&hScrollBar);
    s.readPeer(&vScrollBar);
    // The read order must match store. numCols is a divisor in draw, so it must be at least 1.
    numCols = std::clamp(s.readI16(), 1, 16);
    topItem = std::max(0, s.readI16());
    focused = std::max(0, s.readI16());
    range = std::max(0, s.readI16());
    focused = std::min(focused, std::max(0, range - 1));
    // Its rows are the page it scrolls by: a list of no rows is damage.
    if (size.y < 1 || size.x < 1) s.setError(ObjectStream::stReadError);
}

ListBox::ListBox(const Rect& bounds, int aNumCols, ScrollBar* v) : ListViewer(bounds, aNumCols, nullptr, v) {
    setRange(0);
}

std::string ListBox::getText(int item, int maxLen) {
    if (item < 0 || item >= static_cast<int>(items.size())) return {};
    return items[static_cast<size_t>(item)].substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void ListBox::newList(std::vector<std::string> aItems) {
    items = std::move(aItems);
    // Reset before setRange, so the bar does not receive the old list's position.
    focused = topItem = 0;
    setRange(static_cast<int>(items.size()));
    if (range > 0) focusItem(0);
}

void ListBox::store(ObjectStream& s) const {
    ListViewer::store(s);
    s.writeU16(static_cast<uint16_t>(items.size()));
    for (const auto& it : items) s.writeString(it);
}

void ListBox::load(ObjectStream& s) {
    ListViewer::load(s);
    uint16_t n = s.readU16();
    items.clear();
    for (uint16_t i = 0; i < n && s.ok(); ++i) items.push_back(s.readString());
    // The range follows the strings actually read, not the stored number, and focused is fitted to
    // it.
    range = static_cast<int>(items.size());
    focused = std::min(focused, std::max(0, range - 1));
}

// Sorted list box.

namespace {
bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char above 127 can have, hence
        // the casts.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
bool startsNoCase(const std::string& s, const std::string& prefix) {
    if (prefix.size() > s.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
    return true;
}
}  // namespace

SortedListBox::SortedListBox(const Rect& bounds, int aNumCols, ScrollBar* v) : ListBox(bounds, aNumCols, v) {}

void SortedListBox::newList(std::vector<std::string> aItems) {
    // Strings that differ only in case keep the order they came in.
    std::stable_sort(aItems.begin(), aItems.end(), lessNoCase);
    searchText.clear();
    ListBox::newList(std::move(aItems));
}

void SortedListBox::handleEvent(Event& event) {
    namespace k = console::keys;
    if (event.what == evKeyDown && (state & sfFocused)) {
        uint8_t ch = event.key.charCode();
        // The longer text is tried on a copy and kept if an item starts with it. With "alpha" and
        // "beta", typing b and then x leaves the search at "b" and the focus on "beta"; the x is
        // still swallowed.
        std::string next = searchText;
        if (event.key.code == k::kBackspace) {
            if (next.empty()) return;
            next.pop_back();
        } else if (ch > 0x20 && ch != 0x7F) {
            next.push_back(static_cast<char>(ch));
        } else {
            // Space and keys without a printable character end the search and go to the list,
            // where Space selects the item.
            searchText.clear();
            ListBox::handleEvent(event);
            return;
        }
        auto it = std::find_if(items.begin(), items.end(), [&](const std::string& s) { return startsNoCase(s, next); });
        // An empty prefix matches the first item, so erasing the last search character moves the
        // focus to the top.
        if (it != items.end() || next.empty()) {
            searchText = next;
            if (it != items.end()) focusItemNum(static_cast<int>(it - items.begin()));
        }
        clearEvent(event);
        return;
    }
    // Broadcasts must not end the search, since focusing the match can itself cause one from the
    // scroll bar.
    if (event.what != evNothing) { if (event.what != evBroadcast) searchText.clear(); ListBox::handleEvent(event); }
}

}  // namespace views
