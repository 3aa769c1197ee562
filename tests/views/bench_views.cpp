// Speed of redrawing: a whole screen with overlapping windows, and a menu opened and closed.
#include <benchmark/benchmark.h>

#include "views/desktop.h"
#include "console/headless.h"
#include "views/menu.h"
#include "views/program.h"
#include "views/window.h"

using namespace views;

namespace {

// Gives both benchmarks a small menu bar and an in-memory 80 by 25 screen to run against. The
// setup before each loop is not timed.
class BenchApp : public Application {
public:
    // initViews() runs in this constructor's body so that virtual calls made from it reach
    // makeMenuBar() below; from the base constructor they would not.
    explicit BenchApp(console::Backend& b) : Application(b) { initViews(); }
    MenuBar* makeMenuBar(Rect r) override {
        r.b.y = 1;
        Menu m{{menuItem("~U~n", 2001, 0, 0), menuItem("~D~eux", 2002, 0, 0), menuItem("~T~rois", 2003, 0, 0)}};
        return new MenuBar(r, Menu{{subMenu("~F~ichier", 0, m)}});
    }
};

void BM_FullRedraw(benchmark::State& state) {
    console::HeadlessBackend dev(80, 25);
    BenchApp app(dev);
    // Window i is shifted 5 columns and 2 rows from the one before, so neighbours overlap; the
    // last covers columns 25 to 64 and rows 10 to 21.
    for (int i = 0; i < 6; ++i) app.desktop->insert(new Window(Rect(i * 5, i * 2, 40 + i * 5, 12 + i * 2), "Fenêtre", i + 1));
    for (auto _ : state) {
        app.redrawAll();
        app.flush();
    }
}
BENCHMARK(BM_FullRedraw);

void BM_MenuOpenClose(benchmark::State& state) {
    console::HeadlessBackend dev(80, 25);
    dev.setIdleWhenEmpty(false);
    BenchApp app(dev);
    app.desktop->insert(new Window(Rect(10, 3, 50, 15), "Fenêtre", 1));
    for (auto _ : state) {
        // Queued inside the loop because each pass needs its own keys.
        dev.type("<Alt+F><Esc><Esc>");
        app.runScript();
    }
}
BENCHMARK(BM_MenuOpenClose);

}  // namespace

BENCHMARK_MAIN();
