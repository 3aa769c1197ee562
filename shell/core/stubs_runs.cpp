// Commands whose subsystem has not landed yet: they do nothing. Each is removed from here when
// its real definition lands.
#include "commands.h"

namespace shell {
void EditCommand(bool) {}
void IndentCommand(bool) {}
void SimulateCommand(bool) {}
void ExecuteCommand(bool) {}
void TraceCommand(bool) {}
void OptionMenu() {}
}  // namespace shell
