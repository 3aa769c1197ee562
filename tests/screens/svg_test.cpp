// The SVG pictures of cell screens: a fixed frame against its golden file, every code page 437
// byte as its glyph, and the runs of colours that make the rectangles and the texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/screens/svg.h"

namespace {

// Converts first, so that x advances by one cell per character: "║" is three bytes in UTF-8 but
// one cell.
void put(console::CellBuffer& b, int x, int y, const std::string& utf8, uint8_t attr) {
    for (char c : cp437::fromUtf8(utf8)) b.put(x++, y, static_cast<uint8_t>(c), attr);
}

// The search resumes one character further on, so overlapping matches would count as well.
size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The contents of the <text> elements, in order.
std::vector<std::string> texts(const std::string& svg) {
    std::vector<std::string> out;
    for (size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
        // The first '>' after the tag's start closes it, since no attribute written by appendText
        // contains one. The contents are returned still escaped.
        size_t from = svg.find('>', at) + 1;
        out.push_back(svg.substr(from, svg.find("</text>", from) - from));
    }
    return out;
}

// A small window: a double frame with a title, several colours, blinking and bright text, shades,
// glyphs of control bytes, the characters that XML escapes, and a status line with the cursor.
console::CellBuffer fixedFrame() {
    console::CellBuffer b(24, 6);
    // Fills the window's rows 0 to 4 only; row 5 is the status line. Later puts overwrite earlier
    // ones, so the order of these calls matters.
    for (int y = 0; y < 5; ++y) put(b, 0, y, std::string(24, ' '), 0x17);
    put(b, 0, 0, "╔══════════════════════╗", 0x1F);
    put(b, 7, 0, " A & B ", 0x1E);
    for (int y = 1; y < 4; ++y) {
        put(b, 0, y, "║", 0x1F);
        put(b, 23, y, "║", 0x1F);
    }
    put(b, 2, 1, "si x < y > z", 0x1B);
    // 0x9C keeps background 1 of the window, so the blinking word splits the row's text but not
    // its rectangle.
    put(b, 2, 2, "Clignote", 0x9C);
    put(b, 11, 2, " ░▒▓█ ", 0x4E);
    put(b, 18, 2, "é", 0xF1);
    // These go in as raw bytes, without the UTF-8 conversion of the helper.
    b.put(2, 3, 0x01, 0x70);
    b.put(3, 3, 0x02, 0x70);
    b.put(4, 3, 0x00, 0x70);
    b.put(5, 3, 0x7F, 0x70);
    b.put(6, 3, 0x1A, 0x70);
    b.put(7, 3, 0xFF, 0x70);
    put(b, 0, 4, "╚══════════════════════╝", 0x1F);
    put(b, 0, 5, " F1 Aide ", 0x30);
    // Recolours two cells of the label just written: the row's text is cut around "F1" while
    // background 3 runs on.
    put(b, 1, 5, "F1", 0x34);
    put(b, 9, 5, "  Esc <Quitter>  ", 0x87);
    return b;
}

TEST(SvgPicture, FixedFrameMatchesItsGoldenFile) {
    // A visible underline cursor on column 12 of the status line, which puts its rectangle at x
    // 120, y 5 * 19 + 17 = 112.
    console::CursorState cursor{12, 5, true, false};
    screens::SvgOptions options;
    options.title = "Cadre <fixe> & couleurs";
    options.cursor = &cursor;
    std::string svg = screens::RenderSvg(fixedFrame(), options);
    std::string path = std::string(TEST_SOURCE_DIR) + "/golden/frame.svg";
    // With the variable set to anything, even nothing, the golden file is rewritten and the test
    // passes without comparing.
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << svg;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(svg, golden.str());
}

TEST(SvgPicture, EveryByteIsItsGlyphAndNoControlCharacterGoesOut) {
    console::CellBuffer b(16, 16);
    // Byte i lands on column i % 16 of row i / 16, so 0x41 is at column 1, row 4. A single
    // attribute keeps each row in one run.
    for (int i = 0; i < 256; ++i) b.put(i % 16, i / 16, static_cast<uint8_t>(i), 0x07);
    std::string svg = screens::RenderSvg(b);
    for (char c : svg) {
        auto u = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above are parts of UTF-8 glyphs and are allowed; a newline comes from
        // the markup between elements.
        EXPECT_TRUE(u >= 0x20 || c == '\n') << "control byte " << int(u);
        EXPECT_NE(u, 0x7F);
    }
    std::vector<std::string> got = texts(svg);
    // Fatal on a mismatch, because the loop below indexes got by row.
    ASSERT_EQ(got.size(), 16u);
    for (int y = 0; y < 16; ++y) {
        std::string row = b.rowText(y);
        // Blank glyphs at either end of a run are left to the background.
        size_t first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
        // Trimming by byte position is sound because a space is one byte and never part of a
        // longer UTF-8 character. The expected text is escaped because texts() does not undo the
        // escaping.
        EXPECT_EQ(got[static_cast<size_t>(y)], screens::EscapeXml(row.substr(first, last - first + 1))) << "row " << y;
    }
    // The row comparison uses EscapeXml on both sides, so these check the escapes on their own.
    EXPECT_NE(svg.find("&amp;"), std::string::npos);
    EXPECT_NE(svg.find("&lt;"), std::string::npos);
    EXPECT_NE(svg.find("&gt;"), std::string::npos);
}

// One row of cells (text and attribute per cell) and the elements it makes.
struct RunCase {
    const char* name;
    std::string text;
    // Needs one attribute per byte of text; the loop below indexes both with the same x.
    std::vector<uint8_t> attrs;
    size_t rects, texts, blinking;
};

TEST(SvgPicture, RunsOfOneBackgroundAndOneForeground) {
    // In "a  b" with 07 0E 0E 07 the text falls into three runs, but the middle one is all blank
    // and makes no element: two texts. With one colour throughout, the blanks stay inside a single
    // text.
    const std::vector<RunCase> cases = {
        {"blank row", "    ", {0x17, 0x17, 0x17, 0x17}, 1, 0, 0},
        {"one foreground on two backgrounds", "abcd", {0x1E, 0x1E, 0x4E, 0x4E}, 2, 1, 0},
        {"two foregrounds on one background", "abcd", {0x1E, 0x1E, 0x1F, 0x1F}, 1, 2, 0},
        {"blink alone splits the text, not the background", "abcd", {0x1E, 0x1E, 0x9E, 0x9E}, 1, 2, 1},
        {"bright and dim foregrounds differ", "ab", {0x07, 0x0F}, 1, 2, 0},
        {"blanks inside a run stay in it", "a  b", {0x07, 0x07, 0x07, 0x07}, 1, 1, 0},
        {"blanks of another colour between runs", "a  b", {0x07, 0x0E, 0x0E, 0x07}, 1, 2, 0},
        {"each cell its own colours", "abcd", {0x01, 0x12, 0x23, 0x34}, 4, 4, 0},
    };
    for (const RunCase& c : cases) {
        console::CellBuffer b(static_cast<int>(c.text.size()), 1);
        for (size_t x = 0; x < c.text.size(); ++x)
            b.put(static_cast<int>(x), 0, static_cast<uint8_t>(c.text[x]), c.attrs[x]);
        std::string svg = screens::RenderSvg(b);
        EXPECT_EQ(count(svg, "<rect "), c.rects) << c.name;
        EXPECT_EQ(count(svg, "<text "), c.texts) << c.name;
        // No cursor is passed here, so the class is counted on text elements alone; the style
        // sheet names it as ".k", which does not match.
        EXPECT_EQ(count(svg, "class=\"k\""), c.blinking) << c.name;
    }
}

TEST(SvgPicture, PaletteAndCursor) {
    EXPECT_STREQ(screens::PaletteColour(0), "#000000");
    EXPECT_STREQ(screens::PaletteColour(6), "#AA5500");   // brown, not dark yellow
    EXPECT_STREQ(screens::PaletteColour(14), "#FFFF55");
    console::CellBuffer b(4, 2);
    b.put(1, 1, 'x', 0x1E);
    console::CursorState hidden{1, 1, false, false}, shown{1, 1, true, false};
    screens::SvgOptions options;
    options.cursor = &hidden;
    // The one drawn cell does not blink, so a match could only come from the cursor.
    EXPECT_EQ(count(screens::RenderSvg(b, options), "class=\"k\""), 0u);
    options.cursor = &shown;
    std::string svg = screens::RenderSvg(b, options);
    // Cell 1,1 gives x 10 and y 19 + 17 = 36; the fill is colour 14, the foreground of 0x1E.
    EXPECT_NE(svg.find("<rect class=\"k\" x=\"10\" y=\"36\" width=\"10\" height=\"2\" fill=\"#FFFF55\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("viewBox=\"0 0 40 38\""), std::string::npos);
}

}  // namespace
