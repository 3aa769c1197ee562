// The cell screen: one code page 437 character byte and one attribute byte per cell.
// Attribute: foreground in bits 0-3, background in bits 4-6, blink in bit 7.
#pragma once
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace console {

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

struct CursorState {
    int x = 0, y = 0;     // 0-based cell
    bool visible = true;
    bool block = false;   // block cursor (insert mode off in the editor)
    bool operator==(const CursorState&) const = default;
};

class CellBuffer {
public:
    CellBuffer(int width = 80, int height = 25) { resize(width, height); }

    void resize(int width, int height) {
        width_ = width;
        height_ = height;
        cells_.assign(static_cast<size_t>(width) * height, Cell{});
    }
    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Cell& at(int x, int y) {
        assert(contains(x, y));
        return cells_[static_cast<size_t>(y) * width_ + x];
    }
    const Cell& at(int x, int y) const {
        assert(contains(x, y));
        return cells_[static_cast<size_t>(y) * width_ + x];
    }
    void put(int x, int y, uint8_t ch, uint8_t attr) {
        if (contains(x, y)) at(x, y) = Cell{ch, attr};
    }
    const std::vector<Cell>& cells() const { return cells_; }
    std::vector<Cell>& cells() { return cells_; }

    // Row y as code page 437 bytes, and its attributes.
    std::string rowBytes(int y) const;
    std::string rowAttrs(int y) const;
    // Row y as UTF-8 glyphs (what a user reads).
    std::string rowText(int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace console
