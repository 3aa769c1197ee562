// Parser of Q: builds the syntax tree, reports every syntax error with its position and carries
// on after each one. Identifiers that serve as words of the language ("A", "PAS") are marked in
// the token list, for the indenter.
#pragma once
#include <vector>

#include "q/ast.h"
#include "q/diag.h"
#include "q/lexer.h"

namespace q {

Program parse(std::vector<Token>& tokens, Diagnostics& diags);

}  // namespace q
