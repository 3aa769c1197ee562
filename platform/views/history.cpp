/*
 * Keeps the strings entered in input lines in one process-wide list and lets the user pick one
 * again from a modal window. A HistoryButton records its linked line's text when that line loses
 * the focus, on a record broadcast, or just before opening; it then runs a HistoryWindow through
 * its owner and copies the choice back on cmOK. The text has to be recorded before the window is
 * built, because the viewer takes its range from the list in its constructor.
 */
#include "views/history.h"

#include "console/events.h"
#include "views/inputline.h"
#include "views/program.h"
#include "views/scrollbar.h"
#include "views/stream.h"

namespace views {

namespace history {
namespace {
struct Entry { uint8_t id; std::string text; };
std::vector<Entry>& entries() { static std::vector<Entry> e; return e; }   // newest first
// The 2 covers the id and length bytes that block writes, so used() equals block().size(): "abc"
// counts as 5.
size_t sizeOf(const Entry& e) { return 2 + e.text.size(); }
}  // namespace

size_t used() {
    size_t n = 0;
    for (const auto& e : entries()) n += sizeOf(e);
    return n;
}

void add(uint8_t id, const std::string& s) {
    if (s.empty()) return;
    // The length has to fit the one byte block gives it. Cutting comes before the duplicate test,
    // so strings that differ only after 255 characters count as the same.
    std::string t = s.substr(0, 255);
    auto& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id && it->text == t) { list.erase(it); break; }
    // Trimming drops the oldest entries whatever their id, so a busy list can push out another's
    // strings. The new entry takes at most 257 of the 1,024 bytes and survives.
    list.insert(list.begin(), Entry{id, t});
    while (used() > kBlockSize && !list.empty()) list.pop_back();
}

int count(uint8_t id) {
    int n = 0;
    for (const auto& e : entries()) n += e.id == id;
    return n;
}

std::string at(uint8_t id, int index) {
    // The id is tested first, so index counts down on matching entries alone: index 1 skips one
    // match and returns the second. An index out of range gives an empty string.
    for (const auto& e : entries())
        if (e.id == id && index-- == 0) return e.text;
    return {};
}

void clear() { entries().clear(); }

std::string block() {
    std::string b;
    for (const auto& e : entries()) {
        b.push_back(static_cast<char>(e.id));
        b.push_back(static_cast<char>(e.text.size()));
        b += e.text;
    }
    return b;
}

bool setBlock(const std::string& bytes) {
    // Entries collect in a local list that replaces the current one after the last length has
    // checked out, so a failure halfway changes nothing.
    std::vector<Entry> list;
    size_t i = 0;
    if (bytes.size() > kBlockSize) return false;
    while (i < bytes.size()) {
        if (i + 2 > bytes.size()) return false;
        uint8_t id = static_cast<uint8_t>(bytes[i]);
        // Without the cast, a length above 127 would turn into a huge size where char is signed.
        size_t len = static_cast<uint8_t>(bytes[i + 1]);
        if (i + 2 + len > bytes.size()) return false;
        list.push_back({id, bytes.substr(i + 2, len)});
        i += 2 + len;
    }
    entries() = std::move(list);
    return true;
}
}  // namespace history

HistoryViewer::HistoryViewer(const Rect& bounds, ScrollBar* h, ScrollBar* v, uint8_t id)
    : ListViewer(bounds, 1, h, v), historyId(id) {
    // Item 0 is usually the line's own text, just recorded by open, so the focus starts on the
    // entry before it. The range must be set first.
    setRange(history::count(id));
    if (range > 1) focusItem(1);
}

const Palette& HistoryViewer::getPalette() const {
    static const Palette p = "\x06\x06\x07\x06\x06";
    return p;
}

std::string HistoryViewer::getText(int item, int maxLen) {
    return history::at(historyId, item).substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void HistoryViewer::handleEvent(Event& event) {
    namespace k = console::keys;
    if ((event.what == evMouseDown && event.mouse.doubleClick) || (event.what == evKeyDown && event.key.code == k::kEnter)) {
        // The list handles the event first, so a double click has moved the focus to its row
        // before the modal state ends and selection reads it.
        ListViewer::handleEvent(event);
        endModal(cmOK);
        clearEvent(event);
        return;
    }
    if (event.what == evKeyDown && event.key.code == k::kEsc) {
        endModal(cmCancel);
        clearEvent(event);
        return;
    }
    ListViewer::handleEvent(event);
}

HistoryWindow::HistoryWindow(const Rect& bounds, uint8_t id) : Window(bounds, "", wnNoNumber) {
    flags = wfClose;
    ScrollBar* v = standardScrollBar(sbVertical | sbHandleKeyboard);
    Rect r = getExtent();
    r.grow(-1, -1);
    viewer = new HistoryViewer(r, nullptr, v, id);
    insert(viewer);
}

const Palette& HistoryWindow::getPalette() const {
    // Frame passive, active, icons, bar page, bar icons, viewer normal, viewer selected.
    static const Palette p = "\x14\x14\x16\x18\x19\x1A\x1B";
    return p;
}

std::string HistoryWindow::selection() { return viewer ? viewer->getText(viewer->focused, 255) : std::string(); }

HistoryButton::HistoryButton(const Rect& bounds, InputLine* aLink, uint8_t id)
    : View(bounds), link(aLink), historyId(id) {
    options |= ofPostProcess;
    eventMask |= evBroadcast;
}

const Palette& HistoryButton::getPalette() const {
    // Arrow, sides (dialog entries 22 and 23).
    static const Palette p = "\x16\x17";
    return p;
}

void HistoryButton::draw() {
    DrawBuffer b(size.x);
    uint8_t cArrow = static_cast<uint8_t>(getColor(1)), cSide = static_cast<uint8_t>(getColor(2));
    b.moveChar(0, 0xDE, cSide, 1);
    b.moveChar(1, 0x19, cArrow, 1);
    b.moveChar(2, 0xDD, cSide, 1);
    writeLine(0, 0, size.x, 1, b);
}

void HistoryButton::open() {
    auto* in = dynamic_cast<InputLine*>(link);
    if (!in || !owner) return;
    if (!in->valid(cmReleasedFocus)) return;
    history::add(historyId, in->data);
    // The window reaches one column past the line on both sides, one row above and seven below: a
    // line on row 5 gives rows 4 to 12, seven of them inside the frame, before clipping to the
    // owner.
    Rect r = in->getBounds();
    r.a.x -= 1;
    r.b.x += 1;
    r.b.y += 7;
    r.a.y -= 1;
    Rect lim = owner->getExtent();
    r.intersect(lim);
    r.b.y -= 0;
    if (r.height() < 3 || r.width() < 5) return;
    in->select();
    auto* w = new HistoryWindow(r, historyId);
    uint16_t c = owner->execView(w);
    if (c == cmOK) {
        // The text comes from the window's viewer, so it must be read before destroy.
        std::string s = w->selection();
        in->setText(s);
    }
    Group::destroy(w);
}

void HistoryButton::handleEvent(Event& event) {
    View::handleEvent(event);
    namespace k = console::keys;
    if (event.what == evMouseDown) {
        open();
        clearEvent(event);
    } else if (event.what == evKeyDown && event.key.code == k::kDown && link && (link->state & sfFocused)) {
        open();
        clearEvent(event);
    } else if (event.what == evBroadcast) {
        // The broadcast is not cleared, so buttons of other lines can record on it too.
        auto* in = dynamic_cast<InputLine*>(link);
        if (in && ((event.message.command == cmReleasedFocus && event.message.infoPtr == link) ||
                   event.message.command == cmRecordHistory))
            history::add(historyId, in->data);
    }
}

void HistoryButton::store(ObjectStream& s) const {
    View::store(s);
    s.writePeer(this, link);
    s.writeU8(historyId);
}

void HistoryButton::load(ObjectStream& s) {
    View::load(s);
    s.readPeer(&link);
    historyId = s.readU8();
}

}  // namespace views
