// Starting a child program: the shell's limits and error numbers around the platform's lookup
// and fork/exec, the terminal handed over while the child runs.
#include "tools/run_program.h"

#include <cerrno>

#include "console/terminal.h"
#include "core/state.h"
#include "core/text_forms.h"
#include "system/files.h"
#include "system/process.h"
#include "ui/ui.h"

namespace shell {

namespace {
constexpr size_t kMaxProgramName = 79;
constexpr size_t kMaxCommandTail = 126;
// Shown as "Erreur d'exécution": not in the error table.
constexpr int kOtherStartError = 99;
}  // namespace

std::optional<std::string> FindProgram(const std::string& program) {
    return sys::findProgram(std::string_view(program).substr(0, kMaxProgramName));
}

std::vector<std::string> SplitArguments(const std::string& arguments) {
    return sys::splitArguments(arguments, kMaxCommandTail);
}

int StartErrorNumber(int err) {
    switch (err) {
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EACCES: case EPERM: return 5;
        case ENOMEM: return 8;
        case ENOEXEC: return 11;
        default: return kOtherStartError;
    }
}

// The terminal comes back without a frame: the command reloads its windows first and the next
// read of a key draws them in one frame (the screen of before the command is never shown again).
int StartAndWait(const std::string& program, const std::string& arguments) {
    auto path = FindProgram(program);
    if (!path) return 2;
    sys::TerminalHandOver terminal{[] { con().suspend(); }, [](int pid) { console::setTerminalChild(pid); },
                                   [] { device().resume(); }};
    int err = sys::runAndWait(*path, SplitArguments(arguments), terminal);
    return err == 0 ? 0 : StartErrorNumber(err);
}

bool RunProgram(const std::string& program, const std::string& arguments) {
    int result = StartAndWait(program, arguments);
    if (result == 0) return true;
    // The table's entries 10 and 11 belong to the search; a bad format gets the general text.
    ShowError(result == kErrorSearchFailed || result == kErrorSearchFirst ? kOtherStartError : result);
    return false;
}

std::optional<std::string> FindFileName(const std::string& name) {
    std::string path = sys::slashes(name);
    if (path.empty()) return std::nullopt;
    if (auto found = sys::findShownPath(path)) return found;
    if (path.front() == '/') return std::nullopt;
    for (const std::string& dir : sys::pathDirectories())
        if (auto found = sys::findShownPath(sys::joinPath(dir, path))) return found;
    return std::nullopt;
}

}  // namespace shell
