// The main program of the shell: start-up, the key loop and the exit.
#pragma once

namespace shell {

void StartUp();
void KeyLoop();
// Deletes "Algorithme.Vlm", plays the closing animation and clears the screen.
void ExitShell();
// The whole program on the device bound by ResetShell; returns the exit status.
int RunShell();

// Alt+F3 and F3.
void ClosePresentation();
void ReopenPresentation();
void QuitConfirmation();

}  // namespace shell
