/*
 * Reads one screen row back as strings, one byte or glyph per cell from column 0, so trailing
 * blanks stay in the result.
 */
#include "console/cells.h"

#include "console/cp437.h"

namespace console {

std::string CellBuffer::rowBytes(int y) const {
    std::string s;
    for (int x = 0; x < width_; ++x) s.push_back(static_cast<char>(at(x, y).ch));
    return s;
}

std::string CellBuffer::rowAttrs(int y) const {
    std::string s;
    for (int x = 0; x < width_; ++x) s.push_back(static_cast<char>(at(x, y).attr));
    return s;
}

std::string CellBuffer::rowText(int y) const { return cp437::toUtf8(rowBytes(y)); }

}  // namespace console
