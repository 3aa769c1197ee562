/*
 * Adds to a group what makes it a window: a frame, a title and number, zooming, closing and
 * dragging. Commands arrive in handleEvent() after the children have had their turn, and act only
 * if the matching flag is set. Dragging runs its own event loop until the button is released or a
 * key ends it. Moves and size changes go through locate(), which applies the limits from
 * sizeLimits().
 */
#include "views/window.h"

#include "console/backend.h"
#include "views/frame.h"
#include "views/program.h"
#include "views/scrollbar.h"
#include "views/stream.h"

namespace views {

Point Window::minWinSize{16, 6};

Window::Window(const Rect& bounds, std::string aTitle, int aNumber)
    : Group(bounds), zoomRect(bounds), number(aNumber), title(std::move(aTitle)) {
    state |= sfShadow;
    options |= ofSelectable | ofTopSelect;
    growMode = gfGrowAll | gfGrowRel;
    // A virtual call in a constructor reaches Window's own initFrame(); an override in a derived
    // class is not used here.
    frame = initFrame(getExtent());
    if (frame) insert(frame);
}

Window::Window() : Window(Rect(0, 0, 16, 6), "", 0) {}

Frame* Window::initFrame(const Rect& r) { return new Frame(r); }

const Palette& Window::getPalette() const { return windowPalette(palette); }

std::string Window::getTitle(int maxSize) {
    if (maxSize <= 0) return {};
    return title.size() > static_cast<size_t>(maxSize) ? title.substr(0, static_cast<size_t>(maxSize)) : title;
}

void Window::close() {
    if (!valid(cmClose)) return;
    // handleEvent() calls this while still running inside the window, so with an application
    // present the destruction is put off.
    if (Application* app = theApp()) app->deferDestroy(this);
    else destroy(this);
}

void Window::zoom() {
    Point mn, mx;
    sizeLimits(mn, mx);
    // Size alone decides the direction: below the maximum the bounds are saved and the window
    // fills its owner, at the maximum it returns to the saved bounds.
    if (size != mx) {
        zoomRect = getBounds();
        locate(Rect(0, 0, mx.x, mx.y));
    } else {
        locate(zoomRect);
    }
}

void Window::sizeLimits(Point& min, Point& max) {
    View::sizeLimits(min, max);
    // Replaces just the minimum; the maximum remains the owner's size.
    min = minWinSize;
}

void Window::setState(uint16_t aState, bool enable) {
    Group::setState(aState, enable);
    if (aState & sfSelected) {
        // This call comes back into the same method, but without sfSelected in its mask, so it
        // ends there.
        setState(sfActive, enable);
        CommandSet cmds{cmNext, cmPrev};
        if (flags & wfGrow || flags & wfMove) cmds.enable(cmResize);
        if (flags & wfClose) cmds.enable(cmClose);
        if (flags & wfZoom) cmds.enable(cmZoom);
        // Enabled commands are shared by the program, so a window switches off what it offered
        // when it loses the selection.
        if (enable) enableCommands(cmds); else disableCommands(cmds);
    }
}

void Window::handleEvent(Event& event) {
    Group::handleEvent(event);
    if (event.what == evCommand) {
        void* info = event.message.infoPtr;
        // A command without a target is meant for whichever window receives it; one that names
        // another window is ignored.
        bool forMe = info == nullptr || info == this;
        switch (event.message.command) {
            case cmResize:
                if ((flags & (wfMove | wfGrow)) && forMe) {
                    // The flag bits double as the drag mode, since wfMove and wfGrow equal
                    // dmDragMove and dmDragGrow. The event is a command, so this takes the
                    // keyboard path.
                    dragWindow(event, flags & (wfMove | wfGrow));
                    clearEvent(event);
                }
                break;
            case cmClose:
                if ((flags & wfClose) && forMe) {
                    // The event is cleared first because close() may destroy this window.
                    clearEvent(event);
                    // A modal window is not destroyed from here; cmCancel is queued in its place.
                    if (state & sfModal) putEvent(Event::command(cmCancel, this));
                    else close();
                }
                break;
            case cmZoom:
                if ((flags & wfZoom) && forMe) { zoom(); clearEvent(event); }
                break;
            default: break;
        }
    } else if (event.what == evKeyDown) {
        if (event.key.code == console::keys::kTab) { selectNext(true); clearEvent(event); }
        else if (event.key.code == console::keys::kShiftTab) { selectNext(false); clearEvent(event); }
    } else if (event.what == evBroadcast && event.message.command == cmSelectWindowNum) {
        // Here infoPtr carries the window number itself, not an address.
        if (reinterpret_cast<intptr_t>(event.message.infoPtr) == number && (options & ofSelectable)) {
            select();
            clearEvent(event);
        }
    }
}

ScrollBar* Window::standardScrollBar(uint16_t aOptions) {
    Rect r = getExtent();
    // The bars lie on the frame and leave its corners free. In a 20 by 10 window the vertical one
    // covers column 19, rows 1 to 8, and the horizontal one row 9, columns 2 to 17.
    if (aOptions & sbVertical) r = Rect(r.b.x - 1, r.a.y + 1, r.b.x, r.b.y - 1);
    else r = Rect(r.a.x + 2, r.b.y - 1, r.b.x - 2, r.b.y);
    auto* s = new ScrollBar(r);
    insert(s);
    if (aOptions & sbHandleKeyboard) s->options |= ofPostProcess;
    return s;
}

void Window::dragWindow(Event& event, uint8_t mode) {
    setState(sfDragging, true);
    // The destructor clears sfDragging on each way out, including an exception.
    struct Done { Window* w; ~Done() { w->setState(sfDragging, false); } } done{this};
    if (event.what == evMouseDown) dragByMouse(event, mode);
    else dragByKeyboard(mode);
}

void Window::dragByMouse(Event& event, uint8_t mode) {
    Point mn, mx;
    sizeLimits(mn, mx);
    Point ownerSize = owner ? owner->size : size;
    if (mode & dmDragMove) {
        // The offset keeps the grabbed point under the pointer: with the origin at 10 and a press
        // at 15 it is -5, so a pointer at 20 puts the origin at 15.
        Point offset = origin - owner->makeLocal(event.mouse.where);
        while (mouseEvent(event, evMouseMove)) {
            Point p = owner->makeLocal(event.mouse.where) + offset;
            // Two columns stay reachable at either side: a window 20 wide in an owner 80 wide may
            // go from -18 to 78. The top row stays inside the owner.
            p.x = std::clamp(p.x, -(size.x - 2), ownerSize.x - 2);
            p.y = std::clamp(p.y, 0, std::max(0, ownerSize.y - 1));
            moveTo(p.x, p.y);
        }
    } else {
        Point offset = size - owner->makeLocal(event.mouse.where);
        while (mouseEvent(event, evMouseMove)) {
            Point p = owner->makeLocal(event.mouse.where) + offset;
            // Growth stops at the owner's edge as seen from the origin, but the minimum wins if
            // there is less room than that.
            p.x = std::clamp(p.x, mn.x, std::max(mn.x, std::min(mx.x, ownerSize.x - origin.x)));
            p.y = std::clamp(p.y, mn.y, std::max(mn.y, std::min(mx.y, ownerSize.y - origin.y)));
            growTo(p.x, p.y);
        }
    }
}

void Window::dragByKeyboard(uint8_t mode) {
    namespace k = console::keys;
    Rect saved = getBounds();
    Point mn, mx;
    sizeLimits(mn, mx);
    Point os = owner ? owner->size : size;
    for (;;) {
        Event e;
        getEvent(e);
        if (e.isEndOfScript()) { locate(saved); return; }   // as Esc
        // Events other than keys are thrown away, so nothing else reacts until Enter or Esc.
        if (e.what != evKeyDown) continue;
        int dx = 0, dy = 0;
        switch (e.key.code) {
            case k::kLeft: dx = -1; break;
            case k::kRight: dx = 1; break;
            case k::kUp: dy = -1; break;
            case k::kDown: dy = 1; break;
            case k::kEnter: return;
            case k::kEsc: locate(saved); return;
            default: continue;
        }
        if ((e.key.shift & console::kShift) && (mode & dmDragGrow)) {
            int w = std::clamp(size.x + dx, mn.x, std::max(mn.x, std::min(mx.x, os.x - origin.x)));
            int h = std::clamp(size.y + dy, mn.y, std::max(mn.y, std::min(mx.y, os.y - origin.y)));
            growTo(w, h);
        } else if (!(e.key.shift & console::kShift) && (mode & dmDragMove)) {
            // Unlike the mouse, the keys keep the whole window inside the owner; one larger than
            // its owner is held at 0.
            int x = std::clamp(origin.x + dx, 0, std::max(0, os.x - size.x));
            int y = std::clamp(origin.y + dy, 0, std::max(0, os.y - size.y));
            moveTo(x, y);
        }
    }
}

void Window::store(ObjectStream& s) const {
    Group::store(s);
    s.writeU8(flags);
    s.writeI16(zoomRect.a.x); s.writeI16(zoomRect.a.y); s.writeI16(zoomRect.b.x); s.writeI16(zoomRect.b.y);
    s.writeI16(number);
    s.writeU8(static_cast<uint8_t>(palette));
    s.writeString(title);
}

void Window::load(ObjectStream& s) {
    // The pointer is not stored in the stream. It is dropped before the children are read and
    // found again among them below.
    frame = nullptr;
    Group::load(s);
    flags = s.readU8();
    zoomRect.a.x = s.readI16(); zoomRect.a.y = s.readI16(); zoomRect.b.x = s.readI16(); zoomRect.b.y = s.readI16();
    number = s.readI16();
    uint8_t pal = s.readU8();
    // A palette number above the last known one falls back to the blue window.
    palette = pal <= wpGrayWindow ? static_cast<WindowPalette>(pal) : wpBlueWindow;
    title = s.readString();
    for (View* p : children_)
        if (p->streamType() == kTypeFrame) frame = static_cast<Frame*>(p);
}

}  // namespace views
