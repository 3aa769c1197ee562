/*
 * Keeps a value inside a range and lets the wheel, the mouse and the keys change it. User input
 * ends in setValue() and so in setParams(), which clamps the value and, through scrollDraw(),
 * broadcasts a change to the owner. The geometry rests on length(), the number of cells between
 * the two arrows: thumbPos() turns the value into a cell and partAt() turns a cell into a part, so
 * drawing and hit testing share one layout. load() bypasses setParams() and announces nothing.
 */
#include "views/scrollbar.h"

#include "console/events.h"
#include "views/group.h"
#include "views/stream.h"

namespace views {

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {
    // vertical() can be asked here because View(bounds) has already set the size. A vertical bar
    // moves with the owner's right edge and stretches in height; a horizontal one moves with the
    // bottom edge and stretches in width.
    growMode = vertical() ? static_cast<uint8_t>(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                          : static_cast<uint8_t>(gfGrowLoY | gfGrowHiX | gfGrowHiY);
    eventMask |= evMouseWheel | evMouseAuto | evBroadcast;
    options |= ofFirstClick;
}

const Palette& ScrollBar::getPalette() const {
    // Page, arrows, thumb: entries 4 and 5 of a window's palette and of a dialog's alike.
    static const Palette p = "\x04\x05\x05";
    return p;
}

// Scales the value to the cells 1 to length(), rounding to the nearest. With range 0 to 100,
// length 8 and value 50 this is 1 + (50 * 7 + 50) / 100 = 5; values 0 and 100 give cells 1 and 8.
// The early return avoids a division by zero when the range is empty.
int ScrollBar::thumbPos() const {
    int s = length();
    if (maxVal <= minVal || s <= 1) return 1;
    return 1 + static_cast<int>((static_cast<long>(value - minVal) * (s - 1) + (maxVal - minVal) / 2) / (maxVal - minVal));
}

void ScrollBar::draw() {
    uint8_t cPage = static_cast<uint8_t>(getColor(1)), cArrow = static_cast<uint8_t>(getColor(2)),
            cThumb = static_cast<uint8_t>(getColor(3));
    int n = length() + 2;
    DrawBuffer b(n);
    b.moveChar(0, 0xB1, cPage, n);
    b.moveChar(0, vertical() ? 0x1E : 0x11, cArrow, 1);
    b.moveChar(n - 1, vertical() ? 0x1F : 0x10, cArrow, 1);
    if (maxVal > minVal || length() > 0) b.moveChar(thumbPos(), 0xFE, cThumb, 1);
    // The bar is composed as one row in either direction; a vertical bar then writes it cell by
    // cell, one screen row each.
    if (vertical()) {
        for (int i = 0; i < n; ++i) {
            DrawBuffer one(1);
            one[0] = b[i];
            writeLine(0, i, 1, 1, one);
        }
    } else {
        writeLine(0, 0, n, 1, b);
    }
}

// An inverted range collapses to aMin, and the value is clamped into the range, so callers may
// pass value plus or minus a step unchecked. The broadcast comes after the fields are stored,
// because receivers read value from the bar. A change of range or steps alone is not broadcast.
void ScrollBar::setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
    if (aMax < aMin) aMax = aMin;
    aValue = std::clamp(aValue, aMin, aMax);
    bool changed = aValue != value;
    if (changed || aMin != minVal || aMax != maxVal) drawView();
    value = aValue; minVal = aMin; maxVal = aMax; pgStep = aPgStep; arStep = aArStep;
    if (changed) scrollDraw();
}

void ScrollBar::scrollDraw() { message(owner, evBroadcast, cmScrollBarChanged, this); }

ScrollBar::Part ScrollBar::partAt(Point p) const {
    if (!getExtent().contains(p)) return sbNone;
    int i = vertical() ? p.y : p.x;
    if (i == 0) return sbArrowLo;
    if (i == length() + 1) return sbArrowHi;
    int t = thumbPos();
    return i < t ? sbPageLo : i > t ? sbPageHi : sbThumb;
}

void ScrollBar::stepFor(Part part) {
    switch (part) {
        case sbArrowLo: setValue(value - arStep); break;
        case sbArrowHi: setValue(value + arStep); break;
        case sbPageLo: setValue(value - pgStep); break;
        case sbPageHi: setValue(value + pgStep); break;
        default: break;
    }
}

// Returns true for a key the bar uses even when the value is already at its limit, so the caller
// still consumes the key.
bool ScrollBar::handleKey(uint16_t code) {
    namespace k = console::keys;
    if (vertical()) {
        switch (code) {
            case k::kUp: setValue(value - arStep); return true;
            case k::kDown: setValue(value + arStep); return true;
            case k::kPgUp: setValue(value - pgStep); return true;
            case k::kPgDn: setValue(value + pgStep); return true;
            case k::kCtrlPgUp: setValue(minVal); return true;
            case k::kCtrlPgDn: setValue(maxVal); return true;
            default: return false;
        }
    }
    switch (code) {
        case k::kLeft: setValue(value - arStep); return true;
        case k::kRight: setValue(value + arStep); return true;
        case k::kCtrlLeft: setValue(value - pgStep); return true;
        case k::kCtrlRight: setValue(value + pgStep); return true;
        case k::kHome: setValue(minVal); return true;
        case k::kEnd: setValue(maxVal); return true;
        default: return false;
    }
}

void ScrollBar::handleEvent(Event& event) {
    View::handleEvent(event);
    switch (event.what) {
        case evMouseWheel:
            setValue(value + event.mouse.wheel * arStep * (vertical() ? 3 : 1));
            clearEvent(event);
            break;
        case evMouseDown: {
            message(owner, evBroadcast, cmScrollBarClicked, this);
            Part part = partAt(makeLocal(event.mouse.where));
            if (part == sbThumb) {
                // Inverse of thumbPos(): with range 0 to 100 and length 8, cell 5 gives (4 * 100 +
                // 3) / 7 = 57, which thumbPos() maps back to cell 5. The clamp lets the pointer
                // leave the bar during a drag.
                while (mouseEvent(event, evMouseMove)) {
                    Point p = makeLocal(event.mouse.where);
                    int i = std::clamp(vertical() ? p.y : p.x, 1, std::max(1, length()));
                    int s = std::max(1, length() - 1);
                    setValue(minVal + static_cast<int>((static_cast<long>(i - 1) * (maxVal - minVal) + s / 2) / s));
                }
            } else {
                // Steps once at the press, then repeats only while the pointer is over the same
                // part. Paging therefore stops when the thumb reaches or passes the pointer.
                stepFor(part);
                while (mouseEvent(event, evMouseAuto))
                    if (partAt(makeLocal(event.mouse.where)) == part) stepFor(part);
            }
            clearEvent(event);
            break;
        }
        case evKeyDown:
            // A hidden bar leaves keys alone for other views.
            if ((state & sfVisible) && handleKey(event.key.code)) clearEvent(event);
            break;
        default: break;
    }
}

void ScrollBar::store(ObjectStream& s) const {
    View::store(s);
    for (int v : {value, minVal, maxVal, pgStep, arStep}) s.writeI16(v);
}

void ScrollBar::load(ObjectStream& s) {
    View::load(s);
    value = s.readI16(); minVal = s.readI16(); maxVal = s.readI16(); pgStep = s.readI16(); arStep = s.readI16();
}

}  // namespace views
