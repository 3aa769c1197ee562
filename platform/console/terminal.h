// The terminal console device: terminfo and the terminal's modes through ncursesw, its own output.
#pragma once
#include <memory>

#include "console/backend.h"

namespace console {

// Sets up the terminal (raw mode, colours, Meta-sends-Escape) and returns the device; the
// terminal is restored when it is destroyed, and on exit(), std::terminate, SIGTERM, SIGHUP,
// SIGINT, SIGQUIT (then the program ends with status 128 + the signal) and fatal signals.
// Throws std::runtime_error when there is no terminal to open.
std::unique_ptr<Backend> openTerminal();

// Puts the terminal back as it was before openTerminal (modes, screen, cursor), for fatal-error
// paths. Safe in a signal handler; does nothing when the terminal is not held.
void restoreTerminal();

// The child program that holds the terminal while it runs (0: none). SIGTERM and SIGHUP end it
// before the program ends, so that no child is left reading the terminal.
void setTerminalChild(int pid);

// Called with the signal when SIGTERM, SIGHUP, SIGINT or SIGQUIT ends the program, or with SIGHUP
// when the terminal hangs up: after the terminal is restored, just before the program ends. It
// runs in a signal handler: only async-signal-safe calls.
void setExitHook(void (*hook)(int signal));

}  // namespace console
