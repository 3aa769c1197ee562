// The file dialog's entries and names: reading a directory, the order of the list, the line of
// the information pane, names shown in code page 437 and their form on disk, name building and
// the checks of directories and file names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

enum : uint8_t { faDirectory = 0x10, faArchive = 0x20 };

// Date and time of an entry, local time (month 1 to 12; 0 shows no month name).
struct FileTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0;
};

// One entry of the list: a file, a sub-directory or "..".
struct FileEntry {
    uint8_t attr = 0;
    FileTime time;
    int64_t size = 0;
    std::string name;    // as on disk
    std::string shown;   // as shown: code page 437
    bool detailed = true;   // time and size known (a listing reads them when shown)
    bool isDirectory() const { return attr & faDirectory; }
};

// Reads the time and size of an entry of a directory (disk form, ending with "/") if the
// listing left them out.
void completeEntry(const std::string& directory, FileEntry& e);

// A name typed in code page 437 as spelled on disk: letters beyond ASCII in UTF-8.
std::string diskName(std::string_view shown);

// The list's order: files by name, then directories by name, then ".."; names ignoring case,
// then by bytes. Negative, zero or positive.
int compareEntries(const FileEntry& a, const FileEntry& b);
inline bool entryLess(const FileEntry& a, const FileEntry& b) { return compareEntries(a, b) < 0; }

// Row 1 of the information pane, e.g. " TRI.ALG      1234      Dec 24, 2026   5:07pm".
std::string infoLine(const FileEntry& e);

// The entries of a directory (disk form, ending with "/") for a wildcard (code page 437):
// the matching ordinary files, the sub-directories, and ".." unless it is the root; sorted.
// Hidden names (a leading ".") are left out. The entries' times and sizes are read later, by
// completeEntry, for the entry that is shown. readable is false when the directory cannot be
// listed; tooMany is true when memory ran out (the entries read so far are kept).
struct DirectoryListing {
    std::vector<FileEntry> entries;
    bool readable = true;
    bool tooMany = false;
};
DirectoryListing readDirectory(const std::string& directory, const std::string& wildcard);

bool hasWildcards(std::string_view s);
// Whether a file's own name avoids the characters that names may not hold.
bool validFileName(std::string_view name);
// The directory as it is on disk (letter case matched), with a trailing "/"; empty when it is
// not a directory.
std::string existingDirectory(const std::string& path);
// Whether the directory exists and can be listed.
bool readableDirectory(const std::string& dir);

// The full name (disk form) that typed text (disk form, trimmed) gives in a directory (ending
// with "/") with a wildcard (code page 437): relative text goes under the directory; a missing
// name or extension comes from the wildcard unless the path is an existing directory.
std::string buildFileName(const std::string& text, const std::string& directory, const std::string& wildcard);

// Leading and trailing blanks removed.
std::string trimBlanks(std::string_view s);

}  // namespace editor
