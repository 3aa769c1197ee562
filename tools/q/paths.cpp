/*
 * Turns names typed by a user or held in program data into paths on disk, and makes the texts that
 * messages show about them. The lookups first pass a name through slashes, then let the sys
 * helpers match it, and the finders accept only a regular file. When findFile gives nothing,
 * missingFileReason repeats its lookup to say why. The other functions work on strings or paths
 * exactly as given, and no state is kept between calls.
 */
#include "q/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "console/cp437.h"
#include "system/files.h"

namespace q {

std::string slashes(std::string name) { return sys::slashes(std::move(name)); }

std::optional<std::string> findFile(const std::string& name) {
    auto p = sys::findExisting(slashes(name));
    if (p && sys::isRegularFile(*p)) return p;
    return std::nullopt;
}

std::string pathForCreate(const std::string& name) { return sys::pathForCreate(slashes(name)); }

std::optional<std::string> findDataFile(const std::string& cp437Name) {
    auto p = sys::findShownPath(slashes(cp437Name));
    if (p && sys::isRegularFile(*p)) return p;
    return std::nullopt;
}

std::string pathForCreateData(const std::string& cp437Name) {
    std::string path = slashes(cp437Name);
    // Any entry that matches is returned here, even a directory, so opening the result can still
    // fail.
    if (auto found = sys::findShownPath(path)) return *found;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // A lone "/" skips the lookup, since nothing would be left of it once its slash is cut.
    if (dir.size() > 1) {
        auto found = sys::findShownPath(dir.substr(0, dir.size() - 1));
        // A directory that is found keeps its spelling on disk; otherwise its name is converted
        // like the base name.
        dir = found ? *found + "/" : cp437::textToUtf8(dir);
    }
    return sys::pathForCreate(dir + cp437::textToUtf8(base));
}

std::string fitLines(std::string_view text, size_t width, std::string_view indent) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        bool last = end == std::string_view::npos;
        std::string_view line = text.substr(start, last ? std::string_view::npos : end - start);
        bool first = true;
        // The body runs once even for an empty line, so blank lines survive as a bare CR LF.
        do {
            std::string_view lead = first ? std::string_view() : indent;
            // The subtraction is unsigned: an indent longer than width would wrap to a huge room
            // and stop the splitting.
            size_t room = width - lead.size();
            size_t take = std::min(room, line.size()), skip = take;
            if (line.size() > room) {
                // At the last blank that fits, never inside a word (unless the word alone is longer).
                size_t blank = line.substr(0, room + 1).find_last_of(' ');
                // A blank at index 0 is not a break point, as it would put out a line without
                // text.
                if (blank != std::string_view::npos && blank > 0) {
                    take = blank;
                    skip = blank + 1;
                }
            }
            out += lead;
            out += line.substr(0, take);
            out += "\r\n";
            line.remove_prefix(skip);
            first = false;
        } while (!line.empty());
        // Text without a final CR LF still gets one, added above.
        if (last) break;
        start = end + 2;
    }
    return out;
}

std::string backupName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "a.b/PROG" gives "a.b/PROG.BAK".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".BAK";
    return path.substr(0, dot) + ".BAK";
}

std::vector<std::string> joinNameArguments(int argc, char** argv, size_t options) {
    // The min keeps the range valid when argc is 0.
    return joinNameArguments(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), options);
}

std::vector<std::string> joinNameArguments(std::vector<std::string> args, size_t options) {
    if (args.size() > options + 1) {
        // With options 1, {"MY", "PROG.ALG", "80"} has two name parts and becomes {"MY PROG.ALG",
        // "80"}.
        size_t nameParts = args.size() - options;
        std::string name = args[0];
        for (size_t i = 1; i < nameParts; ++i) name += " " + args[i];
        args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(nameParts));
        args.insert(args.begin(), name);
    }
    return args;
}

}  // namespace q

namespace q {


std::string fileErrorReason(int err, const std::string& path) {
    switch (err) {
    case ENOENT: {
        size_t slash = path.rfind('/');
        struct stat st;
        // The directory part missing, or a file where a directory should be.
        if (slash != std::string::npos && slash > 0 &&
            (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return "répertoire introuvable"_cp;
        return "fichier introuvable";
    }
    case ENOTDIR: return "répertoire introuvable"_cp;
    case EACCES:
    case EPERM:
    case EROFS: return "accès refusé"_cp;
    case EISDIR: return "c'est un répertoire"_cp;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "disque plein";
    case ENAMETOOLONG: return "nom de fichier trop long";
    default: return "erreur du système de fichiers (code "_cp + std::to_string(err) + ")";
    }
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    // Device and inode together identify a file, so hard links and symbolic links to it count as
    // the same.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace q

namespace q {
std::string missingFileReason(const std::string& name) {
    auto p = sys::findExisting(slashes(name));
    struct stat st;
    if (p && stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fileErrorReason(EISDIR, *p);
    return fileErrorReason(ENOENT, slashes(name));
}
}  // namespace q

namespace q {
std::string shortName(const std::string& name) {
    if (name.size() <= 48) return name;
    // 22 + 3 + 23 makes exactly 48 characters, and the tail keeps the extension visible.
    return name.substr(0, 22) + "..." + name.substr(name.size() - 23);
}

std::string nameText(const std::string& name) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) return name;
    return cp437::isUtf8(name) ? cp437::fromUtf8(name) : name;
}
}  // namespace q
