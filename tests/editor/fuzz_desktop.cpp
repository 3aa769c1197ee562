// The desktop file's reader on any bytes after the signature: load them into an editor with
// real edit windows, store the desktop, load that into a second editor (it must load cleanly),
// draw and work both with a few keys. No crash, no read outside a buffer. The entry point is
// libFuzzer's; the test below runs it on damaged forms of a real desktop.
#include "tests/editor/support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "app/desktop.h"
#include "dialogs/colors.h"
#include "engine/editwindow.h"
#include "engine/texteditor.h"
#include "views/history.h"

namespace {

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

void work(et::Editor& e, uint8_t pick) {
    e.steps({kScripts[pick % std::size(kScripts)], kScripts[(pick / 4) % std::size(kScripts)]}, [](size_t) {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    editor::ColorSelection.reset();
    views::history::clear();
    const std::string bytes = editor::DesktopSignature + std::string(reinterpret_cast<const char*>(data), size);
    std::string stored;
    {
        et::Editor e;
        quietDialogs();
        check(editor::LoadDesktopBytes(*e.app, bytes) != editor::DesktopRead::invalid, "signature refused");
        stored = editor::DesktopFileBytes(*e.app);
        work(e, size ? data[size - 1] : 0);
    }
    {
        et::Editor f;
        quietDialogs();
        check(editor::LoadDesktopBytes(*f.app, stored) == editor::DesktopRead::ok, "a stored desktop does not load");
        work(f, size ? data[0] : 0);
    }
    editor::ColorSelection.reset();
    views::history::clear();
    return 0;
}

#ifndef VELMORANT_LIBFUZZER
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
#endif
