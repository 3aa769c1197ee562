// Searching the file of a window for a text, from its first line (Alt+R) and on (Ctrl+L).
#pragma once
#include <cstdint>
#include <string>

namespace shell {

// Asks for the text to search; cancelled stays set when the prompt was left with Esc.
void AskSearchText(std::string& text, bool& cancelled);
// Reads the search file on from its position (from its first line when first is set, after
// opening it from the active window's file) up to a line that holds text; line counts the lines
// read. An empty text never matches.
void SearchNext(bool first, const std::string& text, int32_t& line, bool& found);

}  // namespace shell
