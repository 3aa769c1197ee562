// The forms in which the shell shows outside texts. Linux file names and most Linux texts are
// UTF-8, the shell shows code page 437: a text that is valid UTF-8 and holds multi-byte sequences
// is shown through its code page 437 form ("?" for a character that has none); any other text is
// taken as code page 437 already.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Whether the bytes are valid UTF-8 holding at least one multi-byte sequence. A sequence cut by
// the end of the bytes counts as valid when cutAtEnd is set (a line cut to its length).
bool IsMultibyteUtf8(std::string_view bytes, bool cutAtEnd = false);

// The code page 437 form of a UTF-8 text (a sequence cut at the end is dropped).
std::string Utf8ToShown(std::string_view utf8);

// The form in which a name from the file system is shown.
std::string ShownName(std::string_view name);

// A line of the file list holds a shown name; the two bytes that would end the line (CR, LF)
// and the escape byte itself are written as the escape byte (DLE, 0x10) and the byte + 0x40.
std::string EscapeListLine(std::string_view shown);
std::string UnescapeListLine(std::string_view line);

// The existing path that a name typed or chosen in the shell stands for: the path itself, else
// each component matched ignoring ASCII case, or through its shown form (so that "\x82l\x8Ave"
// typed in code page 437 finds the UTF-8 "élève"). Nothing when there is none.
std::optional<std::string> FindShownPath(const std::string& path);

}  // namespace shell
