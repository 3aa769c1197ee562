// scrivel: the editor of the system.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/editorapp.h"
#include "console/terminal.h"
#include "engine/fileeditor.h"

namespace {
// A signal that ends the program (or a hang-up): the modified texts are kept as NAME.SAV.
void keepModifiedTexts(int) { editor::WriteEmergencyCopies(); }
}  // namespace

int main(int argc, char** argv) {
    try {
        auto terminal = console::openTerminal();
        terminal->enableMouse(true);
        terminal->enablePaste(true);
        console::setExitHook(keepModifiedTexts);
        std::vector<std::string> args(argv + 1, argv + argc);
        {
            editor::EditorApplication app(*terminal, args);
            app.run();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scrivel: %s\n", e.what());
        return 1;
    }
}
