/*
 * Writes characters and attributes into a row of cells, testing each position, so text that starts
 * left of 0 or runs past the width loses just the cells outside.
 */
#include "views/drawbuffer.h"

#include <cctype>

namespace views {

void DrawBuffer::moveChar(int x, uint8_t ch, uint8_t attr, int count) {
    for (int i = 0; i < count; ++i) {
        if (!in(x + i)) continue;
        auto& c = cells_[static_cast<size_t>(x + i)];
        if (ch) c.ch = ch;
        if (attr) c.attr = attr;
    }
}

int DrawBuffer::moveStr(int x, std::string_view s, uint8_t attr) {
    int n = 0;
    for (char ch : s) {
        if (in(x + n)) {
            auto& c = cells_[static_cast<size_t>(x + n)];
            c.ch = static_cast<uint8_t>(ch);
            if (attr) c.attr = attr;
        }
        // Clipped cells count too, so the result is the full length and a caller can go on from x
        // + n.
        ++n;
    }
    return n;
}

int DrawBuffer::moveCStr(int x, std::string_view s, uint16_t attrs) {
    bool hot = false;
    int n = 0;
    for (char ch : s) {
        if (ch == '~') { hot = !hot; continue; }
        if (in(x + n)) {
            auto& c = cells_[static_cast<size_t>(x + n)];
            c.ch = static_cast<uint8_t>(ch);
            // With attrs 0x1E17, hot text gets 0x1E and the rest 0x17; unlike in moveStr, a zero
            // attribute is written.
            c.attr = static_cast<uint8_t>(hot ? attrs >> 8 : attrs & 0xFF);
        }
        ++n;
    }
    return n;
}

int cstrLen(std::string_view s) {
    int n = 0;
    for (char c : s) if (c != '~') ++n;
    return n;
}

uint8_t hotKey(std::string_view s) {
    auto p = s.find('~');
    // A tilde at the very end marks no letter.
    if (p == std::string_view::npos || p + 1 >= s.size()) return 0;
    auto c = static_cast<uint8_t>(s[p + 1]);
    return c < 0x80 ? static_cast<uint8_t>(std::toupper(c)) : c;
}

}  // namespace views
