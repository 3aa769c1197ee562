// The shell started on a headless device in a temporary directory, for the tests of the
// options, mask, printing, search, help and window-geometry commands. A script may hold checks
// between its keys: they run when the keys before them have been read, while the command that
// reads the next key is still waiting for it.
#pragma once
#include <cstdlib>
#include <deque>
#include <functional>
#include <variant>

#include "core/commands.h"
#include "tests/support/shell_fixture.h"
#include "windows/windows.h"

namespace viewstest {

namespace fs = std::filesystem;

using Step = std::variant<std::string, std::function<void()>>;

class StepDevice : public console::HeadlessBackend {
public:
    std::optional<console::InputEvent> poll(int timeoutMs) override {
        while (inputEmpty() && !steps.empty()) {
            Step s = std::move(steps.front());
            steps.pop_front();
            if (auto* k = std::get_if<std::string>(&s)) type(*k);
            else std::get<std::function<void()>>(s)();
        }
        return HeadlessBackend::poll(timeoutMs);
    }
    std::deque<Step> steps;
};

class Views : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        hadPrinter_ = std::getenv("VELMORANT_PRINTER") != nullptr;
        if (hadPrinter_) savedPrinter_ = std::getenv("VELMORANT_PRINTER");
        reset();
    }
    void TearDown() override {
        if (hadPrinter_) setenv("VELMORANT_PRINTER", savedPrinter_.c_str(), 1);
        else unsetenv("VELMORANT_PRINTER");
        ShellTest::TearDown();
    }

    void reset() { shell::ResetShell(sdev); }

    // Start-up up to the key loop (one key for the title screen).
    void start() {
        sdev.type(" ");
        shell::StartUp();
        shell::con().flush();
    }

    // Runs the key loop on key scripts and checks, in order, until the script runs out.
    template <class... S>
    void keys(S&&... steps) {
        (sdev.steps.push_back(Step(std::forward<S>(steps))), ...);
        shell::KeyLoop();
        scriptEnded();
        sdev.steps.clear();
        shell::con().flush();
    }
    // Runs a command on a script the same way.
    template <class... S>
    void run(const std::function<void()>& command, S&&... steps) {
        (sdev.steps.push_back(Step(std::forward<S>(steps))), ...);
        command();
        scriptEnded();
        sdev.steps.clear();
        shell::con().flush();
    }

    std::string row(int y) { return sdev.rowText(y - 1); }
    std::string cells(int x, int y, int count) {
        return cp437::toUtf8(sdev.screen().rowBytes(y - 1).substr(static_cast<size_t>(x - 1), static_cast<size_t>(count)));
    }
    uint8_t attrAt(int x, int y) { return static_cast<uint8_t>(sdev.rowAttrs(y - 1)[static_cast<size_t>(x - 1)]); }
    std::string screen() { return sdev.screenText(); }
    std::string statusLine() { return row(25); }
    bool statusStartsWith(const std::string& text) { return statusLine().rfind(text, 0) == 0; }
    int cursorX() { return sdev.cursor().x + 1; }
    int cursorY() { return sdev.cursor().y + 1; }

    // The work area (screen rows 2 to 24), characters and attributes.
    std::string workArea() {
        std::string s;
        for (int y = 1; y <= 23; ++y) s += sdev.screen().rowBytes(y) + sdev.screen().rowAttrs(y);
        return s;
    }
    // The work area as a full redraw shows it.
    std::string redrawnWorkArea() {
        shell::RedrawWorkArea();
        shell::con().flush();
        return workArea();
    }

    // Compares the screen text with a golden file next to the tests; a missing golden file is
    // written from the screen (to be read and kept) and the comparison fails.
    bool matchesGolden(const std::string& name) {
        std::string path = std::string(TEST_SOURCE_DIR) + "/golden/" + name;
        std::string expected = golden(name);
        if (expected.empty()) {
            fs::create_directories(std::string(TEST_SOURCE_DIR) + "/golden");
            std::ofstream(path, std::ios::binary) << screen();
            ADD_FAILURE() << "golden file written: " << path;
            return false;
        }
        EXPECT_EQ(screen(), expected) << name;
        return screen() == expected;
    }

    StepDevice sdev;
    std::string savedPrinter_;
    bool hadPrinter_ = false;
};

}  // namespace viewstest
