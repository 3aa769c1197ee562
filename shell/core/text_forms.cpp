/*
 * Turns UTF-8 text into its shown form and file-list lines into a form free of CR and LF and back,
 * with no state kept between calls.
 */
#include "core/text_forms.h"

#include "console/cp437.h"
#include "system/names.h"

namespace shell {

namespace {
constexpr char kEscape = '\x10';
}  // namespace

std::string Utf8ToShown(std::string_view utf8) {
    // A last sequence cut short is dropped rather than shown as "?".
    size_t end = utf8.size();
    // Looks back over at most three bytes for the last lead byte; a lead byte whose sequence needs
    // more bytes than remain moves the end before it.
    for (size_t back = 1; back <= 3 && back <= utf8.size(); ++back) {
        auto b = static_cast<uint8_t>(utf8[utf8.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        int len = sys::utf8SequenceLength(b);
        if (len > 1 && static_cast<size_t>(len) > back) end = utf8.size() - back;
        break;
    }
    return cp437::fromUtf8(utf8.substr(0, end));
}

std::string EscapeListLine(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (char c : shown) {
        if (c == '\r' || c == '\n' || c == kEscape) {
            out.push_back(kEscape);
            // CR becomes DLE "M", LF becomes DLE "J" and DLE itself becomes DLE "P".
            out.push_back(static_cast<char>(c + 0x40));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeListLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        // A DLE that ends the line has no partner byte and is kept as it is.
        if (line[i] == kEscape && i + 1 < line.size()) out.push_back(static_cast<char>(line[++i] - 0x40));
        else out.push_back(line[i]);
    }
    return out;
}

}  // namespace shell
