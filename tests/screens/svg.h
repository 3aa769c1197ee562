// A cell screen as an SVG picture: a fixed cell size, the 16 text-mode colours, the code page 437
// glyphs as Unicode, one <rect> per run of one background and one <text> per run of one
// foreground on a row.
#pragma once
#include <string>

#include "console/cells.h"

namespace screens {

// A cell fits the usual monospace fonts (DejaVu Sans Mono, Menlo) at 16.6 px: 10 px of advance,
// and lines of box-drawing glyphs that meet from one row to the next.
inline constexpr int kCellWidth = 10;
inline constexpr int kCellHeight = 19;

// The classic VGA text-mode palette, as "#RRGGBB", colour numbers 0 to 15.
const char* PaletteColour(int colour);

struct SvgOptions {
    std::string title;            // the picture's <title>, plain UTF-8 (escaped on output)
    const console::CursorState* cursor = nullptr;   // drawn as an underline when visible
};

std::string RenderSvg(const console::CellBuffer& cells, const SvgOptions& options = {});

// Text with "&", "<" and ">" escaped (and '"' for attribute values).
std::string EscapeXml(const std::string& text);

}  // namespace screens
