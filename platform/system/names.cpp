// Names and paths: names matched without regard to ASCII letter case, "\\" taken as "/",
// masks, directory listings and the directories programs are looked for in.
#include "system/names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "console/cp437.h"

namespace sys {

namespace {
// tolower is undefined for negative values, which a plain char beyond ASCII can be, hence the
// cast.
int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Greedy matching that remembers only the last "*": it first stands for nothing, and at each
// mismatch it takes one more character of the name and the rest of the mask is tried again. For
// "aab" against "*ab", the first "a" matches, then "a" fails against "b"; the star takes the first
// "a", and "ab" matches from index 1.
bool globMatch(std::string_view name, std::string_view mask) {
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // What is left of the mask after its trailing stars would need more characters than the name
    // has.
    return m == mask.size();
}
}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// An exact spelling wins; otherwise the first entry in directory order that matches is taken. With
// "Docs/Sub/a.txt" for a stored "docs/sub/A.TXT", the directory part is resolved by recursion to
// "docs/sub", then its listing gives "docs/sub/A.TXT". The recursion ends because each call drops
// the last component.
std::optional<std::string> findExisting(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (exists(path)) return path;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // Kept apart from dir so that a bare name is found as "name", not "./name".
    std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return std::nullopt;
    if (slash != std::string::npos && slash != 0 && !exists(dir)) {
        // The directories are matched ignoring case too, one by one.
        auto real = findExisting(dir);
        if (!real) return std::nullopt;
        dir = *real;
        prefix = *real + "/";
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (equalsIgnoreCase(e->d_name, base)) {
            found = prefix + e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (!found) errno = ENOENT;
    return found;
}

// For a new file only the directory is matched to its stored spelling, and the last component
// stays as given. When the directory is not found either, the path comes back unchanged and the
// failure is left to whoever creates the file.
std::string pathForCreate(const std::string& path) {
    if (auto p = findExisting(path)) return *p;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash != 0) {
        if (auto dir = findExisting(path.substr(0, slash))) return *dir + path.substr(slash);
    }
    return path;
}

std::string slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Works on the text alone: symbolic links are not followed and nothing needs to exist.
// "/a/b/../c/" collects a and b, drops b at "..", adds c and gives "/a/c/". A ".." at the root has
// nothing to drop and is ignored.
std::string expandPath(const std::string& path) {
    std::string p = slashes(path);
    if (p.empty() || p[0] != '/') {
        char cwd[PATH_MAX];
        std::string base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        p = base + "/" + p;
    }
    bool trailing = p.size() > 1 && p.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        } else if (part == "." && j == p.size()) {
            // A path ending in "." names a directory, so "/a/." becomes "/a/".
            trailing = true;
        }
        i = j + 1;
    }
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, "..") == 0) trailing = true;
    std::string out;
    for (auto& part : parts) out += "/" + part;
    if (out.empty()) return "/";
    if (trailing) out += "/";
    return out;
}

// The three parts joined give the path back: "x/a.tar.gz" splits into "x/", "a.tar" and ".gz". A
// leading dot starts no extension, so ".profile" is all name.
PathParts splitPath(const std::string& path) {
    PathParts parts;
    size_t slash = path.find_last_of('/');
    parts.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = rest.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        parts.name = rest;
    } else {
        parts.name = rest.substr(0, dot);
        parts.ext = rest.substr(dot);
    }
    return parts;
}

bool matchMask(std::string_view name, std::string_view mask) {
    // globMatch would ask for a dot here and refuse a name such as "README".
    if (mask == "*.*") return true;
    return globMatch(name, mask);
}

std::vector<std::string> listFiles(const std::string& dir, std::string_view mask) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (!matchMask(e->d_name, mask)) continue;
        struct stat st;
        // dir is joined as it stands, so unless empty it must already end in "/", as the dir of
        // splitPath does.
        std::string full = (dir.empty() ? std::string("./") : dir) + e->d_name;
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
}

std::string programDirectory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink adds no terminating zero, so the length comes from n.
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// Judges the first byte only. 0x80 to 0xBF continue a sequence, 0xC0 and 0xC1 could only start
// overlong forms, and bytes from 0xF5 lie beyond Unicode's range, so these give 0.
int utf8SequenceLength(uint8_t b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

bool isMultibyteUtf8(std::string_view s, bool cutAtEnd) {
    if (cutAtEnd) {
        // A last sequence cut by the end of a piece counts as whole: it is left out here.
        size_t lead = s.size();
        for (int back = 0; back < 3 && lead > 0 && (static_cast<uint8_t>(s[lead - 1]) & 0xC0) == 0x80; ++back) --lead;
        if (lead > 0) {
            auto len = static_cast<size_t>(utf8SequenceLength(static_cast<uint8_t>(s[lead - 1])));
            // len is what the last lead byte announces, and the right side is what is really
            // there. For "caf" followed by a lone 0xC3, 2 is more than 1, so that byte is dropped;
            // the "caf" that remains is plain ASCII and the answer is false.
            if (len > 1 && len > s.size() - (lead - 1)) s = s.substr(0, lead - 1);
        }
    }
    bool multibyte = false;
    return cp437::isUtf8(s, &multibyte) && multibyte;
}

std::string shownName(std::string_view name) {
    return isMultibyteUtf8(name) ? cp437::fromUtf8(name) : std::string(name);
}

std::optional<std::string> findShownPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (auto found = findExisting(path)) return found;
    // Component by component: each one as it is, else the one entry of its directory that it
    // names ignoring case or through its shown form.
    std::string done = path.front() == '/' ? "/" : "";
    size_t i = path.front() == '/' ? 1 : 0;
    // done holds the part already resolved, in its stored spelling, with a "/" before the next
    // component. The bound includes path.size() so that a final "/" yields one last empty part,
    // which is skipped while done keeps its slash.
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
        // Settles exact names and those differing in ASCII case; the directory is listed only for
        // a name that has to be compared through its shown form.
        if (auto found = findExisting(candidate)) {
            done = *found;
        } else {
            DIR* d = ::opendir(done.empty() ? "." : done.c_str());
            if (!d) return std::nullopt;
            std::optional<std::string> match;
            while (dirent* e = ::readdir(d)) {
                std::string_view entry = e->d_name;
                if (entry == "." || entry == "..") continue;
                if (equalsIgnoreCase(shownName(entry), part)) {
                    // The search goes on after a match that ignores case, since an exact one may
                    // follow; without one, the last match in the listing stays.
                    match = std::string(entry);
                    if (shownName(entry) == part) break;   // an exact spelling is preferred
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

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// "a::b" gives "a", "." and "b". An unset PATH gives no directory at all, while one set to nothing
// gives ".".
std::vector<std::string> pathDirectories() {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    if (!path) return dirs;
    std::string_view all = path;
    for (;;) {
        size_t colon = all.find(':');
        std::string_view dir = all.substr(0, colon);
        dirs.emplace_back(dir.empty() ? "." : dir);
        if (colon == std::string_view::npos) break;
        all.remove_prefix(colon + 1);
    }
    return dirs;
}

}  // namespace sys
