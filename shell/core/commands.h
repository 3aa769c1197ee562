// The commands of the main key table that live in their own subsystems. Each runs to its end and
// returns to the key loop, which redraws what its table says.
#pragma once

namespace shell {

// Tool runs (shell/tools), from an Alt key (fromMenu false) or a letter of the F10 menu.
void EditCommand(bool fromMenu);
void IndentCommand(bool fromMenu);
void SimulateCommand(bool fromMenu);
void ExecuteCommand(bool fromMenu);
void TraceCommand(bool fromMenu);
// Alt+P and Alt+C: the algorithm translated into Pascal or C, shown in window 1.
void TranslateCommand(bool pascal);
// The F10 option menu (shell/ui).
void OptionMenu();

// Options, mask, printing, search, help, usage viewer, window geometry and colours.
void OptionsDialog();
void MaskCommand();
void PrintCommand(bool fromMenu);
void SearchCommand();
void SearchNext();
void HelpScreens();
void UsageViewer();
void ZoomWindow();
void MoveResizeMode();
void ColourMode();

}  // namespace shell
