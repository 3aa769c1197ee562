// velmorant: the teaching environment of the algorithmic language Q.
#include <cstdio>
#include <exception>

#include "core/main_program.h"
#include "core/state.h"
#include "console/terminal.h"

int main() {
    std::unique_ptr<console::Backend> terminal;
    try {
        terminal = console::openTerminal();
        shell::ResetShell(*terminal);
        int status = shell::RunShell();
        terminal.reset();
        return status;
    } catch (const shell::RunTimeError& e) {
        terminal.reset();
        std::fprintf(stderr, "%s\n", e.message().c_str());
        return 1;
    } catch (const std::exception& e) {
        terminal.reset();
        std::fprintf(stderr, "velmorant: %s\n", e.what());
        return 1;
    }
}
