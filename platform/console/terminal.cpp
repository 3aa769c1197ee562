// Placeholder until the ncursesw device lands.
#include "terminal.h"

#include <stdexcept>

namespace console {
std::unique_ptr<Backend> openTerminal() { throw std::runtime_error("terminal not available"); }
}  // namespace console
