#include "paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace q {

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

std::optional<std::string> matchInDirectory(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return std::nullopt;
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(d)) {
        if (equalNoCase(e->d_name, name)) {
            found = (slash == std::string::npos ? std::string() : dir) + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool isRegular(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string slashes(std::string name) {
    for (auto& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::optional<std::string> findFile(const std::string& name) {
    std::string p = slashes(name);
    if (p.empty()) return std::nullopt;
    if (isRegular(p)) return p;
    auto m = matchInDirectory(p);
    if (m && isRegular(*m)) return m;
    return std::nullopt;
}

std::string pathForCreate(const std::string& name) {
    std::string p = slashes(name);
    struct stat st;
    if (stat(p.c_str(), &st) == 0) return p;
    auto m = matchInDirectory(p);
    return m ? *m : p;
}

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
