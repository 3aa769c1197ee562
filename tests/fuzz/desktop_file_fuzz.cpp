// The desktop file's reader on any bytes after the signature: load them into an editor with
// real edit windows, store the desktop, load that into a second editor (it must load cleanly),
// draw and work both with a few keys. No crash, no read outside a buffer. The entry point is
// libFuzzer's; tests/editor runs it on damaged forms of a real desktop.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/desktop.h"
#include "app/editorapp.h"
#include "console/headless.h"
#include "dialogs/clock.h"
#include "dialogs/colors.h"
#include "engine/editwindow.h"
#include "engine/texteditor.h"
#include "views/history.h"

namespace {

// The editor with its real edit windows on the headless device, with no help file.
struct Editor {
    console::HeadlessBackend dev{80, 25};
    std::unique_ptr<editor::EditorApplication> app;
    Editor() {
        editor::ClockView::now = [] { return std::tm{}; };
        editor::HelpFileLocator = [] { return std::string(); };
        app = std::make_unique<editor::EditorApplication>(dev, std::vector<std::string>{}, nullptr);
    }
    ~Editor() {
        app.reset();
        editor::HelpFileLocator = nullptr;
    }
    // Types the scripts one after the other in one run of the application.
    void steps(const std::vector<std::string>& scripts) {
        size_t i = 0;
        dev.setIdleWhenEmpty(true);
        dev.type(scripts.at(0));
        app->setIdleHook([&] {
            if (!dev.inputEmpty()) return true;
            if (++i >= scripts.size()) return false;
            dev.type(scripts[i]);
            return true;
        });
        app->runScript();
        app->setIdleHook(nullptr);
        dev.setIdleWhenEmpty(false);
    }
};

const char* const kScripts[] = {
    "<Down><Right>abc<Tab><F6><PgDn><Ctrl+K>b<End><Up><Enter>",
    "<F6><Down><Ctrl+Y><Ctrl+K>k<Ctrl+K>c<Alt+F3>",
    "<Alt+W>t<F5><Ctrl+F5><Right><Right><Enter><Alt+W>c",
    "<Alt+E>c<Esc><Alt+O>c<Tab><Down><Enter>",
};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "desktop file: %s\n", what);
        std::abort();
    }
}

// Every report of the editor is answered at once, so that no box waits for a key.
void quietDialogs() {
    editor::EditorDialog = [](int16_t, void*) -> uint16_t { return views::cmCancel; };
}

void work(Editor& e, uint8_t pick) {
    e.steps({kScripts[pick % std::size(kScripts)], kScripts[(pick / 4) % std::size(kScripts)]});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    editor::ColorSelection.reset();
    views::history::clear();
    const std::string bytes = editor::DesktopSignature + std::string(reinterpret_cast<const char*>(data), size);
    std::string stored;
    {
        Editor e;
        quietDialogs();
        check(editor::LoadDesktopBytes(*e.app, bytes) != editor::DesktopRead::invalid, "signature refused");
        stored = editor::DesktopFileBytes(*e.app);
        work(e, size ? data[size - 1] : 0);
    }
    {
        Editor f;
        quietDialogs();
        check(editor::LoadDesktopBytes(*f.app, stored) == editor::DesktopRead::ok, "a stored desktop does not load");
        work(f, size ? data[0] : 0);
    }
    editor::ColorSelection.reset();
    views::history::clear();
    return 0;
}
