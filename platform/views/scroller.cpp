/*
 * Shows a window of size cells onto contents of limit cells, starting at delta, and keeps delta in
 * step with up to two scroll bars. Control runs both ways: a bar's broadcast reaches scrollDraw(),
 * which copies the bar values into delta, while scrollTo(), setLimit() and changeBounds() correct
 * delta first and then push it to the bars. The updating_ flag keeps the second path from
 * triggering the first.
 */
#include "views/scroller.h"

#include "views/group.h"
#include "views/scrollbar.h"
#include "views/stream.h"

namespace views {

Scroller::Scroller(const Rect& bounds, ScrollBar* h, ScrollBar* v) : View(bounds), hScrollBar(h), vScrollBar(v) {
    options |= ofSelectable;
    eventMask |= evBroadcast | evMouseWheel;
}

const Palette& Scroller::getPalette() const {
    static const Palette p = "\x06\x07";
    return p;
}

void Scroller::changeBounds(const Rect& bounds) {
    // The new size must be set first, since checkDelta() and updateBars() both compute from it.
    setBounds(bounds);
    checkDelta();
    updateBars();
    drawView();
}

// The outer max matters when the contents are smaller than the view: limit 10 and size 20 give
// -10, which becomes 0. With limit 50 and size 20, delta stops at 30.
void Scroller::checkDelta() {
    delta.x = std::max(0, std::min(delta.x, limit.x - size.x));
    delta.y = std::max(0, std::min(delta.y, limit.y - size.y));
}

void Scroller::updateBars() {
    // The bars announce their new values; the delta is already right, so those are ignored.
    Point d = delta;
    // Without the flag, the horizontal bar's broadcast would make scrollDraw() copy the vertical
    // bar's old value into delta.
    updating_ = true;
    if (hScrollBar) hScrollBar->setParams(d.x, 0, std::max(0, limit.x - size.x), std::max(1, size.x - 1), 1);
    if (vScrollBar) vScrollBar->setParams(d.y, 0, std::max(0, limit.y - size.y), std::max(1, size.y - 1), 1);
    updating_ = false;
}

void Scroller::scrollDraw() {
    if (updating_) return;
    Point d{hScrollBar ? hScrollBar->value : 0, vScrollBar ? vScrollBar->value : 0};
    if (d != delta) {
        delta = d;
        drawView();
    }
}

void Scroller::scrollTo(int x, int y) {
    delta = {x, y};
    checkDelta();
    updateBars();
    drawView();
}

void Scroller::setLimit(int x, int y) {
    limit = {x, y};
    checkDelta();
    updateBars();
}

void Scroller::setState(uint16_t aState, bool enable) {
    // The base call comes first because the test below reads state as it is after the change.
    View::setState(aState, enable);
    if (aState & (sfActive | sfSelected)) {
        for (ScrollBar* b : {hScrollBar, vScrollBar})
            if (b) { if (state & sfActive) b->show(); else b->hide(); }
    }
}

void Scroller::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
        (event.message.infoPtr == hScrollBar || event.message.infoPtr == vScrollBar)) {
        scrollDraw();
    } else if (event.what == evMouseWheel) {
        // With a bar, the move goes through its clamping and comes back as a broadcast; without
        // one, delta is moved directly.
        if (vScrollBar) vScrollBar->setValue(vScrollBar->value + 3 * event.mouse.wheel);
        else scrollTo(delta.x, delta.y + 3 * event.mouse.wheel);
        clearEvent(event);
    }
}

void Scroller::store(ObjectStream& s) const {
    View::store(s);
    s.writePeer(this, hScrollBar);
    s.writePeer(this, vScrollBar);
    s.writeI16(delta.x); s.writeI16(delta.y); s.writeI16(limit.x); s.writeI16(limit.y);
}

void Scroller::load(ObjectStream& s) {
    View::load(s);
    // Both pointers stay null until the owning group has loaded its views, so load() must not use
    // the bars.
    s.readPeer(&hScrollBar);
    s.readPeer(&vScrollBar);
    delta.x = s.readI16(); delta.y = s.readI16(); limit.x = s.readI16(); limit.y = s.readI16();
}

}  // namespace views
