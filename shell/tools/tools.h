// The exchange files and the file list.
#pragma once
#include <string>

#include "core/state.h"

namespace shell {

// Writes the four placeholder exchange files.
void WritePlaceholders();
// Builds "Fichiers.Vlm" from a mask; `nothing` is set when no file matched, `dir` receives the
// directory of the names (with a trailing "/"). When nothing matched, the file is created empty,
// unless keepOnNoMatch: then it keeps the list that window 5 shows and refills from.
void BuildFileList(const std::string& mask, bool& nothing, std::string& dir, bool keepOnNoMatch = false);

}  // namespace shell
