/*
 * Shows a 32 by 8 grid of character codes above a one-line report on the chosen one. The grid's
 * cursor is the selection: moving it by mouse or key makes CharTable broadcast cmCharFocused
 * through the owner, and CharReport keeps the code it receives and redraws. The two views hold no
 * pointers to each other, so both must sit in the same owner. Registration lets a stream recreate
 * all three types.
 */
#include "dialogs/asciichart.h"

#include <algorithm>
#include <cstdio>

#include "app/commands.h"
#include "console/events.h"
#include "views/group.h"
#include "views/stream.h"

namespace editor {

using views::Rect;

CharTable::CharTable(const Rect& r) : View(r) {
    options |= views::ofSelectable | views::ofFramed;
    eventMask |= views::evMouseMove;
    blockCursor();
    showCursor();
}

void CharTable::draw() {
    uint8_t color = mapColor(6);
    for (int y = 0; y < size.y; ++y) {
        views::DrawBuffer b(size.x);
        b.moveChar(0, ' ', color, size.x);
        // Row 2, column 1 shows code 65, the letter A.
        for (int x = 0; x < size.x; ++x) b.putChar(x, static_cast<uint8_t>(32 * y + x));
        writeLine(0, y, size.x, 1, b);
    }
}

// The table is 32 by 8 whatever a desktop file says (its 256 characters, 32 a line), with its
// cursor on one of them.
void CharTable::load(views::ObjectStream& s) {
    View::load(s);
    size = {32, 8};
    // Keeps the code computed by charFocused within 0 to 255.
    cursor = {std::clamp(cursor.x, 0, 31), std::clamp(cursor.y, 0, 7)};
}

void CharTable::charFocused() {
    // The number itself travels in the info pointer; it is not an address, and the receiver casts
    // it back.
    intptr_t code = cursor.x + 32 * cursor.y;
    views::message(owner, views::evBroadcast, cmCharFocused, reinterpret_cast<void*>(code));
}

void CharTable::handleEvent(views::Event& event) {
    View::handleEvent(event);
    namespace k = console::keys;
    if (event.what == views::evMouseDown) {
        // Follows the drag until mouseEvent returns false. Outside the view the cursor stays on
        // its last cell.
        do {
            if (mouseInView(event.mouse.where)) {
                views::Point p = makeLocal(event.mouse.where);
                setCursor(p.x, p.y);
            }
            charFocused();
        } while (mouseEvent(event, views::evMouseMove));
        clearEvent(event);
    } else if (event.what == views::evKeyDown) {
        int x = cursor.x, y = cursor.y;
        switch (event.key.code) {
            case k::kHome: x = 0; y = 0; break;
            case k::kEnd: x = size.x - 1; y = size.y - 1; break;
            case k::kUp: if (y > 0) --y; break;
            case k::kDown: if (y < size.y - 1) ++y; break;
            case k::kLeft: if (x > 0) --x; break;
            case k::kRight: if (x < size.x - 1) ++x; break;
            // Typing a character jumps to its cell: 'a' is 97, giving column 1, row 3.
            default: {
                uint8_t ch = event.key.charCode();
                x = ch % 32;
                y = (ch / 32) % 8;
            }
        }
        setCursor(x, y);
        charFocused();
        clearEvent(event);
    }
}

CharReport::CharReport(const Rect& r) : View(r) {
    options |= views::ofFramed;
    eventMask |= views::evBroadcast;
}

std::string CharReport::text() const {
    // "  Char: %c Decimal: %3d Hex: %02x  ", the character shown as its glyph (even 0).
    char num[40];
    std::snprintf(num, sizeof num, " Decimal: %3u Hex: %02x  ", static_cast<unsigned>(asciiChar),
                  static_cast<unsigned>(asciiChar & 0xFF));
    // Appending a char keeps code 0 in the string, where %c would end it. With a code up to 255
    // the line is exactly 32 columns, the width of the view.
    return std::string("  Char: ") + static_cast<char>(asciiChar & 0xFF) + num;
}

void CharReport::draw() {
    uint8_t color = mapColor(6);
    views::DrawBuffer b(size.x);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, text(), color);
    writeLine(0, 0, size.x, 1, b);
}

void CharReport::handleEvent(views::Event& event) {
    View::handleEvent(event);
    if (event.what == views::evBroadcast && event.message.command == cmCharFocused) {
        asciiChar = static_cast<uint32_t>(reinterpret_cast<intptr_t>(event.message.infoPtr));
        drawView();
    }
}

void CharReport::store(views::ObjectStream& s) const {
    View::store(s);
    // load must read in this order: the View part, then the code.
    s.writeU32(asciiChar);
}

void CharReport::load(views::ObjectStream& s) {
    View::load(s);
    size = {32, 1};   // one line of the window, whatever a desktop file says
    asciiChar = s.readU32() & 0xFF;
}

// Inside the frame, rows 1 to 8 hold the table, row 9 stays blank and row 10 holds the report.
AsciiChartWindow::AsciiChartWindow() : Window(Rect(0, 0, 34, 12), "ASCII Chart", views::wnNoNumber) {
    flags &= static_cast<uint8_t>(~(views::wfGrow | views::wfZoom));
    growMode = 0;   // its size is fixed: a resized terminal leaves it as it is
    palette = views::wpGrayWindow;
    insert(new CharReport(Rect(1, 10, 33, 11)));
    auto* table = new CharTable(Rect(1, 1, 33, 9));
    insert(table);
    table->select();
}

void registerAsciiChartTypes() {
    // The bounds are starting values; load then fills in the stored state.
    views::StreamRegistry::add(kTypeCharTable, [] { return new CharTable(Rect(0, 0, 32, 8)); });
    views::StreamRegistry::add(kTypeCharReport, [] { return new CharReport(Rect(0, 0, 32, 1)); });
    views::StreamRegistry::add(kTypeAsciiChartWindow, [] { return new AsciiChartWindow(); });
}

}  // namespace editor
