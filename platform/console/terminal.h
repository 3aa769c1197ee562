// The terminal console device, on ncursesw.
#pragma once
#include <memory>

#include "backend.h"

namespace console {

// Sets up the terminal (raw mode, colours, Meta-sends-Escape) and returns the device; the
// terminal is restored when it is destroyed, and on SIGTERM, SIGHUP and fatal exits.
std::unique_ptr<Backend> openTerminal();

}  // namespace console
