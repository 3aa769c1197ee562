/*
 * Draws fixed text wrapped to the view's width, and labels that pass focus to a linked control.
 * layout() does the wrapping without touching the view, and StaticText::draw() paints its result
 * row by row. Label draws a single line instead, takes its colours from the link's focus state at
 * drawing time, and redraws when a focus broadcast arrives. A click or the hot letter selects the
 * link if it is selectable.
 */
#include "views/statictext.h"

#include <cctype>

#include "console/events.h"
#include "views/group.h"
#include "views/stream.h"

namespace views {

StaticText::StaticText(const Rect& bounds, std::string aText) : View(bounds), text(std::move(aText)) {}

const Palette& StaticText::getPalette() const {
    static const Palette p = "\x06";
    return p;
}

// Splits the text at CR, LF or CR LF into paragraphs and wraps each one. A leading 0x03 is dropped
// and centres all lines of its paragraph: 5 characters in width 10 start at column 2. Zero or
// negative width gives no lines.
std::vector<StaticText::Line> StaticText::layout(const std::string& s, int width) {
    std::vector<Line> out;
    if (width <= 0) return out;
    size_t i = 0, n = s.size();
    while (i < n) {
        bool center = false;
        if (s[i] == 3) { center = true; ++i; }
        size_t end = i;   // end of this paragraph
        while (end < n && s[end] != '\r' && s[end] != '\n') ++end;
        size_t p = i;
        // Runs at least once, so an empty paragraph still yields a blank line.
        do {
            size_t len = end - p;
            size_t cut = len;
            if (len > static_cast<size_t>(width)) {
                cut = static_cast<size_t>(width);
                // The search starts one past the last character that fits, so a word that exactly
                // fills the width stays whole. "hello brave world" in width 10 becomes "hello",
                // "brave", "world". Without a space the word is cut at the width, which keeps the
                // loop advancing.
                size_t sp = cut;
                while (sp > 0 && s[p + sp] != ' ') --sp;
                if (sp > 0) cut = sp;
            }
            std::string t = s.substr(p, cut);
            int x = center ? std::max(0, (width - static_cast<int>(t.size())) / 2) : 0;
            out.push_back({x, t});
            p += cut;
            while (p < end && s[p] == ' ') ++p;
        } while (p < end);
        i = end;
        if (i < n) {
            if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
            ++i;
            // A line break at the very end of the text adds one more blank line.
            if (i == n) out.push_back({0, ""});
        }
    }
    return out;
}

void StaticText::draw() {
    uint8_t color = static_cast<uint8_t>(getColor(1));
    // Goes through the virtual getText(), so a subclass can show something other than the stored
    // text.
    auto lines = layout(getText(), size.x);
    DrawBuffer b(size.x);
    for (int y = 0; y < size.y; ++y) {
        b.moveChar(0, ' ', color, size.x);
        if (y < static_cast<int>(lines.size())) b.moveStr(lines[static_cast<size_t>(y)].x, lines[static_cast<size_t>(y)].text, color);
        writeLine(0, y, size.x, 1, b);
    }
}

void StaticText::store(ObjectStream& s) const {
    View::store(s);
    s.writeString(text);
}

void StaticText::load(ObjectStream& s) {
    View::load(s);
    text = s.readString();
}

Label::Label(const Rect& bounds, std::string aText, View* aLink) : StaticText(bounds, std::move(aText)), link(aLink) {
    options |= ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
}

const Palette& Label::getPalette() const {
    // Normal, selected, shortcut (dialog entries 7 to 9).
    static const Palette p = "\x07\x08\x09\x09";
    return p;
}

void Label::draw() {
    bool on = link && (link->state & sfFocused);
    // The low byte picks the palette entry for plain text, the high byte the one for the hot
    // letter.
    uint16_t colors = on ? getColor(0x0402) : getColor(0x0301);
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', static_cast<uint8_t>(colors & 0xFF), size.x);
    b.moveCStr(1, text, colors);
    writeLine(0, 0, size.x, 1, b);
}

void Label::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == evMouseDown) {
        if (link && (link->options & ofSelectable)) link->select();
        clearEvent(event);
    } else if (event.what == evKeyDown) {
        uint8_t hk = hotKey(text);
        uint8_t ch = event.key.charCode();
        // Alt with the letter works in any phase. The plain letter counts only in the post-process
        // phase, after the focused view has had its chance, so typing into an input field is not
        // taken away. Typed ASCII is upper-cased before the comparison: "n" matches a hot key "N".
        bool hot = hk && ((hk < 0x80 && event.key.code == console::keys::altCode(static_cast<char>(hk))) ||
                          (owner && owner->phase == Group::phPostProcess && ch && (ch < 0x80 ? std::toupper(ch) : ch) == hk));
        if (hot && link && (link->options & ofSelectable)) {
            link->select();
            clearEvent(event);
        }
    } else if (event.what == evBroadcast &&
               (event.message.command == cmReceivedFocus || event.message.command == cmReleasedFocus)) {
        // Redraws for any focus change without checking whose it is; draw() looks at the link
        // itself.
        drawView();
    }
}

void Label::store(ObjectStream& s) const {
    StaticText::store(s);
    s.writePeer(this, link);
}

void Label::load(ObjectStream& s) {
    StaticText::load(s);
    s.readPeer(&link);
}

}  // namespace views
