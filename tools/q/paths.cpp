#include "q/paths.h"

#include <algorithm>

#include "system/files.h"

namespace q {

std::string slashes(std::string name) { return sys::slashes(std::move(name)); }

std::optional<std::string> findFile(const std::string& name) {
    auto p = sys::findExisting(slashes(name));
    if (p && sys::isRegularFile(*p)) return p;
    return std::nullopt;
}

std::string pathForCreate(const std::string& name) { return sys::pathForCreate(slashes(name)); }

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
