// The desktop file reader's fuzz entry point (tests/fuzz/desktop_file_fuzz.cpp) on damaged forms
// of a real desktop holding edit windows on files, an ASCII chart and a history.
#include "tests/editor/support.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "app/desktop.h"
#include "engine/editwindow.h"
#include "engine/fileeditor.h"
#include "views/history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

TEST(DesktopFuzz, DamagedDesktopsWithEditWindowsLoadStoreAndLoadAgain) {
    char tmpl[] = "/tmp/desktopfuzz_XXXXXX";
    const fs::path dir = mkdtemp(tmpl), old = fs::current_path();
    fs::current_path(dir);
    std::ofstream("un.alg", std::ios::binary) << "ALGO un\r\nDEBUT\r\n  ECRIRE(1)\r\nFIN\r\n";
    std::ofstream("deux.alg", std::ios::binary) << "ALGO deux\nDEBUT\nFIN\n";
    std::string good;
    {
        et::Editor e;
        auto* one = dynamic_cast<editor::EditWindow*>(e.app->OpenEditWindow("un.alg", true));
        ASSERT_NE(one, nullptr);
        one->locate(views::Rect(2, 1, 50, 15));
        one->editor->SetSelection(9, 14, false);
        ASSERT_NE(e.app->OpenEditWindow("deux.alg", true), nullptr);
        e.app->AsciiTable();
        views::history::add(100, "un.alg");
        good = editor::DesktopFileBytes(*e.app).substr(editor::DesktopSignature.size());
    }
    // DESKTOP_SEED=FILE writes this desktop, after its signature, as a seed of the fuzz corpus.
    if (const char* seed = std::getenv("DESKTOP_SEED")) std::ofstream(old / seed, std::ios::binary) << good;
    std::mt19937 rng(6202);
    for (int run = 0; run < 400; ++run) {
        std::string b = good;
        switch (run % 4) {
            case 0: b.resize(rng() % b.size()); break;
            case 1:
                for (int f = 1 + static_cast<int>(rng() % 6); f > 0; --f) b[rng() % b.size()] = static_cast<char>(rng());
                break;
            case 2: {
                // A run of bytes moved elsewhere: objects in a wrong place.
                size_t from = rng() % b.size(), n = rng() % 40, to = rng() % b.size();
                std::string piece = b.substr(from, n);
                b.insert(std::min(to, b.size()), piece);
                break;
            }
            default:
                for (char& c : b)
                    if ((rng() & 63) == 0) c = static_cast<char>(c ^ (1 << (rng() & 7)));
                break;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    fs::current_path(old);
    fs::remove_all(dir);
}

}  // namespace
