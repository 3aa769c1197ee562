// The C back end: a checked Q program as a C11 source file.
#pragma once
#include <string>

#include "q/front.h"

namespace traduq {

// The checked program as C source: code page 437 text with LF line ends (the caller converts to
// the algorithm file's encoding and line ends). Precondition: no errors.
std::string toC(const q::Compiled& c);

}  // namespace traduq
