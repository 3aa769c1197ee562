/*
 * Checks the conversions between UTF-8 and code page 437 in both directions, the test that tells
 * valid UTF-8 from other bytes, and the lookup of key codes by name. Each test runs a table of
 * fixed cases through free functions, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/events.h"

// "Donn\x82" and "es" are separate literals because a hex escape takes every hex digit after it,
// and the "e" would become part of the number.
TEST(Cp437, Utf8RoundTripsThroughCodePage) {
    struct Case {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"Données", std::string("Donn\x82" "es")},
        {"╔═╗║╚╝", "\xC9\xCD\xBB\xBA\xC8\xBC"},
        {"↑↓↔►◄▲▼", "\x18\x19\x1D\x10\x11\x1E\x1F"},
        {"ç é è à ô", "\x87 \x82 \x8A \x85 \x93"},
        {"░▒■", "\xB0\xB1\xFE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp437::fromUtf8(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(cp437::toUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

// The direction matters: byte 1B becomes "←" for display, while a character the code page lacks,
// such as the euro sign, becomes "?".
TEST(Cp437, ControlBytesShowAsGlyphsAndMissingCharactersBecomeQuestionMarks) {
    EXPECT_EQ(cp437::toUtf8("\x01\x07\x1B\x7F"), "☺•←⌂");
    EXPECT_EQ(cp437::fromUtf8("€"), "?");
    EXPECT_EQ("Résultats"_cp, std::string("R\x82sultats"));
}

TEST(Cp437, ValidUtf8IsToldFromOtherBytes) {
    struct Case {
        std::string bytes;
        bool valid, multiByte;
    } cases[] = {
        {"", true, false},
        {"plain ASCII", true, false},
        {"élève €", true, true},
        {"\xF0\x9F\x98\x80", true, true},          // U+1F600
        {"\xF4\x8F\xBF\xBF", true, true},          // U+10FFFF, the last one
        {"\x82l\x8Ave", false, false},               // code page 437
        {"\xC3", false, false},                       // cut short
        {"\xC0\xAF", false, false},                  // overlong "/"
        {"\xE0\x80\xAF", false, false},             // overlong, three bytes
        {"\xED\xA0\x80", false, false},             // a surrogate
        {"\xF4\x90\x80\x80", false, false},        // beyond U+10FFFF
        {"\xC3\xA9\x41\x80", false, false},        // a lone continuation byte
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a function that never sets it fails.
        bool multiByte = !c.multiByte;
        EXPECT_EQ(cp437::isUtf8(c.bytes, &multiByte), c.valid) << testing::PrintToString(c.bytes);
        if (c.valid) {
            EXPECT_EQ(multiByte, c.multiByte) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(Keys, NamesGiveBiosCodes) {
    using namespace console::keys;
    // The high byte is the scan code and the low byte the character: "a" is 1E and 61, and F1 has
    // no character, so 00.
    struct Case {
        const char* name;
        uint16_t code;
    } cases[] = {
        {"F1", 0x3B00},       {"F10", 0x4400},       {"Shift+F6", 0x5900}, {"Ctrl+F5", 0x6200},
        {"Ctrl+F7", 0x6400},  {"Ctrl+F9", 0x6600},   {"Alt+F3", 0x6A00},   {"Ctrl+Home", 0x7700},
        {"Ctrl+Left", 0x7300}, {"Ctrl+Right", 0x7400}, {"Ctrl+PgUp", 0x8400}, {"Ctrl+PgDn", 0x7600},
        {"Alt+Q", 0x1000},    {"Alt+M", 0x3200},     {"Alt+S", 0x1F00},    {"Esc", 0x011B},
        {"Enter", 0x1C0D},    {"Ctrl+L", 0x260C},    {"a", 0x1E61},        {"Shift+Tab", 0x0F00},
    };
    for (const auto& c : cases) {
        auto k = keyByName(c.name);
        // ASSERT, because k is dereferenced next.
        ASSERT_TRUE(k) << c.name;
        EXPECT_EQ(k->code, c.code) << c.name;
    }
    EXPECT_FALSE(keyByName("Hyper+X"));
}
