#include "traduq/to_c.h"

#include "console/cp437.h"

namespace traduq {

std::string toC(const q::Compiled&) { return "/* traduction C : à venir */\n"_cp; }

}  // namespace traduq
