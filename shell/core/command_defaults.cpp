// Default definitions of the commands that live in their own subsystems: weak, so that the real
// definitions replace them wherever they are linked in. The core's tests run without them.
#include "core/commands.h"

#define SHELL_DEFAULT __attribute__((weak))

namespace shell {
SHELL_DEFAULT void EditCommand(bool) {}
SHELL_DEFAULT void IndentCommand(bool) {}
SHELL_DEFAULT void SimulateCommand(bool) {}
SHELL_DEFAULT void ExecuteCommand(bool) {}
SHELL_DEFAULT void TraceCommand(bool) {}
SHELL_DEFAULT void OptionMenu() {}
SHELL_DEFAULT void OptionsDialog() {}
SHELL_DEFAULT void MaskCommand() {}
SHELL_DEFAULT void PrintCommand(bool) {}
SHELL_DEFAULT void SearchCommand() {}
SHELL_DEFAULT void SearchNext() {}
SHELL_DEFAULT void HelpScreens() {}
SHELL_DEFAULT void UsageViewer() {}
SHELL_DEFAULT void ZoomWindow() {}
SHELL_DEFAULT void MoveResizeMode() {}
SHELL_DEFAULT void ColourMode() {}
}  // namespace shell
