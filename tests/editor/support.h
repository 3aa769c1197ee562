// Helpers of the editor's screen tests: the editor on the headless device with a fixed clock,
// stand-in edit windows, scripted steps and golden screens.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/clock.h"
#include "console/cp437.h"
#include "views/desktop.h"
#include "app/editorapp.h"
#include "console/headless.h"
#include "system/names.h"

namespace et {

// Cells x to x + n - 1 of screen row y as UTF-8 (n < 0: to the end of the row).
inline std::string cells(const console::HeadlessBackend& dev, int y, int x, int n = -1) {
    std::string b = dev.screen().rowBytes(y);
    return cp437::toUtf8(n < 0 ? b.substr(static_cast<size_t>(x)) : b.substr(static_cast<size_t>(x), static_cast<size_t>(n)));
}

// A plain tileable window titled by its file name; closing the clipboard window hides it, as
// the real edit window does.
class StandInEditWindow : public views::Window {
public:
    StandInEditWindow(const views::Rect& r, const std::string& name)
        : Window(r, name.empty() ? "Sans nom" : name, views::wnNoNumber) {
        options |= views::ofTileable;
    }
    void close() override {
        auto* app = dynamic_cast<editor::EditorApplication*>(views::theApp());
        if (app && this == app->ClipboardWindow) hide();
        else Window::close();
    }
};

// Makes the stand-in windows, through the application's explicit interface.
struct StandInMaker : editor::EditWindowMaker {
    views::Window* makeEditWindow(const views::Rect& r, const std::string& name) override {
        return new StandInEditWindow(r, name);
    }
};

struct Editor {
    console::HeadlessBackend dev{80, 25};
    StandInMaker standIns;
    std::unique_ptr<editor::EditorApplication> app;

    // withWindows: edit windows are stand-ins (plain tileable windows titled by the file name);
    // otherwise they are the real edit windows.
    explicit Editor(bool withWindows = false, std::vector<std::string> args = {}) {
        editor::ClockView::now = [] {
            std::tm t{};
            t.tm_hour = 9; t.tm_min = 5; t.tm_sec = 3;
            return t;
        };
        // Only a help file that the test writes in the current directory counts, not the
        // one the build delivers next to the programs.
        editor::HelpFileLocator = [] { return sys::findExisting("Manuel22.HLP").value_or(std::string()); };
        views::Application::doubleClickDelay = 8;
        views::Application::swapMouseButtons = false;
        app = std::make_unique<editor::EditorApplication>(dev, args, withWindows ? &standIns : nullptr);
    }
    ~Editor() {
        app.reset();
        editor::HelpFileLocator = nullptr;
    }

    // Runs the scripts one after the other in one run; after each one is used up and the screen
    // redrawn, calls check with its index. Returns the command that ended the run (0: none).
    uint16_t steps(const std::vector<std::string>& scripts, const std::function<void(size_t)>& check) {
        size_t i = 0;
        dev.setIdleWhenEmpty(true);
        dev.type(scripts.at(0));
        app->setIdleHook([&] {
            if (!dev.inputEmpty()) return true;
            check(i);
            if (++i >= scripts.size()) return false;
            dev.type(scripts[i]);
            return true;
        });
        uint16_t r = app->runScript();
        app->setIdleHook(nullptr);
        dev.setIdleWhenEmpty(false);
        return r;
    }
    // Runs one script and returns the screen once it is used up.
    std::string screenAfter(const std::string& keys) {
        std::string s;
        steps({keys}, [&](size_t) { s = dev.screenText(); });
        return s;
    }
    std::string row(int y) const { return dev.rowText(y); }
    std::string cells(int y, int x, int n = -1) const { return et::cells(dev, y, x, n); }
};

// Compares a whole screen with a golden file next to the tests (UPDATE_GOLDEN=1 rewrites it).
inline void expectScreen(const std::string& screen, const std::string& name) {
    std::string path = std::string(TEST_SOURCE_DIR) + "/golden/" + name;
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << screen;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(screen, ss.str()) << "screen differs from " << name;
}

}  // namespace et
