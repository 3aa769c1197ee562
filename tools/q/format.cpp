#include "q/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace q {

namespace {

// The first 15 significant digits of a value, as a key to compare two values by.
std::string digits15(double r) {
    char buf[40];
    snprintf(buf, sizeof buf, "%.14e", r);
    return buf;
}

}  // namespace

std::string formatReal(double r) {
    if (r == 0) return "0.0";   // -0.0 too
    if (!std::isfinite(r)) return std::isnan(r) ? "NAN" : r > 0 ? "INF" : "-INF";
    // The fewest significant digits that give the value back.
    std::string want = digits15(r);
    char buf[64];
    int digits = 1;
    for (; digits < 15; ++digits) {
        snprintf(buf, sizeof buf, "%.*e", digits - 1, r);
        if (digits15(std::strtod(buf, nullptr)) == want) break;
    }
    snprintf(buf, sizeof buf, "%.*e", digits - 1, r);
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    double a = std::fabs(std::strtod(buf, nullptr));
    if (a >= 1e-4 && a < 1e15) {
        int decimals = digits - 1 - exponent;
        snprintf(buf, sizeof buf, "%.*f", decimals < 1 ? 1 : decimals, r);
        return buf;
    }
    snprintf(buf, sizeof buf, "%.*E", digits < 2 ? 1 : digits - 1, r);
    return buf;
}

uint8_t capitalLetter(uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    switch (c) {
    // Capitals that code page 437 has.
    case 0x87: return 0x80;   // ç Ç
    case 0x81: return 0x9A;   // ü Ü
    case 0x82: return 0x90;   // é É
    case 0x84: return 0x8E;   // ä Ä
    case 0x86: return 0x8F;   // å Å
    case 0x91: return 0x92;   // æ Æ
    case 0x94: return 0x99;   // ö Ö
    case 0xA4: return 0xA5;   // ñ Ñ
    // The others lose their accent.
    case 0x83: case 0x85: case 0xA0: return 'A';              // â à á
    case 0x88: case 0x89: case 0x8A: return 'E';              // ê ë è
    case 0x8B: case 0x8C: case 0x8D: case 0xA1: return 'I';   // ï î ì í
    case 0x93: case 0x95: case 0xA2: return 'O';              // ô ò ó
    case 0x96: case 0x97: case 0xA3: return 'U';              // û ù ú
    case 0x98: return 'Y';                                    // ÿ
    default: return c;
    }
}

}  // namespace q
