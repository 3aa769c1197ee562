// Speed of the file dialog on a directory of 10,000 files: reading and sorting the listing,
// opening the whole dialog (made, listed, drawn), and a search typed in the list.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "console/headless.h"
#include "dialogs/filedialog.h"
#include "views/desktop.h"
#include "views/program.h"

using namespace editor;

namespace {

// 10,000 algorithm files, a few other files and ten sub-directories, made once.
const std::string& bigDirectory() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/fdbenchXXXXXX";
        std::string d = ::mkdtemp(tmpl);
        for (int i = 0; i < 10000; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/%s%05d.alg", d.c_str(), i % 2 ? "Tri" : "bulle", (i * 7919) % 10000);
            ::close(::open(name, O_CREAT | O_WRONLY, 0644));
        }
        for (int i = 0; i < 10; ++i) std::filesystem::create_directory(d + "/rep" + std::to_string(i));
        std::atexit([] { std::filesystem::remove_all(bigDirectory()); });
        return d + "/";
    }();
    return dir;
}

void BM_ReadDirectory10000(benchmark::State& state) {
    const std::string& dir = bigDirectory();
    for (auto _ : state) {
        DirectoryListing l = readDirectory(dir, "*.Alg");
        benchmark::DoNotOptimize(l.entries.data());
        if (l.entries.size() != 10011) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_ReadDirectory10000)->Unit(benchmark::kMillisecond);

class BenchApp : public views::Application {
public:
    explicit BenchApp(console::Backend& b) : Application(b) { initViews(); }
};

// What F3 costs before the user sees the dialog: made (one reading), the wildcard given as
// data (a second reading, as the open command does), drawn and shown.
void BM_OpenDialog10000(benchmark::State& state) {
    std::string old = std::filesystem::current_path();
    std::filesystem::current_path(bigDirectory());
    console::HeadlessBackend dev(80, 25);
    BenchApp app(dev);
    for (auto _ : state) {
        auto* d = new FileDialog("*.Alg", "Ouvrir un fichier", "~N~om", fdOpen, 100);
        views::DataList data;
        data.values = {std::string("*.Alg")};
        d->setData(data);
        app.desktop->insert(d);
        app.redrawAll();
        app.flush();
        views::Group::destroy(d);
    }
    std::filesystem::current_path(old);
}
BENCHMARK(BM_OpenDialog10000)->Unit(benchmark::kMillisecond);

void BM_SearchTyped10000(benchmark::State& state) {
    std::string old = std::filesystem::current_path();
    std::filesystem::current_path(bigDirectory());
    console::HeadlessBackend dev(80, 25);
    BenchApp app(dev);
    auto* d = new FileDialog("*.Alg", "Ouvrir un fichier", "~N~om", fdOpen, 100);
    app.desktop->insert(d);
    d->fileList->select();
    for (auto _ : state) {
        for (const char* keys : {"tri04", "bulle099"}) {
            d->fileList->focusItemNum(0);
            for (const char* k = keys; *k; ++k) {
                views::Event e = views::Event::keyDown(static_cast<uint8_t>(*k));
                d->fileList->handleEvent(e);
            }
        }
        app.flush();
    }
    views::Group::destroy(d);
    std::filesystem::current_path(old);
}
BENCHMARK(BM_SearchTyped10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
