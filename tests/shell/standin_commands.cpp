// Stand-ins for the commands that the rest of the shell defines, so that the core's tests link
// the core alone. Each does nothing; the tests of the commands link the real ones.
#include "core/commands.h"

namespace shell {
void EditCommand(bool) {}
void IndentCommand(bool) {}
void SimulateCommand(bool) {}
void ExecuteCommand(bool) {}
void TraceCommand(bool) {}
void TranslateCommand(bool) {}
void OptionMenu() {}
void OptionsDialog() {}
void MaskCommand() {}
void PrintCommand(bool) {}
void SearchCommand() {}
void SearchNext() {}
void HelpScreens() {}
void UsageViewer() {}
void ZoomWindow() {}
void MoveResizeMode() {}
void ColourMode() {}
}  // namespace shell
