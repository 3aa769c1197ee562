// Helpers of the views tests: an application on the headless device and a recording view.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/headless.h"
#include "views/program.h"
#include "views/view.h"

namespace vt {

// Cells x to x + n - 1 of screen row y as UTF-8 (n < 0: to the end of the row).
inline std::string cells(const console::HeadlessBackend& dev, int y, int x, int n = -1) {
    std::string b = dev.screen().rowBytes(y);
    return cp437::toUtf8(n < 0 ? b.substr(static_cast<size_t>(x)) : b.substr(static_cast<size_t>(x), static_cast<size_t>(n)));
}

// Records the events it receives, optionally handling them.
class Recorder : public views::View {
public:
    Recorder(const views::Rect& r, std::string name, std::vector<std::string>* log, bool handles = false)
        : View(r), name_(std::move(name)), log_(log), handles_(handles) {
        eventMask = 0xFFFF;
    }
    void handleEvent(views::Event& e) override {
        View::handleEvent(e);
        if (e.what == views::evNothing) return;
        log_->push_back(name_ + ":" + std::to_string(e.what));
        if (handles_) clearEvent(e);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
    bool handles_;
};

// Runs the scripts one after the other in one run of the application; after each one has been
// used up (and the screen redrawn), calls check with its index.
inline void steps(views::Application& app, console::HeadlessBackend& dev, const std::vector<std::string>& scripts,
                  const std::function<void(size_t)>& check) {
    size_t i = 0;
    dev.setIdleWhenEmpty(true);
    dev.type(scripts.at(0));
    app.setIdleHook([&] {
        if (!dev.inputEmpty()) return true;
        check(i);
        if (++i >= scripts.size()) return false;
        dev.type(scripts[i]);
        return true;
    });
    app.runScript();
    app.setIdleHook(nullptr);
    dev.setIdleWhenEmpty(false);
}

struct AppFixture {
    console::HeadlessBackend dev{80, 25};
    views::Application app{dev};
    AppFixture() { app.initViews(); dev.setIdleWhenEmpty(false); }
    void run(const std::string& keys) {
        dev.type(keys);
        app.runScript();
    }
};

}  // namespace vt
