/*
 * Shows the items and hint for the current help context and turns clicks and keys into commands.
 * update() has to be called to follow the application's context: it stores the context in
 * shownCtx, from which currentDef() picks the definition used for drawing, hit testing and keys
 * alike. drawSelect() and itemAt() each walk the items with a width of text plus two cells, so a
 * change to one layout needs the same change in the other.
 */
#include "views/statusline.h"

#include "views/program.h"

namespace views {

StatusLine::StatusLine(const Rect& bounds) : View(bounds) {
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    // Pre-processing lets the line see keys before the focused view does.
    options |= ofPreProcess;
    eventMask |= evBroadcast;
}

const Palette& StatusLine::getPalette() const {
    static const Palette p = "\x02\x03\x04\x05\x06\x07";
    return p;
}

std::string StatusLine::hint(uint16_t) { return {}; }

// The first matching definition wins and both bounds are inclusive, so narrow ranges must stand
// before wide ones. The pointer refers into defs and must not be kept across changes to it.
const StatusDef* StatusLine::currentDef() const {
    for (const auto& d : defs)
        if (shownCtx >= d.min && shownCtx <= d.max) return &d;
    return nullptr;
}

void StatusLine::update() {
    Application* app = theApp();
    uint16_t ctx = app ? app->getHelpCtx() : hcNoContext;
    // haveCtx forces the first update through even when the context equals the initial shownCtx.
    if (!haveCtx || ctx != shownCtx) {
        haveCtx = true;
        shownCtx = ctx;
        drawView();
    }
}

void StatusLine::draw() { drawSelect(pressed_); }

void StatusLine::drawSelect(int selected) {
    DrawBuffer b(size.x);
    uint8_t cNormal = static_cast<uint8_t>(getColor(1));
    b.moveChar(0, ' ', cNormal, size.x);
    int x = 0;
    if (const StatusDef* d = currentDef()) {
        for (int i = 0; i < static_cast<int>(d->items.size()); ++i) {
            const StatusItem& it = d->items[static_cast<size_t>(i)];
            if (it.text.empty()) continue;
            int l = cstrLen(it.text);
            // An item needs a blank on each side, so 7 characters take 9 cells. The first one that
            // does not fit ends the list, even if a later one is shorter.
            if (x + l + 2 > size.x) break;
            bool en = commandEnabled(it.command), sel = i == selected;
            uint16_t colors = en ? (sel ? getColor(0x0604) : getColor(0x0301)) : (sel ? getColor(0x0505) : getColor(0x0202));
            b.moveChar(x, ' ', static_cast<uint8_t>(colors & 0xFF), 1);
            b.moveCStr(x + 1, it.text, colors);
            b.moveChar(x + l + 1, ' ', static_cast<uint8_t>(colors & 0xFF), 1);
            x += l + 2;
        }
    }
    std::string h = hint(shownCtx);
    // The hint gets what the items leave: with 80 columns and items ending at 30, it starts at
    // column 32 and is cut to 48 characters.
    if (!h.empty() && x + 2 < size.x) {
        b.moveStr(x, "\xB3 ", cNormal);
        b.moveStr(x + 2, h.substr(0, static_cast<size_t>(size.x - x - 2)), cNormal);
    }
    writeLine(0, 0, size.x, 1, b);
}

int StatusLine::itemAt(Point global) const {
    Point p = makeLocal(global);
    const StatusDef* d = currentDef();
    if (!d || p.y != 0) return -1;
    int x = 0;
    for (int i = 0; i < static_cast<int>(d->items.size()); ++i) {
        const StatusItem& it = d->items[static_cast<size_t>(i)];
        if (it.text.empty()) continue;
        int w = cstrLen(it.text) + 2;
        if (p.x >= x && p.x < x + w) return i;
        x += w;
    }
    return -1;
}

void StatusLine::handleEvent(Event& event) {
    View::handleEvent(event);
    const StatusDef* d = currentDef();
    switch (event.what) {
        case evMouseDown: {
            int last = -1;
            do {
                int i = mouseInView(event.mouse.where) ? itemAt(event.mouse.where) : -1;
                // Redraws only when the pointer moves to another item. Outside the line the index
                // is -1, so releasing there runs no command.
                if (i != last) { pressed_ = i; drawView(); last = i; }
            } while (mouseEvent(event, evMouseMove));
            pressed_ = -1;
            drawView();
            // Looked up again, since the context may have changed during the mouse loop; the
            // bounds check below covers a shorter list.
            d = currentDef();
            if (d && last >= 0 && last < static_cast<int>(d->items.size())) {
                uint16_t c = d->items[static_cast<size_t>(last)].command;
                if (c && commandEnabled(c)) putEvent(Event::command(c));
            }
            clearEvent(event);
            break;
        }
        case evKeyDown:
            if (!d) break;
            for (const auto& it : d->items) {
                if (it.keyCode && it.keyCode == event.key.code && commandEnabled(it.command)) {
                    // The key event is rewritten in place and not cleared, so it travels on as the
                    // command. Disabled items are passed over and leave the key as it was.
                    event = Event::command(it.command);
                    return;
                }
            }
            break;
        case evBroadcast:
            if (event.message.command == cmCommandSetChanged) drawView();
            break;
        default: break;
    }
}

}  // namespace views
