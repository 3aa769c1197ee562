#include "core/text_forms.h"

#include <dirent.h>

#include "console/cp437.h"
#include "system/names.h"

namespace shell {

namespace {
constexpr char kEscape = '\x10';

// Length of the UTF-8 sequence that starts with the byte, 0 when it cannot start one.
int sequenceLength(uint8_t b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}
}  // namespace

bool IsMultibyteUtf8(std::string_view s, bool cutAtEnd) {
    bool multibyte = false;
    size_t i = 0, n = s.size();
    while (i < n) {
        auto b = static_cast<uint8_t>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len = sequenceLength(b);
        if (len == 0) return false;
        size_t k = 1;
        for (; k < static_cast<size_t>(len) && i + k < n; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        if (k < static_cast<size_t>(len)) return cutAtEnd && multibyte;
        // Overlong three- and four-byte forms, surrogates and code points past U+10FFFF.
        auto b1 = static_cast<uint8_t>(s[i + 1]);
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) ||
            (b == 0xF4 && b1 >= 0x90))
            return false;
        multibyte = true;
        i += static_cast<size_t>(len);
    }
    return multibyte;
}

std::string Utf8ToShown(std::string_view utf8) {
    // A last sequence cut short is dropped rather than shown as "?".
    size_t end = utf8.size();
    for (size_t back = 1; back <= 3 && back <= utf8.size(); ++back) {
        auto b = static_cast<uint8_t>(utf8[utf8.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        int len = sequenceLength(b);
        if (len > 1 && static_cast<size_t>(len) > back) end = utf8.size() - back;
        break;
    }
    return cp437::fromUtf8(utf8.substr(0, end));
}

std::string ShownName(std::string_view name) {
    return IsMultibyteUtf8(name) ? cp437::fromUtf8(name) : std::string(name);
}

std::string EscapeListLine(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (char c : shown) {
        if (c == '\r' || c == '\n' || c == kEscape) {
            out.push_back(kEscape);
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
        if (line[i] == kEscape && i + 1 < line.size()) out.push_back(static_cast<char>(line[++i] - 0x40));
        else out.push_back(line[i]);
    }
    return out;
}

std::optional<std::string> FindShownPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (auto found = sys::findExisting(path)) return found;
    // Component by component: each one as it is, else the one entry of its directory that it
    // names ignoring case or through its shown form.
    std::string done = path.front() == '/' ? "/" : "";
    size_t i = path.front() == '/' ? 1 : 0;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(i, slash - i);
        i = slash + 1;
        if (part.empty() || part == "." || part == "..") {
            if (!part.empty()) done += part + "/";
            continue;
        }
        std::string candidate = done + part;
        if (auto found = sys::findExisting(candidate)) {
            done = *found;
        } else {
            DIR* d = ::opendir(done.empty() ? "." : done.c_str());
            if (!d) return std::nullopt;
            std::optional<std::string> match;
            while (dirent* e = ::readdir(d)) {
                std::string_view entry = e->d_name;
                if (entry == "." || entry == "..") continue;
                if (sys::equalsIgnoreCase(ShownName(entry), part)) {
                    match = std::string(entry);
                    if (ShownName(entry) == part) break;   // an exact spelling is preferred
                }
            }
            ::closedir(d);
            if (!match) return std::nullopt;
            done += *match;
        }
        if (i <= path.size()) done += "/";
    }
    return done;
}

}  // namespace shell
