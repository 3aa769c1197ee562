// The forms in which the shell shows outside texts. Linux file names and most Linux texts are
// UTF-8, the shell shows code page 437: a text that is valid UTF-8 and holds multi-byte sequences
// is shown through its code page 437 form ("?" for a character that has none); any other text is
// taken as code page 437 already.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The code page 437 form of a UTF-8 text (a sequence cut at the end is dropped).
std::string Utf8ToShown(std::string_view utf8);

// A line of the file list holds a shown name; the two bytes that would end the line (CR, LF)
// and the escape byte itself are written as the escape byte (DLE, 0x10) and the byte + 0x40.
std::string EscapeListLine(std::string_view shown);
std::string UnescapeListLine(std::string_view line);

}  // namespace shell
