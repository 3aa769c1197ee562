// Browsing a window: the scroll fields after each key, and the screen they give.
#include "tests/support/shell_fixture.h"
#include "ui/ui.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

// Checks how browsing moves the bar, the page and the buffer of one window, both in its fields and
// on the screen. A window holds a slice of its file: topLine and barRow count within that slice,
// lineNumber counts within the file, and linesRead minus lineCount is what lies before the slice.
// The helper open loads numbered lines and draws the window; a test then calls the scroll
// functions directly, without the key loop, and compares the fields, the text under the bar and
// the number in the bottom frame.
class Scroll : public ShellTest {
protected:
    // Window 1 active, 8 interior rows and 58 columns, on a file of `count` numbered lines.
    shell::ShellWindow& open(int count) {
        writeFile("f.txt", numberedLines(count));
        shell::LoadWindow(1, "f.txt", "Fichier", true);
        auto& w = g.win(1);
        w.isOpen = true;
        // The frame takes screen rows 2 to 11, one below the rows passed here, which leaves 8 by
        // 58 cells inside. Interior text is colour 15 on 3, read back as 0x3F; the bar is 15 on 2,
        // read back as 0x2F.
        shell::DrawWindow(1, 1, 1, 60, 10, 1, 7, 3, 15, 2);
        g.activeWindow = 1;
        return w;
    }
    // The text under the bar must be the line its number names.
    void expectBarOnItsNumber(const shell::ShellWindow& w) {
        // With barRow 0 the index below would name the line above the page. A failed ASSERT leaves
        // this helper but not the calling test.
        ASSERT_GE(w.barRow, 1);
        EXPECT_EQ(w.line(w.topLine + w.barRow - 1), "ligne " + std::to_string(w.lineNumber));
        EXPECT_EQ(w.lineNumber, (w.linesRead - w.lineCount) + w.topLine + w.barRow - 1);
    }
    std::string interiorRow(int i) { shell::con().flush(); return cells(2, 2 + i, 58); }
    // The number is right-aligned in columns 3 to 8 and padded with "═"; column 9 is plain frame
    // until a seventh digit needs it.
    std::string numberField() { shell::con().flush(); return cells(3, 11, 7); }
};

TEST_F(Scroll, DownAndUpThroughALongFileKeepTheBarOnItsLine) {
    auto& w = open(1000);
    for (int i = 1; i < 1000; ++i) {
        shell::LineDown(1);
        ASSERT_EQ(w.lineNumber, i + 1);
        expectBarOnItsNumber(w);
    }
    shell::LineDown(1);   // last line: nothing moves
    EXPECT_EQ(w.lineNumber, 1000);
    expectBarOnItsNumber(w);
    EXPECT_EQ(interiorRow(8).substr(0, 10), "ligne 1000");
    EXPECT_EQ(numberField(), "══1000═");
    for (int i = 999; i >= 1; --i) {
        shell::LineUp(1);
        ASSERT_EQ(w.lineNumber, i);
        expectBarOnItsNumber(w);
    }
    shell::LineUp(1);
    EXPECT_EQ(w.lineNumber, 1);
    EXPECT_EQ(w.barRow, 1);
    EXPECT_EQ(interiorRow(1).substr(0, 8), "ligne 1 ");
}

TEST_F(Scroll, UpOnTheFirstLineOfALaterBufferSlidesBack) {
    auto& w = open(130);
    // Sixteen pages of 8 lines make 128, enough to reach the end of 130.
    for (int i = 0; i < 16; ++i) shell::PageDown(1, false);
    EXPECT_EQ(w.lineNumber, 130);
    while (w.barRow > 1 || w.topLine > 1) shell::LineUp(1);
    // The bar is on the buffer's first line and that line is 51, so 50 lines lie before the buffer
    // and the next LineUp has to bring them back.
    EXPECT_EQ(w.lineNumber, 51);
    shell::LineUp(1);
    EXPECT_EQ(w.lineNumber, 50);
    EXPECT_EQ(w.barRow, 1);
    expectBarOnItsNumber(w);
    EXPECT_EQ(interiorRow(2).substr(0, 9), "ligne 51 ");
}

TEST_F(Scroll, PageKeys) {
    auto& w = open(20);
    shell::PageDown(1, false);
    // The page moves by the height, 1 + 8 = 9, and the bar lands on its last row: 9 + 7 = 16.
    EXPECT_EQ(w.topLine, 9);
    EXPECT_EQ(w.lineNumber, 16);
    EXPECT_EQ(interiorRow(1).substr(0, 7), "ligne 9");
    shell::PageDown(1, false);
    shell::PageDown(1, false);   // last page: only the bar moves
    EXPECT_EQ(w.topLine, 17);
    EXPECT_EQ(w.lineNumber, 20);
    EXPECT_EQ(w.barRow, 4);
    shell::PageUp(1);
    shell::PageUp(1);
    shell::PageUp(1);   // first page: line 1, bar on row 1
    EXPECT_EQ(w.topLine, 1);
    EXPECT_EQ(w.barRow, 1);
    EXPECT_EQ(w.lineNumber, 1);
    // Same object as w: open reloads window 1, so both references now see the 5-line file.
    auto& small = open(5);
    shell::PageDown(1, false);   // the whole file shows: the page stays, the bar goes to the end
    EXPECT_EQ(small.topLine, 1);
    EXPECT_EQ(small.lineNumber, 5);
}

TEST_F(Scroll, FirstAndLastLine) {
    struct Case {
        int lines;
        int32_t topLine, barRow;
    } cases[] = {{20, 16, 5}, {24, 24, 1}, {8, 8, 1}, {5, 1, 5}, {1000, 96, 5}};
    for (const Case& c : cases) {
        auto& w = open(c.lines);
        shell::GoToLastLine(1);
        EXPECT_EQ(w.topLine, c.topLine) << c.lines;
        EXPECT_EQ(w.barRow, c.barRow) << c.lines;
        EXPECT_EQ(w.lineNumber, c.lines);
        expectBarOnItsNumber(w);
        shell::GoToFirstLine(1);
        EXPECT_EQ(w.lineNumber, 1);
        EXPECT_EQ(w.topLine, 1);
        expectBarOnItsNumber(w);
    }
}

TEST_F(Scroll, GoToLineAlignsPagesOnTheHeight) {
    struct Case {
        int lines;
        int32_t target, topLine, barRow;
    } cases[] = {{40, 20, 17, 4}, {40, 16, 9, 8}, {40, 1, 1, 1}, {300, 250, 47, 4}, {300, 120, 65, 6}};
    for (const Case& c : cases) {
        auto& w = open(c.lines);
        shell::GoToLine(1, c.target);
        EXPECT_EQ(w.lineNumber, c.target);
        EXPECT_EQ(w.topLine, c.topLine) << c.target;
        EXPECT_EQ(w.barRow, c.barRow) << c.target;
        expectBarOnItsNumber(w);
    }
    auto& w = open(40);
    shell::GoToLine(1, 0);   // the replay may ask for line 0: nothing outside the buffer is read
    EXPECT_EQ(w.lineNumber, 0);
}

TEST_F(Scroll, Sideways) {
    writeFile("f.txt", "0123456789" + std::string(110, 'x') + "ABC\r\n");
    shell::LoadWindow(1, "f.txt", "F", true);
    g.win(1).isOpen = true;
    shell::DrawWindow(1, 1, 1, 60, 10, 1, 7, 3, 15, 2);
    auto& w = g.win(1);
    shell::ScrollRight(1);
    EXPECT_EQ(interiorRow(1).substr(0, 3), "123");
    for (int i = 0; i < 300; ++i) shell::ScrollRight(1);
    // Scrolling stops at column 255, far past the 123 characters of the line, so the row is blank.
    EXPECT_EQ(w.firstColumn, 255);
    EXPECT_EQ(interiorRow(1), std::string(58, ' '));
    EXPECT_EQ(attrAt(2, 3), 0x2F);   // the bar row stays on the bar colour
    shell::ColumnHome(1);
    EXPECT_EQ(w.firstColumn, 1);
    shell::ScrollLeft(1);
    EXPECT_EQ(w.firstColumn, 1);
    EXPECT_EQ(interiorRow(1).substr(0, 3), "012");
}

TEST_F(Scroll, HugeFileShowsItsTrueLineNumbers) {
    std::string big;
    big.reserve(15'000'000);
    for (int i = 1; i <= 1'000'000; ++i) big += "ligne " + std::to_string(i) + "\r\n";
    writeFile("f.txt", big);
    shell::LoadWindow(1, "f.txt", "F", true);
    auto& w = g.win(1);
    w.isOpen = true;
    shell::DrawWindow(1, 1, 1, 60, 10, 1, 7, 3, 15, 2);
    shell::GoToLastLine(1);
    EXPECT_EQ(w.lineNumber, 1'000'000);
    expectBarOnItsNumber(w);
    EXPECT_EQ(numberField(), "1000000");   // six digits or more: no "═" left
    shell::LineUp(1);
    EXPECT_EQ(w.lineNumber, 999'999);
    shell::GoToLine(1, 500'001);
    expectBarOnItsNumber(w);
    int32_t bar = w.barRow;
    shell::PageUp(1);
    expectBarOnItsNumber(w);
    // PageUp puts the bar back on row 1, so the number drops by the 8 lines of the page and by the
    // bar's old distance from the top.
    EXPECT_EQ(w.lineNumber, 500'001 - 8 - (bar - 1));
    EXPECT_EQ(numberField(), std::to_string(w.lineNumber) + "═");   // six digits fill the field
}

TEST_F(Scroll, EmptyWindowShowsNoBar) {
    auto& w = open(0);
    shell::LineDown(1);
    shell::PageDown(1, false);
    shell::GoToLastLine(1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(attrAt(2, 2 + i), 0x3F) << i;
    EXPECT_EQ(w.lineCount, 0);
}

TEST_F(Scroll, BrowsingShowsTheBarOfAnInactiveWindowButAFullDrawDoesNot) {
    open(20);
    shell::SetWindowFrame(1, 0);
    EXPECT_EQ(attrAt(2, 3), 0x3F);   // drawn inactive: no bar
    shell::LineDown(1);
    EXPECT_EQ(attrAt(2, 3), 0x3F);
    EXPECT_EQ(attrAt(2, 4), 0x2F);   // the replay moves the bar of an inactive window
}

TEST_F(Scroll, TheLineNumberFieldLeavesTheFrameAsItWas) {
    open(20);
    shell::LineDown(1);
    EXPECT_EQ(cells(1, 11, 12), "╚══════2════");
    shell::SetWindowFrame(1, 0);   // the replay draws the number of an inactive window too
    shell::LineDown(1);
    EXPECT_EQ(cells(1, 11, 12), "└─═════3────");
    auto& w = g.win(1);
    w.lineNumber = 1234567;
    shell::DrawLineNumber(1);
    // The seventh digit overwrites column 9; the shorter number drawn next must give that cell its
    // "─" back.
    EXPECT_EQ(cells(1, 11, 12), "└─1234567───");
    w.lineNumber = 12;
    shell::DrawLineNumber(1);
    EXPECT_EQ(cells(1, 11, 12), "└─════12────");
}
