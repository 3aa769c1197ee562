// File names as the shell and the programs give them: "\" counts as "/", and a name that does
// not exist as written is matched against its directory ignoring ASCII letter case.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/replace.h"

namespace q {

std::string slashes(std::string name);
// The existing file the name designates, if any.
std::optional<std::string> findFile(const std::string& name);
// The path to create a file under: an existing entry that matches ignoring case, else the name.
std::string pathForCreate(const std::string& name);
// The same for a file that an algorithm names (a code page 437 string): the existing file that
// the name spells (a UTF-8 name on disk, matched through its shown form), else, to create, the
// name in UTF-8, as Linux names are.
std::optional<std::string> findDataFile(const std::string& cp437Name);
std::string pathForCreateData(const std::string& cp437Name);
// The shell's windows keep the first 120 characters of a line.
inline constexpr size_t kWindowWidth = 120;
// CR LF text with every line longer than width split into lines of at most width characters, at
// a blank (the blank dropped), or inside a word only when it alone is longer than a line; the
// continuations begin with indent (shorter than width).
std::string fitLines(std::string_view text, size_t width = kWindowWidth, std::string_view indent = {});
// The arguments after the program name. The shell splits its command line at blanks, so a file
// name with blanks arrives in pieces: the last `options` arguments are the options, and when
// there are more arguments than the name and its options, those before them make the name
// again, joined by single blanks.
std::vector<std::string> joinNameArguments(int argc, char** argv, size_t options);
// The same on the arguments themselves (the program name not among them).
std::vector<std::string> joinNameArguments(std::vector<std::string> args, size_t options);
// "PROG.ALG" -> "PROG.BAK" (the extension replaced, or added).
std::string backupName(const std::string& path);

}  // namespace q

namespace q {

using sys::replaceFile;
using sys::ReplacingFile;

// The French reason of a failed file operation on path: "fichier introuvable", "répertoire
// introuvable", "accès refusé", "c'est un répertoire", "disque plein", or a general one (code
// page 437).
std::string fileErrorReason(int err, const std::string& path);

// Whether two names designate the same file (both existing).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace q

namespace q {
// Why findFile found no file to read under the name: "fichier introuvable", "répertoire
// introuvable" or "c'est un répertoire" (code page 437).
std::string missingFileReason(const std::string& name);
}  // namespace q

namespace q {
// A file name as a message shows it: one longer than 48 characters loses its middle to "...", so
// that the message stays on one line of a window.
std::string shortName(const std::string& name);
}  // namespace q

namespace q {
// A file name as the programs' texts (code page 437) show it: a name that is valid UTF-8, the
// form of Linux names, through its code page 437 form ("?" for a character it lacks); any other
// name as its bytes.
std::string nameText(const std::string& name);
}  // namespace q
