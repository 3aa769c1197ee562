// The main program of the shell: start-up, the key loop and the exit.
#pragma once

namespace shell {

void StartUp();
// The main screen's keys, until the quit is confirmed or the input ends.
void KeyLoop();
// Deletes "Algorithme.Vlm", plays the closing animation and clears the screen.
void ExitShell();
// The whole program on the device bound by ResetShell; returns the exit status. When the input
// ends (a headless script spent) it returns without the exit.
int RunShell();

// Alt+F3 and F3.
void ClosePresentation();
void ReopenPresentation();
void QuitConfirmation();

}  // namespace shell
