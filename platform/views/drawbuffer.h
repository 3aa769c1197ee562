// One row (or a few) of cells that a view composes before writing it to the screen.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/cells.h"

namespace views {

class DrawBuffer {
public:
    explicit DrawBuffer(int width = 256) : cells_(static_cast<size_t>(std::max(width, 0))) {}

    int width() const { return static_cast<int>(cells_.size()); }
    const console::Cell* data() const { return cells_.data(); }
    console::Cell& operator[](int i) { return cells_[static_cast<size_t>(i)]; }

    // Fills count cells from x with a character (0 keeps the character) and an attribute
    // (0 keeps the attribute).
    void moveChar(int x, uint8_t ch, uint8_t attr, int count);
    // Writes bytes from x in one attribute; returns the cells written.
    int moveStr(int x, std::string_view s, uint8_t attr);
    // Writes a text whose "~" toggles between two attributes (low byte normal, high byte hot).
    int moveCStr(int x, std::string_view s, uint16_t attrs);
    void putAttribute(int x, uint8_t attr) { if (in(x)) cells_[static_cast<size_t>(x)].attr = attr; }
    void putChar(int x, uint8_t ch) { if (in(x)) cells_[static_cast<size_t>(x)].ch = ch; }

private:
    bool in(int x) const { return x >= 0 && x < width(); }
    std::vector<console::Cell> cells_;
};

// Length of a "~" marked text without its tildes.
int cstrLen(std::string_view s);
// The hot letter of a "~" marked text, upper-cased (0 when there is none).
uint8_t hotKey(std::string_view s);

}  // namespace views
