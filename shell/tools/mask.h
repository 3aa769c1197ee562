// The mask prompt of the file list.
#pragma once
#include <string>

namespace shell {

// Asks for a file mask on the work area; failed stays set when the prompt was left with Esc.
void AskMask(std::string& mask, bool& failed);

}  // namespace shell
