// The file-name prompt of the tool commands, with the last name (Up, Down) and the selection from
// the file list of window 5 (F3).
#pragma once
#include <string>

namespace shell {

// kind 'A' (indentation), 'S' (simulation) or 'X' (execution). On Enter the name is accepted,
// ".ALG" added when it holds no dot, and looked up; `failed` is set when the prompt was left
// with Esc or the name is found nowhere (error 4).
void AskFileName(char kind, std::string& name, bool& failed);

}  // namespace shell
