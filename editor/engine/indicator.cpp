/*
 * Draws a line and column display from the last values given to it. setValue stores them and
 * redraws when they changed; a change of the dragging state redraws too.
 */
#include "engine/indicator.h"

#include <cstdio>
#include <cstring>

namespace editor {

PositionIndicator::PositionIndicator(const views::Rect& bounds) : View(bounds) {
    growMode = views::gfGrowLoY | views::gfGrowHiY;
}

const views::Palette& PositionIndicator::getPalette() const {
    static const views::Palette p = "\x02\x03";
    return p;
}

void PositionIndicator::draw() {
    bool dragged = (state & views::sfDragging) != 0;
    uint8_t frame = dragged ? 196 : 205;
    uint8_t colour = static_cast<uint8_t>(getColor(dragged ? 2 : 1) & 0xFF);
    views::DrawBuffer b(size.x);
    b.moveChar(0, frame, colour, size.x);
    if (modified) b.putChar(0, 15);
    char text[32];
    std::snprintf(text, sizeof text, " %d:%d ", location.y + 1, location.x + 1);
    // Keeps the colon in column 7 whatever the line number's width: in " 12:5 " it has index 3, so
    // the text starts at 4.
    int colon = static_cast<int>(std::strchr(text, ':') - text) + 1;
    b.moveStr(8 - colon, text, colour);
    writeLine(0, 0, size.x, 1, b);
}

void PositionIndicator::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    // draw picks the frame byte and the colour by this flag.
    if (aState & views::sfDragging) drawView();
}

void PositionIndicator::setValue(views::Point aLocation, bool aModified) {
    if (aLocation != location || aModified != modified) {
        location = aLocation;
        modified = aModified;
        drawView();
    }
}

}  // namespace editor
