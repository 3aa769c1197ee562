/*
 * Recovers the encoding and line ends of an algorithm file from its bytes, and writes a
 * translation in that same form. The FileForm that formOf returns is what inForm needs;
 * derivedName works apart from them, on paths alone.
 */
#include "traduq/output.h"

#include "console/cp437.h"

namespace traduq {

FileForm formOf(std::string_view bytes, const q::SourceMap& map) {
    FileForm f;
    f.bom = map.bomLength > 0;
    bool ascii = true;
    for (char ch : bytes.substr(map.bomLength))
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    f.utf8 = f.bom || map.utf8 || ascii;
    size_t lf = bytes.find('\n');
    f.crlf = lf == std::string_view::npos || (lf > 0 && bytes[lf - 1] == '\r');
    return f;
}

std::string inForm(std::string_view text, const FileForm& form) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        if (ch == '\n' && form.crlf) lines += '\r';
        lines += ch;
    }
    if (!form.utf8) return lines;
    return (form.bom ? std::string("\xEF\xBB\xBF") : std::string()) + cp437::textToUtf8(lines);
}

std::string derivedName(const std::string& path, std::string_view extension) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // Without a slash, slash + 1 wraps from npos to 0, so the leading dot of ".x" starts no
    // extension, as in "D/.x".
    std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1
                           ? path
                           : path.substr(0, dot);
    return stem + "." + std::string(extension);
}

}  // namespace traduq
