#include <gtest/gtest.h>

#include "console/terminal_device.h"

using console::detail::withoutPadding;

// Terminal descriptions of older terminals ask for delays; the device drops them, never shows them.
TEST(TerminalDescription, PaddingIsDropped) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"\x1b[1;1H$<5>", "\x1b[1;1H"}, Case{"\x1b[m\x0f$<2>", "\x1b[m\x0f"},
                          Case{"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"}, Case{"a$<2.5*/>b", "ab"},
                          Case{"$<", "$<"}, Case{"$<>", "$<>"}, Case{"$<x>", "$<x>"}, Case{"\x1b[?25h", "\x1b[?25h"}}) {
        EXPECT_EQ(withoutPadding(c.in), c.out) << c.in;
    }
}
