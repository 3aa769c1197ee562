// File names as the shell and the programs give them: "\" counts as "/", and a name that does
// not exist as written is matched against its directory ignoring ASCII letter case.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace q {

std::string slashes(std::string name);
// The existing file the name designates, if any.
std::optional<std::string> findFile(const std::string& name);
// The path to create a file under: an existing entry that matches ignoring case, else the name.
std::string pathForCreate(const std::string& name);
// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> readWhole(const std::string& path);
// Writes a whole file (created or emptied); false on failure.
bool writeWhole(const std::string& path, std::string_view bytes);
// "PROG.ALG" -> "PROG.BAK" (the extension replaced, or added).
std::string backupName(const std::string& path);

}  // namespace q
