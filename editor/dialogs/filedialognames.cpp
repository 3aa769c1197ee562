/*
 * Reads directories into sorted entries and converts between the names shown and those on disk.
 * readDirectory leaves time and size out where the directory itself tells the kind of an entry,
 * and completeEntry fills them in on demand. buildFileName makes a full path from typed text, the
 * current directory and the wildcard, asking existingDirectory whether the path is a directory to
 * be left alone. Paths are joined by plain concatenation, so a directory passed in must end with
 * "/".
 */
#include "dialogs/filedialognames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>

#include "console/cp437.h"
#include "system/names.h"

namespace editor {

namespace {

int upperAscii(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

int compareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The bytes are compared unsigned, so code page 437 letters from 0x80 up sort after ASCII.
        int x = upperAscii(static_cast<uint8_t>(a[i])), y = upperAscii(static_cast<uint8_t>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With an equal common part the shorter name comes first: "TRI" before "TRI2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareBytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

FileTime timeOf(const struct stat& st) {
    std::tm tm{};
    std::time_t t = st.st_mtime;
    FileTime ft;
    // A time that cannot be converted leaves the default, 1 January 1980.
    if (!::localtime_r(&t, &tm)) return ft;
    ft.year = tm.tm_year + 1900;
    ft.month = tm.tm_mon + 1;
    ft.day = tm.tm_mday;
    ft.hour = tm.tm_hour;
    ft.minute = tm.tm_min;
    return ft;
}

FileEntry entryOf(std::string name, const struct stat& st, bool directory) {
    FileEntry e;
    e.attr = directory ? faDirectory : faArchive;
    e.time = timeOf(st);
    e.size = directory ? 0 : static_cast<int64_t>(st.st_size);
    // Derived before the move on the next line, which empties name.
    e.shown = sys::shownName(name);
    e.name = std::move(name);
    return e;
}

}  // namespace

void completeEntry(const std::string& directory, FileEntry& e) {
    if (e.detailed) return;
    // Set before the attempt, so an entry whose stat fails keeps its defaults and is not tried
    // again on each focus.
    e.detailed = true;
    struct stat st;
    if (::stat((directory + e.name).c_str(), &st) != 0) return;
    e.time = timeOf(st);
    if (!e.isDirectory()) e.size = static_cast<int64_t>(st.st_size);
}

std::string diskName(std::string_view shown) {
    std::string out;
    for (char c : shown) {
        auto b = static_cast<uint8_t>(c);
        if (b < 0x80) out.push_back(c);
        else cp437::appendUtf8(out, cp437::kGlyph[b]);
    }
    return out;
}

int compareEntries(const FileEntry& a, const FileEntry& b) {
    if (a.name == b.name) return 0;
    // Equal names were settled above, so at most one of the two is ".." here.
    if (a.name == "..") return 1;
    if (b.name == "..") return -1;
    if (a.isDirectory() != b.isDirectory()) return a.isDirectory() ? 1 : -1;
    if (int c = compareNoCase(a.shown, b.shown)) return c;
    if (int c = compareBytes(a.shown, b.shown)) return c;
    // Two names on disk can look the same in code page 437; the disk name then decides, so
    // different entries never compare equal.
    return compareBytes(a.name, b.name);
}

std::string infoLine(const FileEntry& e) {
    static const char* const kMonths[13] = {"", "Jan", "Fev", "Mar", "Avr", "Mai", "Jun",
                                            "Jul", "Aou", "Sep", "Oct", "Nov", "Dec"};
    const FileTime& t = e.time;
    const char* month = t.month >= 1 && t.month <= 12 ? kMonths[t.month] : "";
    // Twelve-hour clock: 17:07 gives 5:07pm, 0:30 gives 12:30am and 12:00 gives 12:00pm.
    int hour = t.hour % 12;
    if (hour == 0) hour = 12;
    char letter = t.hour >= 12 ? 'p' : 'a';
    char buf[400];
    // The cut leaves room in the 400-byte buffer for the other columns after a long name.
    std::string name = e.shown.substr(0, 255);
    if (e.isDirectory()) {
        static const std::string kDirectory = "Répertoire"_cp;
        std::snprintf(buf, sizeof buf, " %-12s %-9s %3s %2d, %4d  %2d:%02d%cm", name.c_str(), kDirectory.c_str(), month,
                      t.day, t.year, hour, t.minute, letter);
    } else {
        std::snprintf(buf, sizeof buf, " %-12s %-9lld %3s %2d, %4d  %2d:%02d%cm", name.c_str(),
                      static_cast<long long>(e.size), month, t.day, t.year, hour, t.minute, letter);
    }
    return buf;
}

DirectoryListing readDirectory(const std::string& directory, const std::string& wildcard) {
    DirectoryListing out;
    try {
        if (DIR* d = ::opendir(directory.c_str())) {
            int fd = ::dirfd(d);
            while (dirent* de = ::readdir(d)) {
                if (de->d_name[0] == '.') continue;   // hidden, and "." and ".."
                std::string name = de->d_name;
                std::string shown = sys::shownName(name);
                // The kind given by readdir spares a stat call for ordinary files and directories.
                bool dir = de->d_type == DT_DIR;
                if (de->d_type != DT_REG && !dir) {
                    // A link or an entry of unknown kind: what it leads to decides.
                    struct stat st;
                    // Flag 0 follows links, so a link whose target is gone is skipped.
                    if (::fstatat(fd, de->d_name, &st, 0) != 0) continue;
                    dir = S_ISDIR(st.st_mode);
                    if (!dir && !S_ISREG(st.st_mode)) continue;   // no devices, pipes or sockets
                    // The wildcard filters files; directories stay listed whatever their name, so
                    // that they can be entered.
                    if (!dir && !sys::matchMask(shown, wildcard)) continue;
                    // The stat result is at hand, so this entry is complete and keeps detailed at
                    // true.
                    out.entries.push_back(entryOf(std::move(name), st, dir));
                    continue;
                }
                if (!dir && !sys::matchMask(shown, wildcard)) continue;
                FileEntry e;
                e.attr = dir ? faDirectory : faArchive;
                e.name = std::move(name);
                e.shown = std::move(shown);
                e.detailed = false;
                out.entries.push_back(std::move(e));
            }
            ::closedir(d);
        } else {
            // ".." is still added below, which leaves a way up from a directory that cannot be
            // listed.
            out.readable = false;
        }
        if (directory != "/") {
            struct stat st;
            if (::stat((directory + "..").c_str(), &st) == 0) {
                out.entries.push_back(entryOf("..", st, true));
            } else {
                // The way up is offered even when its stat fails, with default time and size.
                FileEntry up;
                up.attr = faDirectory;
                up.name = up.shown = "..";
                out.entries.push_back(up);
            }
        }
    } catch (const std::bad_alloc&) {
        out.tooMany = true;
    }
    // The list's search runs std::lower_bound with the same entryLess, so the two must use one
    // order.
    std::sort(out.entries.begin(), out.entries.end(), entryLess);
    return out;
}

bool hasWildcards(std::string_view s) { return s.find_first_of("?*") != std::string_view::npos; }

bool validFileName(std::string_view name) {
    // "?" and "*" are not refused here; the dialog tests for them beforehand with hasWildcards.
    return name.find_first_of(";,=+<>|\"[] ") == std::string_view::npos;
}

std::string existingDirectory(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return {};
    // The root already ends with "/", so it is returned before one is appended.
    if (p == "/") return p;
    auto real = sys::findExisting(p);
    if (!real) return {};
    struct stat st;
    if (::stat(real->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return *real + "/";
}

bool readableDirectory(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}

std::string buildFileName(const std::string& text, const std::string& directory, const std::string& wildcard) {
    std::string t = sys::slashes(text);
    // "sub/x" in "/home/a/" becomes "/home/a/sub/x"; empty text gives the directory itself.
    if (t.empty() || t[0] != '/') t = directory + t;
    std::string full = sys::expandPath(t);
    sys::PathParts parts = sys::splitPath(full);
    // An existing directory without an extension must not gain one, or it could no longer be
    // entered by name.
    if ((parts.name.empty() || parts.ext.empty()) && existingDirectory(full).empty()) {
        sys::PathParts wild = sys::splitPath(diskName(wildcard));
        if (parts.name.empty() && parts.ext.empty()) {
            // With no name at all the whole wildcard is used, which the dialog then takes as a
            // request to list.
            parts.name = wild.name;
            parts.ext = wild.ext;
        } else if (parts.name.empty()) {
            parts.name = wild.name;
        } else if (hasWildcards(parts.name)) {
            // "T*" with "*.Alg" becomes "T*.Alg" and remains a wildcard, so its extension is not
            // stripped.
            parts.ext = wild.ext;
        } else {
            // A real name takes the extension without its wildcard characters: "TRI" with "*.Alg"
            // gives "TRI.Alg", with "*.Al?" "TRI.Al", and with "*.*" plain "TRI".
            std::string ext;
            for (char c : wild.ext)
                if (c != '?' && c != '*') ext.push_back(c);
            // A lone dot would name another file on this system.
            parts.ext = ext == "." ? std::string() : ext;
        }
    }
    return parts.dir + parts.name + parts.ext;
}

std::string trimBlanks(std::string_view s) {
    size_t a = s.find_first_not_of(' ');
    // Text made of blanks alone gives an empty string.
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return std::string(s.substr(a, b - a + 1));
}

}  // namespace editor
