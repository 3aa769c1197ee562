/*
 * Gives a screen element its basic behaviour: a place inside its owner, state flags, colours,
 * output and events. Coordinates, clipping and colours are worked out by walking the owner
 * pointers upwards. Output goes cell by cell into the buffer given to setDrawTarget(), while
 * drawView() merely raises the redraw flag and paints nothing itself. The set of enabled commands
 * is static, so a change made through one view holds for the whole program.
 */
#include "views/view.h"

#include "views/group.h"
#include "views/program.h"
#include "views/stream.h"

namespace views {

namespace {
console::CellBuffer* gScreen = nullptr;
bool gRedraw = true;
// Being empty, it makes mapColor() skip the view and hand the colour number unchanged to the
// owner.
const Palette kNoPalette;
}  // namespace

console::CellBuffer* drawTarget() { return gScreen; }
void setDrawTarget(console::CellBuffer* screen) { gScreen = screen; gRedraw = true; }
void requestRedraw() { gRedraw = true; }
bool redrawRequested() { return gRedraw; }
void clearRedrawRequest() { gRedraw = false; }

CommandSet View::curCommandSet = CommandSet::all();
bool View::commandSetChanged = false;

View::View(const Rect& bounds) { setBounds(bounds); }

View::~View() {
    // The derived part is already destroyed here, so a virtual call on this view during the
    // removal reaches View's own version.
    if (owner) owner->remove(this);
}

void View::changeBounds(const Rect& bounds) {
    setBounds(bounds);
    drawView();
}

void View::draw() {
    DrawBuffer b(size.x);
    // One row of blanks is built, and writeLine() repeats it for the full height.
    b.moveChar(0, ' ', getColor(1) & 0xFF, size.x);
    writeLine(0, 0, size.x, size.y, b);
}

const Palette& View::getPalette() const { return kNoPalette; }

void View::handleEvent(Event& event) {
    // The click that selects a view is used up by that, unless ofFirstClick lets it go on to the
    // derived class. A view already selected, or disabled, leaves the event untouched.
    if (event.what == evMouseDown && !(state & (sfSelected | sfDisabled)) && (options & ofSelectable)) {
        select();
        if (!(options & ofFirstClick)) clearEvent(event);
    }
}

void View::setState(uint16_t aState, bool enable) {
    if (enable) state |= aState; else state &= static_cast<uint16_t>(~aState);
    // Without an owner just the bits change: no broadcast and no redraw request.
    if (!owner) return;
    if (aState & sfVisible) {
        // A hidden view must not stay current, and a selectable view that appears while nothing is
        // current gives the owner a candidate.
        if (!enable && owner->current() == this) owner->resetCurrent();
        if (enable && !owner->current() && (options & ofSelectable)) owner->resetCurrent();
    }
    if (aState & sfFocused) {
        Event e = Event::broadcast(enable ? cmReceivedFocus : cmReleasedFocus, this);
        owner->handleEvent(e);
    }
    drawView();
}

bool View::valid(uint16_t) { return true; }

void View::sizeLimits(Point& min, Point& max) {
    min = {0, 0};
    // 32767 is the largest value that fits the signed 16-bit fields store() writes.
    if (owner) max = owner->size; else max = {32767, 32767};
}

size_t View::dataSize() { return 0; }
void View::getData(DataList&) {}
void View::setData(DataList&) {}

void View::store(ObjectStream& s) const {
    s.writeI16(origin.x); s.writeI16(origin.y);
    s.writeI16(size.x); s.writeI16(size.y);
    s.writeI16(cursor.x); s.writeI16(cursor.y);
    s.writeU8(growMode); s.writeU8(dragMode);
    s.writeU16(helpCtx);
    // These bits describe the running session, so they are left out. load() masks them again, so a
    // stream that has them set cannot revive them.
    s.writeU16(static_cast<uint16_t>(state & ~(sfActive | sfSelected | sfFocused | sfExposed | sfModal | sfDragging)));
    s.writeU16(options); s.writeU16(eventMask);
}

// Reads the fields in exactly the order store() writes them; a change to one needs the same change
// in the other. The members are set directly, so no broadcast or redraw request follows.
void View::load(ObjectStream& s) {
    origin.x = s.readI16(); origin.y = s.readI16();
    size.x = s.readCoord(); size.y = s.readCoord();
    cursor.x = s.readI16(); cursor.y = s.readI16();
    growMode = s.readU8(); dragMode = s.readU8();
    helpCtx = s.readU16();
    state = static_cast<uint16_t>(s.readU16() & ~(sfActive | sfSelected | sfFocused | sfExposed | sfModal | sfDragging));
    options = s.readU16(); eventMask = s.readU16();
}

uint16_t View::getHelpCtx() { return helpCtx; }

uint16_t View::execute() { return cmCancel; }

void View::endModal(uint16_t command) {
    // The test against this keeps a view that is itself the top one from calling itself without
    // end.
    if (Group* top = Group::topView()) if (top != this) top->endModal(command);
}

// The request climbs from owner to owner. A view without one reports evNothing, so that callers do
// not read a stale event.
void View::getEvent(Event& event) { if (owner) owner->getEvent(event); else event.what = evNothing; }
void View::putEvent(const Event& event) { if (owner) owner->putEvent(event); }

Rect View::getClipRect() const {
    Rect r(makeGlobal({0, 0}), makeGlobal(size));
    for (const View* p = owner; p; p = p->owner) r.intersect(Rect(p->makeGlobal({0, 0}), p->makeGlobal(p->size)));
    return r;
}

void View::locate(Rect bounds) {
    Point min, max;
    sizeLimits(min, max);
    // The top left corner stays and the size gives way. The inner max keeps the clamp's bounds in
    // order when the owner is smaller than the minimum: with a minimum of 16 and an owner 10 wide,
    // the width becomes 16.
    bounds.b.x = bounds.a.x + std::clamp(bounds.width(), min.x, std::max(min.x, max.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.height(), min.y, std::max(min.y, max.y));
    if (bounds != getBounds()) {
        changeBounds(bounds);
        requestRedraw();
    }
}

// Works out the bounds after the owner's size has changed by delta. The owner must already have
// its new size, because the old one is taken as s - d.
void View::calcBounds(Rect& bounds, Point delta) {
    bounds = getBounds();
    int s = owner ? owner->size.x : 0, d = delta.x;
    auto grow = [&](int& i) {
        // Relative growth scales the edge by new over old size, with half the old size added for
        // rounding. For an owner going from 80 to 100, an edge at 40 becomes (4000 + 40) / 80 =
        // 50. When s equals d the old size was zero, and the edge stays to avoid dividing by it.
        if (growMode & gfGrowRel) { if (s != d) i = (i * s + ((s - d) >> 1)) / (s - d); }
        else i += d;
    };
    if (growMode & gfGrowLoX) grow(bounds.a.x);
    if (growMode & gfGrowHiX) grow(bounds.b.x);
    // The lambda holds s and d by reference, so from here on it works with the vertical values.
    s = owner ? owner->size.y : 0; d = delta.y;
    if (growMode & gfGrowLoY) grow(bounds.a.y);
    if (growMode & gfGrowHiY) grow(bounds.b.y);
    Point min, max;
    sizeLimits(min, max);
    bounds.b.x = bounds.a.x + std::clamp(bounds.width(), min.x, std::max(min.x, max.x));
    bounds.b.y = bounds.a.y + std::clamp(bounds.height(), min.y, std::max(min.y, max.y));
}

Point View::makeGlobal(Point p) const {
    for (const View* v = this; v; v = v->owner) p = p + v->origin;
    return p;
}

Point View::makeLocal(Point p) const {
    for (const View* v = this; v; v = v->owner) p = p - v->origin;
    return p;
}

bool View::exposed() const {
    for (const View* v = this; v; v = v->owner) {
        if (!(v->state & sfVisible)) return false;
        // A chain of visible views counts only if it ends at the application; a detached tree is
        // not exposed.
        if (!v->owner && v != theApp()) return false;
    }
    return true;
}

void View::select() {
    if (!(options & ofSelectable) || !owner) return;
    if (options & ofTopSelect) makeFirst();
    owner->setCurrent(this);
}

void View::makeFirst() { putInFrontOf(nullptr); }

void View::putInFrontOf(View* target) {
    if (owner) owner->moveInFront(this, target);
}

void View::drawView() { requestRedraw(); }

// Each palette on the way up turns the number into one for the next owner: if entry 2 here is 5,
// the owner's entry 5 is looked up next. Zero, or a number beyond a palette's end, gives the
// fallback 0xCF and is never used as an index.
uint8_t View::mapColor(uint8_t color) const {
    if (color == 0) return 0xCF;
    for (const View* v = this; v; v = v->owner) {
        const Palette& p = v->getPalette();
        if (p.empty()) continue;
        if (color > p.size()) return 0xCF;
        color = static_cast<uint8_t>(p[color - 1]);
        if (color == 0) return 0xCF;
    }
    return color;
}

uint16_t View::getColor(uint16_t colorPair) const {
    uint16_t lo = mapColor(static_cast<uint8_t>(colorPair & 0xFF));
    // A high byte of zero means no second colour and stays zero; mapColor() would turn it into
    // 0xCF.
    uint16_t hi = (colorPair >> 8) ? mapColor(static_cast<uint8_t>(colorPair >> 8)) : 0;
    return static_cast<uint16_t>(hi << 8 | lo);
}

void View::writeLine(int x, int y, int w, int h, const DrawBuffer& b) {
    console::CellBuffer* scr = drawTarget();
    if (!scr) return;
    Rect clip = getClipRect();
    // Cutting the clip to the buffer's size keeps the indexes passed to at() within the screen,
    // even for views partly outside it.
    clip.intersect(Rect(0, 0, scr->width(), scr->height()));
    Point g = makeGlobal({x, y});
    for (int row = 0; row < h; ++row) {
        int gy = g.y + row;
        if (gy < clip.a.y || gy >= clip.b.y) continue;
        // The same buffer row serves all h rows, and cells past the buffer's width are left as
        // they were.
        for (int i = 0; i < w && i < b.width(); ++i) {
            int gx = g.x + i;
            if (gx >= clip.a.x && gx < clip.b.x) scr->at(gx, gy) = b.data()[i];
        }
    }
}

void View::writeChar(int x, int y, uint8_t ch, uint8_t color, int count) {
    if (count <= 0) return;
    DrawBuffer b(count);
    b.moveChar(0, ch, mapColor(color), count);
    writeLine(x, y, count, 1, b);
}

void View::writeStr(int x, int y, std::string_view s, uint8_t color) {
    DrawBuffer b(static_cast<int>(s.size()));
    b.moveStr(0, s, mapColor(color));
    writeLine(x, y, static_cast<int>(s.size()), 1, b);
}

bool View::mouseEvent(Event& e, uint16_t mask) {
    // Other events are dropped while waiting. The end of a script also stops the loop, which would
    // otherwise wait for a release that may not come.
    do { getEvent(e); } while (!(e.what & (mask | evMouseUp)) && !e.isEndOfScript());
    return e.what != evMouseUp && !e.isEndOfScript();
}

bool View::eventAvail() {
    Event e;
    getEvent(e);
    // The event was really taken from the queue, so it has to be put back for the next reader.
    if (e.what != evNothing) putEvent(e);
    return e.what != evNothing;
}

bool View::commandEnabled(uint16_t cmd) { return curCommandSet.has(cmd); }
void View::enableCommand(uint16_t cmd) {
    // The flag is raised just when the set really changes, and has to be tested before the set is
    // updated.
    if (!curCommandSet.has(cmd)) commandSetChanged = true;
    curCommandSet.enable(cmd);
}
void View::disableCommand(uint16_t cmd) {
    if (curCommandSet.has(cmd)) commandSetChanged = true;
    curCommandSet.disable(cmd);
}
void View::enableCommands(const CommandSet& s) {
    CommandSet n = curCommandSet | s;
    if (!(n == curCommandSet)) commandSetChanged = true;
    curCommandSet = n;
}
void View::disableCommands(const CommandSet& s) {
    CommandSet n = curCommandSet;
    n.disable(s);
    if (!(n == curCommandSet)) commandSetChanged = true;
    curCommandSet = n;
}
void View::getCommands(CommandSet& s) { s = curCommandSet; }
void View::setCommands(const CommandSet& s) {
    if (!(s == curCommandSet)) commandSetChanged = true;
    curCommandSet = s;
}

void* message(View* receiver, uint16_t what, uint16_t command, void* infoPtr) {
    if (!receiver) return nullptr;
    Event e;
    e.what = what;
    e.message.command = command;
    e.message.infoPtr = infoPtr;
    receiver->handleEvent(e);
    // A handler that calls clearEvent() leaves its own address in infoPtr, so the result tells
    // which view answered. An event left unhandled gives null.
    return e.what == evNothing ? e.message.infoPtr : nullptr;
}

}  // namespace views
