#include "q/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "system/files.h"

namespace q {

namespace {

bool isRegular(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string slashes(std::string name) { return sys::slashes(std::move(name)); }

std::optional<std::string> findFile(const std::string& name) {
    auto p = sys::findExisting(slashes(name));
    if (p && isRegular(*p)) return p;
    return std::nullopt;
}

std::string pathForCreate(const std::string& name) { return sys::pathForCreate(slashes(name)); }

std::optional<std::string> readWhole(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool bad = ferror(f);
    fclose(f);
    if (bad) return std::nullopt;
    return out;
}

bool writeWhole(const std::string& path, std::string_view bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = fclose(f) == 0 && ok;
    return ok;
}

std::string fitLines(std::string_view text, size_t width, std::string_view indent) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        bool last = end == std::string_view::npos;
        std::string_view line = text.substr(start, last ? std::string_view::npos : end - start);
        bool first = true;
        do {
            std::string_view lead = first ? std::string_view() : indent;
            size_t room = width - lead.size();
            out += lead;
            out += line.substr(0, room);
            out += "\r\n";
            line.remove_prefix(std::min(room, line.size()));
            first = false;
        } while (!line.empty());
        if (last) break;
        start = end + 2;
    }
    return out;
}

std::string backupName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".BAK";
    return path.substr(0, dot) + ".BAK";
}

std::vector<std::string> joinNameArguments(int argc, char** argv, size_t options) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.size() > options + 1) {
        size_t nameParts = args.size() - options;
        std::string name = args[0];
        for (size_t i = 1; i < nameParts; ++i) name += " " + args[i];
        args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(nameParts));
        args.insert(args.begin(), name);
    }
    return args;
}

}  // namespace q
