// Helpers of the file dialog's tests: a temporary directory made current for the test, files
// with fixed times, and a file dialog run on the headless editor with scripted steps.
#pragma once
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/filedialog.h"
#include "tests/editor/support.h"
#include "views/program.h"

namespace fdt {

// 24 December 2026, 17:07 UTC: the time the test files get (the tests run with TZ=UTC).
inline constexpr std::time_t kFileTime = 1798132020;

// A fresh directory /tmp/fdXXXXXX, current for the test's life.
class TempDir {
public:
    TempDir() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        char tmpl[] = "/tmp/fdXXXXXX";
        path_ = ::mkdtemp(tmpl);
        ::chmod(path_.c_str(), 0755);
        char cwd[4096];
        old_ = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        if (::chdir(path_.c_str()) != 0) ADD_FAILURE() << "chdir " << path_;
    }
    ~TempDir() {
        if (::chdir(old_.c_str()) != 0) ADD_FAILURE() << "chdir back";
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        for (auto& d : unreadable_) std::filesystem::permissions(d, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing "/".
    std::string dir() const { return path_ + "/"; }
    const std::string& path() const { return path_; }

    void file(const std::string& name, const std::string& text = "", std::time_t t = kFileTime) {
        std::ofstream(path_ + "/" + name, std::ios::binary) << text;
        touch(name, t);
    }
    void subdir(const std::string& name, std::time_t t = kFileTime) {
        std::filesystem::create_directories(path_ + "/" + name);
        touch(name, t);
    }
    void touch(const std::string& name, std::time_t t) {
        struct timespec ts[2] = {{t, 0}, {t, 0}};
        ::utimensat(AT_FDCWD, (path_ + "/" + name).c_str(), ts, 0);
    }
    void unreadable(const std::string& name) {
        subdir(name);
        ::chmod((path_ + "/" + name).c_str(), 0);
        unreadable_.push_back(path_ + "/" + name);
    }
    // The screen text with the directory's random part as "XXXXXX".
    std::string masked(std::string screen) const {
        std::string id = path_.substr(path_.size() - 6);
        for (size_t at = 0; (at = screen.find(id, at)) != std::string::npos;) screen.replace(at, 6, "XXXXXX");
        return screen;
    }

private:
    std::string path_, old_;
    std::vector<std::string> unreadable_;
};

struct DialogRun {
    uint16_t result = 0xFFFF;   // 0xFFFF: the scripts did not end the dialog
    std::string name;
    size_t checked = 0;         // steps whose check ran
};

// Runs a modal box or dialog (show), typing the scripts one after the other and calling check
// with each one's index once it is used up and the screen drawn. Returns what show returned,
// or 0xFFFF when the scripts did not end it; checked counts the checks that ran.
inline uint16_t runModal(et::Editor& e, const std::function<uint16_t()>& show, const std::vector<std::string>& scripts,
                         const std::function<void(size_t)>& check = {}, size_t* checked = nullptr) {
    uint16_t result = 0xFFFF;
    e.dev.setIdleWhenEmpty(true);
    size_t i = 0;
    e.dev.type(scripts.empty() ? std::string() : scripts[0]);
    e.app->setIdleHook([&] {
        if (!e.dev.inputEmpty()) return true;
        if (i >= scripts.size()) return false;
        if (check) check(i);
        ++i;
        if (i >= scripts.size()) return false;
        e.dev.type(scripts[i]);
        return true;
    });
    result = show();
    if (e.app->inputEnded()) result = 0xFFFF;
    e.app->setIdleHook(nullptr);
    e.dev.setIdleWhenEmpty(false);
    if (checked) *checked = i;
    return result;
}

// Runs a file dialog with the data.
inline DialogRun runFileDialog(et::Editor& e, const std::string& wildcard, const std::string& title, uint16_t options,
                               uint8_t history, std::string data, const std::vector<std::string>& scripts,
                               const std::function<void(size_t)>& check = {}) {
    DialogRun run;
    run.name = std::move(data);
    run.result = runModal(
        e, [&] { return editor::ExecuteFileDialog(wildcard, title, "~N~om", options, history, run.name); }, scripts, check,
        &run.checked);
    return run;
}

// The open dialog of the application.
inline DialogRun runOpen(et::Editor& e, const std::vector<std::string>& scripts,
                         const std::function<void(size_t)>& check = {}) {
    return runFileDialog(e, "*.Alg", "Ouvrir un fichier", 0x0012, 100, "*.Alg", scripts, check);
}

// Rows of the dialog as laid out on an 80 x 25 screen: 49 x 19 at screen (15, 3).
inline std::string dialogRow(const et::Editor& e, int y, int x = 0, int n = 49) { return e.cells(3 + y, 15 + x, n); }

}  // namespace fdt
