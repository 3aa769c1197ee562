/*
 * Draws a window's border and turns mouse presses on it into commands or drags. Drawing and hit
 * testing share the same cell positions: close icon in columns 2 to 4, zoom icon in wd - 5 to wd -
 * 3, grow corner in the last two cells of the bottom row. A change to one must be made in the
 * other.
 */
#include "views/frame.h"

#include "views/window.h"

namespace views {

Frame::Frame(const Rect& bounds) : View(bounds) {
    growMode = gfGrowHiX | gfGrowHiY;
    eventMask |= evBroadcast;
}

// Null when the owner is not a Window; draw then leaves out title and icons, and handleEvent
// ignores presses.
Window* Frame::window() const { return dynamic_cast<Window*>(owner); }

const Palette& Frame::getPalette() const {
    // Passive frame, passive title, active frame, active title, icons: the first three entries
    // of a window's palette and of a dialog's alike.
    static const Palette p = "\x01\x01\x02\x02\x03";
    return p;
}

void Frame::draw() {
    Window* w = window();
    bool active = owner && (owner->state & sfActive);
    bool dragging = owner && (owner->state & sfDragging);
    bool dbl = active && !dragging;
    uint8_t cFrame = static_cast<uint8_t>(getColor(active ? 3 : 1));
    uint8_t cTitle = static_cast<uint8_t>(getColor(active ? 4 : 2));
    uint8_t cIcons = static_cast<uint8_t>(getColor(5));
    // By index: top left corner, horizontal, top right corner, vertical, bottom left corner,
    // bottom right corner.
    const uint8_t* ch = dbl ? reinterpret_cast<const uint8_t*>("\xC9\xCD\xBB\xBA\xC8\xBC")
                            : reinterpret_cast<const uint8_t*>("\xDA\xC4\xBF\xB3\xC0\xD9");
    int wd = size.x, ht = size.y;
    DrawBuffer b(wd);
    // Top row.
    b.moveChar(0, ch[1], cFrame, wd);
    b.putChar(0, ch[0]);
    b.putChar(wd - 1, ch[2]);
    uint8_t flags = w ? w->flags : 0;
    int reserved = 0;
    if (active && w) {
        if (flags & wfClose) { b.moveCStr(2, "[\xFE]", cIcons); }
        if (flags & wfZoom) {
            Point mn, mx;
            w->sizeLimits(mn, mx);
            // The icon depends on whether the window already has its largest size.
            b.moveStr(wd - 5, w->size == mx ? "[\x12]" : "[\x18]", cIcons);
            reserved = 5;
        }
    }
    // The number moves left to make room for the zoom icon: in a frame 40 wide it stands in column
    // 37, or 32 with the icon.
    if (w && w->number > 0 && w->number < 10) b.putChar(wd - 3 - reserved, static_cast<uint8_t>('0' + w->number));
    if (w) {
        std::string t = w->getTitle(std::max(0, wd - 12));
        if (!t.empty()) {
            int len = static_cast<int>(t.size()) + 2;
            // The two extra cells are the blanks around the title. With wd 40 and a title of 8
            // bytes, len is 10 and x is 15, so the title fills 16 to 23.
            int x = std::max(0, (wd - len) / 2);
            b.moveChar(x, ' ', cTitle, 1);
            b.moveStr(x + 1, t, cTitle);
            b.moveChar(x + 1 + static_cast<int>(t.size()), ' ', cTitle, 1);
        }
    }
    writeLine(0, 0, wd, 1, b);
    // Sides and interior.
    DrawBuffer mid(wd);
    mid.moveChar(0, ' ', cFrame, wd);
    mid.putChar(0, ch[3]);
    mid.putChar(wd - 1, ch[3]);
    if (ht > 2) writeLine(0, 1, wd, ht - 2, mid);
    // Bottom row.
    DrawBuffer bot(wd);
    bot.moveChar(0, ch[1], cFrame, wd);
    bot.putChar(0, ch[4]);
    bot.putChar(wd - 1, ch[5]);
    if (active && (flags & wfGrow)) bot.moveStr(wd - 2, "\xC4\xD9", cIcons);
    if (ht > 1) writeLine(0, ht - 1, wd, 1, bot);
}

void Frame::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    // Activation and dragging alter the line style and colours; other state bits need no redraw
    // here.
    if (aState & (sfActive | sfDragging)) drawView();
}

// Follows the mouse until mouseEvent returns false. Both the last tracked place and the final one
// must be on the icon, so sliding off before release cancels the click. A press without movement
// counts, as inside starts true.
bool Frame::trackIcon(Event& event, int x0, int x1) {
    bool inside = true;
    while (mouseEvent(event, evMouseMove | evMouseAuto)) {
        Point p = makeLocal(event.mouse.where);
        inside = p.y == 0 && p.x >= x0 && p.x <= x1;
    }
    Point p = makeLocal(event.mouse.where);
    return inside && p.y == 0 && p.x >= x0 && p.x <= x1;
}

void Frame::handleEvent(Event& event) {
    View::handleEvent(event);
    Window* w = window();
    if (event.what != evMouseDown || !w) return;
    Point p = makeLocal(event.mouse.where);
    int wd = size.x;
    if (p.y == 0) {
        // Icons are tested before the double click and the move, so a press on one doesn't drag
        // the window. They respond only in an active window, the only kind that shows them.
        if ((w->flags & wfClose) && (owner->state & sfActive) && p.x >= 2 && p.x <= 4) {
            if (trackIcon(event, 2, 4)) putEvent(Event::command(cmClose, w));
        } else if ((w->flags & wfZoom) && (owner->state & sfActive) && p.x >= wd - 5 && p.x <= wd - 3) {
            if (trackIcon(event, wd - 5, wd - 3)) putEvent(Event::command(cmZoom, w));
        } else if (event.mouse.doubleClick && (w->flags & wfZoom)) {
            putEvent(Event::command(cmZoom, w));
        } else if (w->flags & wfMove) {
            w->dragWindow(event, dmDragMove);
        }
        clearEvent(event);
    } else if (p.y == size.y - 1 && p.x >= wd - 2 && (w->flags & wfGrow) && (owner->state & sfActive)) {
        w->dragWindow(event, dmDragGrow);
        clearEvent(event);
    }
}

}  // namespace views
