// Conversion between UTF-8 and code page 437, the character set of every text the programs show
// and of every file they read or write.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/cp437_table.h"

namespace cp437 {

// The code page 437 byte whose glyph is the code point, if there is one. Code points below 0x80
// are their own byte (so control characters written in a literal stay as they are).
constexpr std::optional<uint8_t> byteFor(char32_t cp) {
    if (cp < 0x80) return static_cast<uint8_t>(cp);
    for (int b = 0x80; b < 0x100; ++b)
        if (kGlyph[b] == cp) return static_cast<uint8_t>(b);
    for (int b = 1; b < 0x20; ++b)
        if (kGlyph[b] == cp) return static_cast<uint8_t>(b);
    if (cp == kGlyph[0x7F]) return uint8_t{0x7F};
    return std::nullopt;
}

// Decodes one UTF-8 sequence at s[i], advancing i. Malformed bytes give U+FFFD.
constexpr char32_t decodeUtf8(std::string_view s, size_t& i) {
    auto b = static_cast<uint8_t>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    }
    return cp;
}

// Valid UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. multiByte, when given,
// tells whether it holds anything beyond ASCII.
inline bool isUtf8(std::string_view s, bool* multiByte = nullptr) {
    bool beyond = false;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) { ++i; continue; }
        size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = b & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) {
            auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        beyond = true;
        i += n;
    }
    if (multiByte) *multiByte = beyond;
    return true;
}

// UTF-8 text to code page 437 bytes; characters code page 437 lacks become '?'.
constexpr std::string fromUtf8(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = byteFor(decodeUtf8(utf8, i));
        out.push_back(static_cast<char>(b ? *b : '?'));
    }
    return out;
}

// UTF-8 text to the code page 437 bytes of a text: tab, line feed and carriage return stay, and
// a character whose only form would be another control byte (the glyph of a line end, say)
// counts as lacking, as do malformed bytes; each lacking one becomes '?' and is counted.
inline std::string textFromUtf8(std::string_view utf8, size_t* lacking = nullptr) {
    std::string out;
    out.reserve(utf8.size());
    size_t missing = 0;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80) { out.push_back(static_cast<char>(lead)); ++i; continue; }
        auto b = byteFor(decodeUtf8(utf8, i));
        if (b && *b >= 0x80) out.push_back(static_cast<char>(*b));
        else { out.push_back('?'); ++missing; }
    }
    if (lacking) *lacking = missing;
    return out;
}

// Appends the UTF-8 form of a code point.
inline void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Code page 437 bytes to UTF-8, every byte shown as its screen glyph (controls included).
inline std::string toUtf8(std::string_view bytes) {
    std::string out;
    for (char c : bytes) appendUtf8(out, kGlyph[static_cast<uint8_t>(c)]);
    return out;
}

// The reverse of textFromUtf8: bytes below 0x80 as they are, the others as their glyphs.
inline std::string textToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80) out.push_back(c);
        else appendUtf8(out, kGlyph[b]);
    }
    return out;
}

}  // namespace cp437

// "Données"_cp: a UTF-8 literal as code page 437 bytes.
inline std::string operator""_cp(const char* s, size_t n) { return cp437::fromUtf8({s, n}); }
