// Checker of Q: resolves every name, computes the type of every expression, gives each variable
// its storage slot and reports undeclared names, type mismatches and wrong argument counts.
#pragma once
#include "q/ast.h"
#include "q/diag.h"

namespace q {

void check(Program& program, Diagnostics& diags);

// Name of a type for messages ("ENTIER", "tableau", the declared name).
std::string typeName(const Type* t);
// Whether a value of type `from` can be stored in a place of type `to`.
bool assignable(const Type* to, const Type* from);
bool sameType(const Type* a, const Type* b);
// Whether a value of the type holds a FICHIER (itself, or in an element or a field).
bool containsFile(const Type* t);

}  // namespace q
