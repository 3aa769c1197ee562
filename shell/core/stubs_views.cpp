// Commands whose subsystem has not landed yet: they do nothing. Each is removed from here when
// its real definition lands.
#include "commands.h"

namespace shell {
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
