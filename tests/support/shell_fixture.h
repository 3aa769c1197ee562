// Test support: runs the shell on the headless device in a temporary working directory.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/cp437.h"
#include "console/headless.h"
#include "core/main_program.h"
#include "core/state.h"

namespace shelltest {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               ("velmorant_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        shell::ResetShell(dev);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    // Writes a file of the working directory (bytes as given).
    void writeFile(const std::string& name, const std::string& bytes) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool exists(const std::string& name) { return fs::exists(dir_ / name); }

    // A file of `count` lines "ligne 1" ... ended by CR LF.
    static std::string numberedLines(int count, const std::string& prefix = "ligne ") {
        std::string s;
        for (int i = 1; i <= count; ++i) s += prefix + std::to_string(i) + "\r\n";
        return s;
    }

    // Runs the whole shell: a key for the title screen, then the script. Returns true when the
    // shell ended by itself, false when the script ran out first (the screen is then the one the
    // script left).
    bool runShell(const std::string& script) {
        dev.type(" " + script);
        status_ = shell::RunShell();
        return !scriptEnded();
    }
    // After a run: true when it ended with its script; the console is again as the script left it.
    static bool scriptEnded() {
        bool ended = shell::con().inputEnded();
        shell::con().resumeInput();
        return ended;
    }
    // Runs keys in the key loop of a shell already started.
    bool keys(const std::string& script) {
        dev.type(script);
        shell::KeyLoop();
        if (scriptEnded()) return false;
        shell::ExitShell();
        return true;
    }

    // What the device shows (everything drawn so far sent first).
    std::string row(int y) { shell::con().flush(); return dev.rowText(y - 1); }   // screen rows from 1
    // The glyphs of `count` cells from column x of row y (both from 1), as UTF-8.
    std::string cells(int x, int y, int count) {
        shell::con().flush();
        return cp437::toUtf8(dev.screen().rowBytes(y - 1).substr(static_cast<size_t>(x - 1), static_cast<size_t>(count)));
    }
    uint8_t attrAt(int x, int y) { shell::con().flush(); return static_cast<uint8_t>(dev.rowAttrs(y - 1)[static_cast<size_t>(x - 1)]); }
    std::string screen() { shell::con().flush(); return dev.screenText(); }
    std::string golden(const std::string& name) {
        std::ifstream in(std::string(TEST_SOURCE_DIR) + "/golden/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static int& counter() {
        static int c = 0;
        return c;
    }

    console::HeadlessBackend dev;
    fs::path dir_, old_;
    int status_ = -1;
};

}  // namespace shelltest
