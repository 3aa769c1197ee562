#include "views/desktop.h"

#include <algorithm>
#include <cmath>

#include "views/stream.h"

namespace views {

uint8_t Desktop::defaultPattern = 0xB0;

Background::Background(const Rect& bounds, uint8_t aPattern) : View(bounds), pattern(aPattern) {
    growMode = gfGrowHiX | gfGrowHiY;
}

void Background::draw() {
    DrawBuffer b(size.x);
    b.moveChar(0, pattern, static_cast<uint8_t>(getColor(1)), size.x);
    writeLine(0, 0, size.x, size.y, b);
}

const Palette& Background::getPalette() const {
    static const Palette p = "\x01";
    return p;
}

void Background::store(ObjectStream& s) const { View::store(s); s.writeU8(pattern); }
void Background::load(ObjectStream& s) { View::load(s); pattern = s.readU8(); }

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    Rect r = getExtent();
    background = new Background(r, defaultPattern);
    insert(background);
}

void Desktop::load(ObjectStream& s) {
    Group::load(s);
    background = nullptr;
    for (View* p : children_)
        if (p->streamType() == kTypeBackground) background = static_cast<Background*>(p);
}

std::vector<View*> Desktop::windows(bool tileableOnly) const {
    std::vector<View*> out;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        View* p = *it;
        if (p == background || !(p->state & sfVisible) || !(p->options & ofSelectable)) continue;
        if (tileableOnly && !(p->options & ofTileable)) continue;
        out.push_back(p);
    }
    return out;
}

void Desktop::nextWindow() {
    auto w = windows(false);
    if (w.size() < 2 || !valid(cmReleasedFocus)) return;
    w.front()->putInFrontOf(background);
    w[1]->select();
}

void Desktop::prevWindow() {
    auto w = windows(false);
    if (w.size() < 2 || !valid(cmReleasedFocus)) return;
    w.back()->select();
    w.back()->makeFirst();
}

void Desktop::tile(const Rect& r) {
    auto w = windows(true);
    int n = static_cast<int>(w.size());
    if (n == 0) return;
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        int row = i / cols, col = i % cols;
        int inRow = row == rows - 1 ? n - row * cols : cols;
        int x0 = r.a.x + r.width() * col / inRow, x1 = r.a.x + r.width() * (col + 1) / inRow;
        int y0 = r.a.y + r.height() * row / rows, y1 = r.a.y + r.height() * (row + 1) / rows;
        w[static_cast<size_t>(i)]->locate(Rect(x0, y0, x1, y1));
    }
}

void Desktop::cascade(const Rect& r) {
    auto w = windows(true);
    int n = static_cast<int>(w.size());
    // Each window one cell further down and right than the one behind it, the front one the
    // furthest. The offset stops where a window at its smallest size would leave the desktop:
    // with more windows than that, those behind the front ones stay in the top-left corner.
    int most = n - 1;
    for (View* v : w) {
        Point mn, mx;
        v->sizeLimits(mn, mx);
        most = std::min({most, r.width() - mn.x, r.height() - mn.y});
    }
    if (most < 0) return;   // a desktop smaller than a window at its smallest size
    for (int i = 0; i < n; ++i) {
        int k = std::max(0, most - i);   // w[0] is the front window
        w[static_cast<size_t>(i)]->locate(Rect(r.a.x + k, r.a.y + k, r.b.x, r.b.y));
    }
}

// A smaller screen leaves no window or dialog out of sight: each is moved back inside the
// desktop (to its top-left corner when it is larger than the desktop).
void Desktop::changeBounds(const Rect& bounds) {
    Group::changeBounds(bounds);
    forEach([&](View* v) {
        if (v == background) return;
        int x = std::max(0, std::min(v->origin.x, size.x - v->size.x));
        int y = std::max(0, std::min(v->origin.y, size.y - v->size.y));
        if (x != v->origin.x || y != v->origin.y) v->moveTo(x, y);
    });
}

void Desktop::handleEvent(Event& event) {
    Group::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmNext: nextWindow(); break;
        case cmPrev: prevWindow(); break;
        case cmTile: tile(getExtent()); break;
        case cmCascade: cascade(getExtent()); break;
        default: return;
    }
    clearEvent(event);
}

}  // namespace views
