// The two help screens of F1 (S forward, P back, Esc leaves).
#pragma once

namespace shell {

// Shows the help screens until Esc; the caller redraws the work area and its status line.
void ShowHelp();

}  // namespace shell
