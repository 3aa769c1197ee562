/*
 * Turns key names and character bytes into 16-bit key codes, with the scan code in the high byte
 * and the character in the low byte. A name loses its modifier prefixes first, is then looked up
 * among the named keys and, failing that, is taken as a single character. Character bytes take the
 * same route as unmodified one-character names, so both share one letter table. Nothing here keeps
 * state between calls.
 */
#include "console/events.h"

#include <array>
#include <cctype>
#include <cstring>

namespace console::keys {

namespace {
// Scan codes of 'a'..'z' on the US layout.
constexpr std::array<uint8_t, 26> kLetterScan = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct Named {
    const char* name;
    uint16_t code;
};
constexpr Named kNamed[] = {
    {"Esc", kEsc},       {"Enter", kEnter},   {"Backspace", kBackspace}, {"Tab", kTab},
    {"Space", kSpace},   {"Home", kHome},     {"Up", kUp},               {"PgUp", kPgUp},
    {"Left", kLeft},     {"Right", kRight},   {"End", kEnd},             {"Down", kDown},
    {"PgDn", kPgDn},     {"Ins", kIns},       {"Del", kDel},
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<uint16_t> plainKey(std::string_view name) {
    for (const auto& n : kNamed)
        if (equalsIgnoreCase(name, n.name)) return n.code;
    // The length test leaves a lone "F" to be read as a letter; "F0" and "F13" fall out of the
    // range check and match nothing.
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return fKey(n);
    }
    return std::nullopt;
}

// A key with no Ctrl form here comes back unchanged, so only the event's shift state then tells of
// the modifier.
uint16_t withCtrl(uint16_t code) {
    switch (code) {
        case kLeft: return kCtrlLeft;
        case kRight: return kCtrlRight;
        case kEnd: return kCtrlEnd;
        case kPgDn: return kCtrlPgDn;
        case kHome: return kCtrlHome;
        case kPgUp: return kCtrlPgUp;
        case kUp: return kCtrlUp;
        case kDown: return kCtrlDown;
        case kIns: return kCtrlIns;
        case kDel: return kCtrlDel;
        case kEnter: return kCtrlEnter;
        case kBackspace: return 0x0E7F;
        default: break;
    }
    // A zero low byte with scan code 0x3B to 0x44 marks F1 to F10: 0x3D00 gives 0x3D - 0x3A = 3.
    if ((code & 0xFF) == 0 && (code >> 8) >= 0x3B && (code >> 8) <= 0x44) return ctrlF((code >> 8) - 0x3A);
    return code;
}

uint16_t withShift(uint16_t code) {
    if (code == kTab) return kShiftTab;
    if ((code & 0xFF) == 0 && (code >> 8) >= 0x3B && (code >> 8) <= 0x44) return shiftF((code >> 8) - 0x3A);
    return code;
}

uint16_t withAlt(uint16_t code) {
    if ((code & 0xFF) == 0 && (code >> 8) >= 0x3B && (code >> 8) <= 0x44) return altF((code >> 8) - 0x3A);
    if (code == kBackspace) return 0x0E00;
    if (code == kEnter) return 0x1C00;
    return code;
}
}  // namespace

// Returns 0 for anything but a letter, which callers test as "no scan code".
uint8_t letterScan(char letter) {
    int c = std::tolower(static_cast<unsigned char>(letter));
    return (c >= 'a' && c <= 'z') ? kLetterScan[c - 'a'] : 0;
}

uint8_t digitScan(char digit) {
    // '1' to '9' run from 0x02 to 0x0A and '0' follows them at 0x0B, so it can't share the
    // subtraction below.
    if (digit == '0') return 0x0B;
    return (digit >= '1' && digit <= '9') ? static_cast<uint8_t>(digit - '1' + 0x02) : 0;
}

uint16_t altCode(char c) {
    if (uint8_t s = letterScan(c)) return static_cast<uint16_t>(s << 8);
    if (c == '0') return 0x8100;
    // The low byte stays zero: '1' gives 0x7800 and '9' gives 0x8000, just below the code for '0'.
    if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + (c - '1')) << 8);
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    return 0;
}

uint16_t ctrlCode(char letter) {
    int c = std::tolower(static_cast<unsigned char>(letter));
    if (c < 'a' || c > 'z') return 0;
    // For 'c' this joins scan code 0x2E and control character 3 into 0x2E03.
    return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8 | (c - 'a' + 1));
}

uint16_t charCode(uint8_t ch) {
    // Bytes 8, 9 and 13 also lie in the Ctrl+letter range tested below, so their own keys must be
    // matched first.
    if (ch == 27) return kEsc;
    if (ch == 13) return kEnter;
    if (ch == 8) return kBackspace;
    if (ch == 9) return kTab;
    if (ch == ' ') return kSpace;
    if (ch >= 1 && ch <= 26) return ctrlCode(static_cast<char>('a' + ch - 1));
    if (ch < 0x80) {
        if (uint8_t s = letterScan(static_cast<char>(ch))) return static_cast<uint16_t>(s << 8 | ch);
        if (uint8_t s = digitScan(static_cast<char>(ch))) return static_cast<uint16_t>(s << 8 | ch);
    }
    // Other bytes, such as punctuation and those from 0x80 up, carry a zero scan code.
    return ch;
}

std::optional<KeyEvent> keyByName(std::string_view name) {
    uint8_t shift = 0;
    for (;;) {
        size_t plus = name.find('+');
        // A plus that ends the name is the key itself: "Shift++" sheds "Shift" and leaves "+".
        if (plus == std::string_view::npos || plus + 1 >= name.size()) break;
        std::string_view mod = name.substr(0, plus);
        if (equalsIgnoreCase(mod, "Shift")) shift |= kShift;   // a terminal reports both shift keys
        else if (equalsIgnoreCase(mod, "Ctrl")) shift |= kCtrl;
        else if (equalsIgnoreCase(mod, "Alt")) shift |= kAlt;
        else return std::nullopt;
        name = name.substr(plus + 1);
    }
    if (auto code = plainKey(name)) {
        uint16_t c = *code;
        // Each step works on the result of the one before: Ctrl leaves Tab alone, so
        // "Ctrl+Shift+Tab" still becomes kShiftTab.
        if (shift & kCtrl) c = withCtrl(c);
        if (shift & kShift) c = withShift(c);
        if (shift & kAlt) c = withAlt(c);
        return KeyEvent{c, shift};
    }
    if (name.size() == 1) {
        char ch = name[0];
        // Alt is tested before Ctrl and decides the code when both are held.
        if (shift & kAlt) {
            if (uint16_t c = altCode(ch)) return KeyEvent{c, shift};
            return std::nullopt;
        }
        if (shift & kCtrl) {
            if (uint16_t c = ctrlCode(ch)) return KeyEvent{c, shift};
            return std::nullopt;
        }
        // Shift doesn't change the character: "Shift+a" keeps the code of 'a' and only sets
        // kShift.
        return KeyEvent{charCode(static_cast<uint8_t>(ch)), shift};
    }
    return std::nullopt;
}

}  // namespace console::keys
