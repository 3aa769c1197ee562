#include "traduq/to_pascal.h"

#include "console/cp437.h"

namespace traduq {

std::string toPascal(const q::Compiled&) { return "(* traduction Pascal : à venir *)\n"_cp; }

}  // namespace traduq
