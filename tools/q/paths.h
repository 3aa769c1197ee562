// File names as the shell and the programs give them: "\" counts as "/", and a name that does
// not exist as written is matched against its directory ignoring ASCII letter case.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q {

std::string slashes(std::string name);
// The existing file the name designates, if any.
std::optional<std::string> findFile(const std::string& name);
// The path to create a file under: an existing entry that matches ignoring case, else the name.
std::string pathForCreate(const std::string& name);
// The shell's windows keep the first 120 characters of a line.
inline constexpr size_t kWindowWidth = 120;
// CR LF text with every line longer than width split into lines of at most width characters;
// the continuations begin with indent (shorter than width).
std::string fitLines(std::string_view text, size_t width = kWindowWidth, std::string_view indent = {});
// The arguments after the program name. The shell splits its command line at blanks, so a file
// name with blanks arrives in pieces: the last `options` arguments are the options, and when
// there are more arguments than the name and its options, those before them make the name
// again, joined by single blanks.
std::vector<std::string> joinNameArguments(int argc, char** argv, size_t options);
// "PROG.ALG" -> "PROG.BAK" (the extension replaced, or added).
std::string backupName(const std::string& path);

}  // namespace q
