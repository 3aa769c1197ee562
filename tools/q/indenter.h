// The indenter: when the algorithm parses, every line gets the indentation of its block level
// (width spaces per level) and the keywords the chosen case; line breaks, identifiers, strings
// and comments stay as written. Lines that continue a comment are left exactly as they are.
#pragma once
#include <string>
#include <string_view>

#include "q/diag.h"

namespace q {

struct IndentResult {
    bool ok = false;      // the algorithm parsed and text holds the indented form
    std::string text;     // the file's own encoding and line ends
    std::string source;   // the source as read (code page 437), for the listing
    Diagnostics diags;
};

IndentResult indent(std::string_view bytes, int width, bool upperKeywords);

}  // namespace q
