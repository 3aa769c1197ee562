/*
 * Drives a TextConsole over a HeadlessBackend and checks the cells, colours and key bytes that
 * result. The output tests select a window, write, then call flush before reading rows from the
 * backend. The input test types a key script and reads it back byte by byte. Window and cursor
 * positions count from 1, backend rows from 0.
 */
#include <gtest/gtest.h>

#include "console/headless.h"
#include "console/text_console.h"

using console::HeadlessBackend;
using console::TextConsole;

TEST(TextConsole, WritesInsideTheSelectedAreaWithItsColours) {
    HeadlessBackend dev;
    TextConsole con(dev);
    con.window(1, 2, 80, 24);
    con.textBackground(1);
    con.textColor(15);
    con.gotoXY(3, 1);
    con.write("abc");
    con.flush();
    EXPECT_EQ(dev.rowText(1).substr(0, 6), "  abc ");
    EXPECT_EQ(static_cast<uint8_t>(dev.rowAttrs(1)[2]), 0x1F);
    // 132 is 0x84, colour 4 with the top bit set; over background 1 that gives 0x94.
    con.textColor(132);
    EXPECT_EQ(con.attr(), 0x94);
    con.textBackground(15);
    EXPECT_EQ(con.attr(), 0xF4);
}

TEST(TextConsole, WritingPastTheLastCellScrollsTheAreaOnly) {
    HeadlessBackend dev;
    TextConsole con(dev);
    con.window(1, 1, 80, 1);
    con.write("top");
    con.window(1, 25, 80, 25);
    con.write(std::string(80, 'x'));   // the last cell: the one-row area scrolls
    con.flush();
    EXPECT_EQ(dev.rowText(24), std::string(80, ' '));
    EXPECT_EQ(dev.rowText(0).substr(0, 3), "top");
    con.window(10, 5, 12, 6);
    // Three columns by two rows: f fills the last cell, abc scrolls off, and g starts the bottom
    // row.
    con.write("abcdefg");
    con.flush();
    EXPECT_EQ(dev.rowText(4).substr(9, 3), "def");
    EXPECT_EQ(dev.rowText(5).substr(9, 3), "g  ");
}

TEST(TextConsole, ExtendedKeysArriveAsZeroThenScanCode) {
    HeadlessBackend dev;
    TextConsole con(dev);
    dev.type("a<F6><Shift+F6><Esc>é");
    EXPECT_EQ(con.readByte(), 'a');
    EXPECT_EQ(con.readByte(), 0);
    EXPECT_EQ(con.readByte(), 64);
    EXPECT_EQ(con.readByte(), 0);
    EXPECT_EQ(con.readByte(), 89);
    EXPECT_EQ(con.readByte(), 27);
    EXPECT_EQ(con.readByte(), 0x82);
    EXPECT_FALSE(con.inputEnded());
    EXPECT_EQ(con.readByte(), 27);   // the end of the script, as Esc, at every read
    EXPECT_TRUE(con.inputEnded());
    EXPECT_EQ(con.readByte(), 27);
    EXPECT_TRUE(con.inputEnded());
}
