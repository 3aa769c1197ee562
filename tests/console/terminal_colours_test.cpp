#include <gtest/gtest.h>

#include <set>

#include "console/terminal_device.h"

using console::detail::eightColourPair;
using console::detail::kDroppedCombo;

TEST(TerminalColours, EightColourPairsFitTheTerminalsPairs) {
    for (bool only63 : {false, true}) {
        std::set<short> used;
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 8; ++fg) {
                short pair = eightColourPair(fg, bg, only63);
                EXPECT_GE(pair, 1) << fg << " on " << bg;   // pair 0 is the terminal's default colours
                EXPECT_LE(pair, only63 ? 63 : 64) << fg << " on " << bg;
                if (bg * 8 + fg != kDroppedCombo || !only63) {
                    EXPECT_TRUE(used.insert(pair).second) << fg << " on " << bg;
                }
            }
        EXPECT_EQ(used.size(), only63 ? 63u : 64u);
    }
    // the one combination without a pair of its own shares light grey on magenta's
    EXPECT_EQ(eightColourPair(5, 5, true), eightColourPair(7, 5, true));
}
