// The Pascal back end: a checked Q program as a Pascal source file.
#pragma once
#include <string>

#include "q/front.h"

namespace traduq {

// The checked program as Pascal source: code page 437 text with LF line ends (the caller
// converts to the algorithm file's encoding and line ends). Precondition: no errors.
std::string toPascal(const q::Compiled& c);

}  // namespace traduq
