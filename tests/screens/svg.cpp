/*
 * Builds a standalone picture as one string, painted in layers: backgrounds first, then glyphs,
 * then the cursor, because later elements cover earlier ones. RenderSvg walks each row twice with
 * two different tests for where a run ends, and the append helpers turn cell positions into pixels
 * and add to the same string. Nothing is kept between calls.
 */
#include "tests/screens/svg.h"

#include <string_view>

#include "console/cp437.h"

namespace screens {

namespace {

constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// Glyph baseline inside a cell: the font's ascent below the cell's top.
constexpr int kBaseline = 15;

// An attribute byte holds the foreground in bits 0 to 3, the background in bits 4 to 6 and blink
// in bit 7. 0x9C is foreground 12 on background 1, blinking; a background is thus never above 7.
int foreground(uint8_t attr) { return attr & 0x0F; }
int background(uint8_t attr) { return (attr >> 4) & 0x07; }
bool blinks(uint8_t attr) { return (attr & 0x80) != 0; }
// Judged by the glyph and not the byte, so a code other than 0x20 that shows as a space counts as
// blank too.
bool blank(uint8_t ch) { return cp437::kGlyph[ch] == U' '; }

// Takes cells, not pixels, and indexes the palette unmasked: colour must be 0 to 15.
void appendRect(std::string& out, int x, int y, int cells, int colour) {
    out += "<rect x=\"" + std::to_string(x * kCellWidth) + "\" y=\"" + std::to_string(y * kCellHeight) +
           "\" width=\"" + std::to_string(cells * kCellWidth) + "\" height=\"" + std::to_string(kCellHeight) +
           "\" fill=\"" + kPalette[colour] + "\"/>\n";
}

// Cells [from, to) of row y, all of one foreground: their glyphs in one element, stretched to
// exactly their cells so that the columns stay true whatever the font's advance.
void appendText(std::string& out, const console::CellBuffer& cells, int y, int from, int to) {
    while (from < to && blank(cells.at(from, y).ch)) ++from;
    while (to > from && blank(cells.at(to - 1, y).ch)) --to;
    // A run of blanks makes no element; from may now lie past the row's last cell, so nothing may
    // be read there.
    if (from == to) return;
    // One cell's attribute serves the whole run because RenderSvg cuts runs where foreground or
    // blink changes.
    uint8_t attr = cells.at(from, y).attr;
    std::string glyphs;
    for (int x = from; x < to; ++x) cp437::appendUtf8(glyphs, cp437::kGlyph[cells.at(x, y).ch]);
    out += "<text x=\"" + std::to_string(from * kCellWidth) + "\" y=\"" + std::to_string(y * kCellHeight + kBaseline) +
           "\" textLength=\"" + std::to_string((to - from) * kCellWidth) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" +
           kPalette[foreground(attr)] + "\"" + (blinks(attr) ? " class=\"k\"" : "") + ">" + EscapeXml(glyphs) +
           "</text>\n";
}

void appendCursor(std::string& out, const console::CellBuffer& cells, const console::CursorState& cursor) {
    if (!cursor.visible || !cells.contains(cursor.x, cursor.y)) return;
    // The text-mode cursor: the two bottom scan lines of the cell, or the whole cell as a block,
    // in the cell's foreground colour, blinking.
    int height = cursor.block ? kCellHeight : 2;
    // On row 1 the underline starts at 19 + 19 - 2 = 36, a block at 19. The block is translucent
    // because it is drawn over the glyph.
    out += "<rect class=\"k\" x=\"" + std::to_string(cursor.x * kCellWidth) + "\" y=\"" +
           std::to_string(cursor.y * kCellHeight + kCellHeight - height) + "\" width=\"" + std::to_string(kCellWidth) +
           "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           kPalette[foreground(cells.at(cursor.x, cursor.y).attr)] + "\"" + (cursor.block ? " opacity=\"0.6\"" : "") +
           "/>\n";
}

}  // namespace

const char* PaletteColour(int colour) { return kPalette[colour & 0x0F]; }

// Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or more, so they
// match no case and pass unchanged.
std::string EscapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string RenderSvg(const console::CellBuffer& cells, const SvgOptions& options) {
    const int w = cells.width() * kCellWidth, h = cells.height() * kCellHeight;
    std::string out;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">\n";
    if (!options.title.empty()) out += "<title>" + EscapeXml(options.title) + "</title>\n";
    out += "<style>text{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,\"Courier New\",monospace;"
           "font-size:16.6px;white-space:pre}.k{animation:k 1.1s step-end infinite}@keyframes k{50%{visibility:hidden}}"
           "</style>\n";
    out += "<g shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width();) {
            int end = x + 1;
            while (end < cells.width() && background(cells.at(end, y).attr) == background(cells.at(x, y).attr)) ++end;
            appendRect(out, x, y, end - x, background(cells.at(x, y).attr));
            x = end;
        }
    out += "</g>\n<g xml:space=\"preserve\">\n";
    // 0x1E and 0x4E both give 0x0E and share a text element; 0x9E gives 0x8E and starts another.
    auto ink = [](uint8_t attr) { return attr & 0x8F; };   // foreground and blink
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width();) {
            int end = x + 1;
            while (end < cells.width() && ink(cells.at(end, y).attr) == ink(cells.at(x, y).attr)) ++end;
            appendText(out, cells, y, x, end);
            x = end;
        }
    out += "</g>\n";
    if (options.cursor) appendCursor(out, cells, *options.cursor);
    out += "</svg>\n";
    return out;
}

}  // namespace screens
