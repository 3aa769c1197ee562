// The front end as one call: source bytes to a checked program with all its errors, and the
// listing "Fcompil.Vlm" made from them.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "q/ast.h"
#include "q/diag.h"
#include "q/lexer.h"

namespace q {

struct Compiled {
    std::string source;   // code page 437
    SourceMap map;        // where its bytes come from in the file
    LexResult lexed;
    Program program;
    Diagnostics diags;
};

// Lexes and parses; with semantic set, checks names and types too.
std::unique_ptr<Compiled> compile(std::string_view bytes, bool semantic = true);

// The listing: every line with its number right-aligned in 4 columns, the errors under their
// line, and the count of errors; CR LF line ends. A diagnostic at line 0 (the file itself) comes
// first.
std::string listing(std::string_view source, const Diagnostics& diags);

// "Aucune erreur", "1 erreur", "3 erreurs".
std::string errorCount(size_t n);

}  // namespace q
