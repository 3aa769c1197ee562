// Names and paths: names matched without regard to ASCII letter case, as the system requires, while
// the file system keeps its own spelling.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Equality of two names ignoring ASCII letter case.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The existing path that names the file: the path itself, else the one entry of its directory
// that matches its last component ignoring case. Nothing when there is none.
std::optional<std::string> findExisting(const std::string& path);
// The path to create a file under: an existing entry matching it ignoring case, else the path.
std::string pathForCreate(const std::string& path);

// A "\" typed by the user is taken as "/".
std::string slashes(std::string path);
// Absolute, normalised path ("." and ".." resolved), letter case kept.
std::string expandPath(const std::string& path);
// Splits a path into its directory (with a trailing "/"), name and extension (with its dot).
struct PathParts {
    std::string dir, name, ext;
};
PathParts splitPath(const std::string& path);

// Whether a name matches a mask of "*" and "?" ignoring case; a mask "*.*" matches every name.
bool matchMask(std::string_view name, std::string_view mask);

// Ordinary, non-hidden files of a directory whose names match the mask, in directory order.
std::vector<std::string> listFiles(const std::string& dir, std::string_view mask);

// Directory of the running program (from /proc/self/exe).
std::string programDirectory();

// Length of the UTF-8 sequence that starts with the byte, 0 when it cannot start one.
int utf8SequenceLength(uint8_t lead);
// Whether the bytes are valid UTF-8 holding at least one multi-byte sequence. A sequence cut by
// the end of the bytes counts as valid when cutAtEnd is set (a line cut to its length).
bool isMultibyteUtf8(std::string_view bytes, bool cutAtEnd = false);
// The form in which the programs show a name from the file system (code page 437): valid UTF-8
// with characters beyond ASCII through its code page 437 form ('?' for a character it lacks),
// any other bytes as they are.
std::string shownName(std::string_view name);
// The existing path that a name typed or chosen in code page 437 stands for: the path itself,
// else each component matched ignoring ASCII case, or through its shown form (so that
// "\x82l\x8Ave" typed in code page 437 finds the UTF-8 "élève"). Nothing when there is none.
std::optional<std::string> findShownPath(const std::string& path);

// Whether the path names a regular file (symbolic links followed).
bool isRegularFile(const std::string& path);
// dir + "/" + name; the name alone when dir is empty or ".".
std::string joinPath(const std::string& dir, const std::string& name);
// The directories of PATH in order; an empty entry is the current directory ".".
std::vector<std::string> pathDirectories();

}  // namespace sys
