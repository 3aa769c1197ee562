/*
 * Draws a push button with its shadow and turns a click, a hot letter, Space, Enter or the
 * cmDefault broadcast into press(), which sends the command on. While the mouse button is held,
 * handleEvent keeps down_ in step with the pointer, and draw passes it to drawState for the
 * pressed look. Whether the button is disabled follows the command set, read in the constructor
 * and again at each cmCommandSetChanged broadcast.
 */
#include "views/button.h"

#include <cctype>

#include "console/events.h"
#include "views/group.h"
#include "views/stream.h"

namespace views {

Button::Button(const Rect& bounds, std::string aTitle, uint16_t aCommand, uint8_t aFlags)
    : View(bounds), title(std::move(aTitle)), command(aCommand), flags(aFlags), amDefault(aFlags & bfDefault) {
    // The broadcast mask is needed for cmDefault and cmCommandSetChanged, and post-processing for
    // a plain hot letter typed while another view has the focus.
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
    if (!commandEnabled(aCommand)) state |= sfDisabled;
}

const Palette& Button::getPalette() const {
    // Normal, default, selected, disabled, shortcut, shadow (dialog entries 10 to 15).
    static const Palette p = "\x0A\x0B\x0C\x0D\x0E\x0F";
    return p;
}

void Button::draw() { drawState(down_); }

// The low byte of each color pair is for the face and title, the high byte for the hot letter. The
// tests run by rank: disabled beats focused, focused beats default.
void Button::drawState(bool down) {
    uint16_t cButton;
    if (state & sfDisabled) cButton = getColor(0x0404);
    else if (state & sfFocused) cButton = getColor(0x0503);
    else if (amDefault) cButton = getColor(0x0502);
    else cButton = getColor(0x0501);
    uint8_t cShadow = static_cast<uint8_t>(getColor(6));
    // The face is one column narrower than the view: the spare column holds the shadow, or lets
    // the face move right by one when down.
    int w = size.x - 1;
    DrawBuffer b(size.x);
    for (int y = 0; y < size.y - 1 || (size.y == 1 && y == 0); ++y) {
        b.moveChar(0, ' ', cShadow, size.x);
        int x0 = down ? 1 : 0;
        b.moveChar(x0, ' ', static_cast<uint8_t>(cButton & 0xFF), w);
        // The title goes on the middle row of the face: row 0 at height 2, row 1 at height 4. With
        // size.x 10, w is 9 and a title of 2 cells starts at (9 - 2) / 2 = 3.
        if (y == (size.y - 2) / 2 || size.y == 1) {
            int l = cstrLen(title);
            int x = (flags & bfLeftJust) ? 1 : std::max(0, (w - l) / 2);
            b.moveCStr(x0 + x, title, cButton);
        }
        if (!down && y == 0) b.moveChar(w, 0xDC, cShadow, 1);
        else if (!down) b.moveChar(w, 0xDB, cShadow, 1);
        writeLine(0, y, size.x, 1, b);
        if (size.y == 1) return;
    }
    b.moveChar(0, ' ', cShadow, size.x);
    if (!down) b.moveChar(1, 0xDF, cShadow, w);
    writeLine(0, size.y - 1, size.x, 1, b);
}

// cmRecordHistory goes out first, so that views acting on it have done so before the command is
// sent.
void Button::press() {
    message(owner, evBroadcast, cmRecordHistory, nullptr);
    if (flags & bfBroadcast) message(owner, evBroadcast, command, this);
    else putEvent(Event::command(command, this));
}

void Button::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    if (aState & (sfSelected | sfActive)) drawView();
}

void Button::handleEvent(Event& event) {
    // A disabled button uses up the click before View::handleEvent sees it.
    if (event.what == evMouseDown && (state & sfDisabled)) { clearEvent(event); return; }
    View::handleEvent(event);
    namespace k = console::keys;
    switch (event.what) {
        case evMouseDown: {
            bool inside = true;
            down_ = true;
            drawView();
            // Each round overwrites event, so the test after the loop uses the last mouse
            // position: letting go outside the button does not press it.
            while (mouseEvent(event, evMouseMove | evMouseAuto)) {
                bool now = mouseInView(event.mouse.where);
                if (now != inside) { inside = now; down_ = now; drawView(); }
            }
            down_ = false;
            drawView();
            if (mouseInView(event.mouse.where)) press();
            clearEvent(event);
            break;
        }
        case evKeyDown: {
            if (state & sfDisabled) break;
            uint8_t hk = hotKey(title);
            uint8_t ch = event.key.charCode();
            // Alt with the letter works in any phase; the letter alone waits for post-processing,
            // after the focused view has had the key.
            bool hot = hk && ((hk < 0x80 && event.key.code == console::keys::altCode(static_cast<char>(hk))) ||
                              (owner && owner->phase == Group::phPostProcess && ch &&
                               (ch < 0x80 ? std::toupper(ch) : ch) == hk));
            bool self = (state & sfFocused) && (event.key.code == k::kSpace || event.key.code == k::kEnter) &&
                        owner && owner->phase == Group::phFocused;
            if (hot || self) { press(); clearEvent(event); }
            break;
        }
        case evBroadcast:
            if (event.message.command == cmDefault && amDefault && !(state & sfDisabled)) {
                press();
                clearEvent(event);
            } else if (event.message.command == cmCommandSetChanged) {
                bool en = commandEnabled(command);
                // Equal values mean that state and command set disagree: an enabled command (true)
                // with sfDisabled set (true) must be switched. Otherwise nothing is set or
                // redrawn.
                if (en == bool(state & sfDisabled)) setState(sfDisabled, !en);
            }
            break;
        default: break;
    }
}

// load reads the fields in this same order and width; a change here needs the same change there.
void Button::store(ObjectStream& s) const {
    View::store(s);
    s.writeString(title);
    s.writeU16(command);
    s.writeU8(flags);
    s.writeU8(amDefault ? 1 : 0);
}

void Button::load(ObjectStream& s) {
    View::load(s);
    title = s.readString();
    command = s.readU16();
    flags = s.readU8();
    amDefault = s.readU8() != 0;
}

}  // namespace views
