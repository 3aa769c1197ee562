// Printing a window's file or the current file on the printer.
#pragma once
#include <string>

namespace shell {

// Asks for a window number 1..6 and takes that window's file as name; failed stays set on Esc.
void AskWindowNumber(std::string& name, bool& failed);
// Prints the file line by line (at most 255 characters a line, each ended by CR LF); a printer
// that is not ready ends the job with error 7, the lines before it printed.
void PrintFile(const std::string& name);

}  // namespace shell
