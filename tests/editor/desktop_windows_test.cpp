// The desktop file with the real edit windows: files reloaded from disk, titles, places, order,
// cursor and selection, the clipboard window; a file gone since the save; damaged files.
#include "tests/editor/support.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "app/commands.h"
#include "app/desktop.h"
#include "dialogs/colors.h"
#include "engine/editwindow.h"
#include "engine/fileeditor.h"
#include "views/history.h"

using namespace editor;
namespace fs = std::filesystem;

namespace {

class DesktopWindows : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/desktopwin_XXXXXX";
        dir = mkdtemp(tmpl);
        old = fs::current_path();
        fs::current_path(dir);
        ColorSelection.reset();
        views::history::clear();
        writeFile("un.alg", "ALGO un\r\nDEBUT\r\n  ECRIRE(1)\r\nFIN\r\n");
        writeFile("deux.alg", "ALGO deux\nDEBUT\nFIN\n");
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
        ColorSelection.reset();
        views::history::clear();
    }
    static void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    // The edit windows front to back: title, bounds, shown or hidden, cursor and selection.
    static std::vector<std::string> windows(et::Editor& e) {
        std::vector<std::string> r;
        const auto& v = e.app->desktop->children();
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            auto* w = dynamic_cast<EditWindow*>(*it);
            if (!w) continue;
            views::Rect b = w->getBounds();
            std::ostringstream o;
            o << w->getTitle(80) << " " << b.a.x << "," << b.a.y << "-" << b.b.x << "," << b.b.y
              << (w->getState(views::sfVisible) ? "" : " hidden");
            if (w->editor)
                o << " sel " << w->editor->selectionStart << "-" << w->editor->selectionEnd << " at "
                  << w->editor->cursorPos;
            r.push_back(o.str());
        }
        return r;
    }
    static EditWindow* windowTitled(et::Editor& e, const std::string& title) {
        for (views::View* v : e.app->desktop->children())
            if (auto* w = dynamic_cast<EditWindow*>(v); w && w->getTitle(80).find(title) != std::string::npos) return w;
        return nullptr;
    }
    // Two edit windows on files, one with a selection, and a clipboard holding text.
    static void populate(et::Editor& e) {
        auto* one = dynamic_cast<EditWindow*>(e.app->OpenEditWindow("un.alg", true));
        ASSERT_NE(one, nullptr);
        one->locate(views::Rect(2, 1, 50, 15));
        one->editor->SetSelection(9, 14, false);
        auto* two = dynamic_cast<EditWindow*>(e.app->OpenEditWindow("deux.alg", true));
        ASSERT_NE(two, nullptr);
        two->locate(views::Rect(20, 5, 78, 20));
        ASSERT_NE(ClipboardEditor, nullptr);
        ClipboardEditor->insertText("POUR", 4, true);
        e.app->palette()[1] = 0x2E;
    }
    fs::path dir, old;
};

TEST_F(DesktopWindows, SaveThenRetrieveRestoresTheEditWindowsFromDisk) {
    et::Editor e;
    populate(e);
    auto* clipboard = e.app->ClipboardWindow;
    const auto before = windows(e);
    ASSERT_EQ(before.size(), 3u);   // deux, un, the hidden clipboard
    const std::string pal = e.app->palette();
    e.steps({"<Alt+O>v", "", "<Alt+O>r", ""}, [&](size_t i) {
        if (i == 1) {
            // Changed after the save: the files come back as the disk has them now.
            writeFile("un.alg", "ALGO un\r\nDEBUT\r\n  ECRIRE(2)\r\nFIN\r\n");
            e.app->palette() = views::standardAppPalette(views::apColor);
            e.app->OpenEditWindow("", true);
        }
        if (i == 3) {
            const std::string screen = e.dev.screenText();
            EXPECT_EQ(screen.find("Erreur"), std::string::npos) << screen;
            // The same windows in the same order; the clipboard stays the one made at start-up
            // and takes the place of its stored copy.
            EXPECT_EQ(windows(e), before) << screen;
            EXPECT_EQ(e.app->ClipboardWindow, clipboard);
            EXPECT_EQ(ClipboardEditor->text(), "POUR");
            EditWindow* one = windowTitled(e, "un.alg");
            ASSERT_NE(one, nullptr);
            EXPECT_EQ(one->editor->text(), "ALGO un\r\nDEBUT\r\n  ECRIRE(2)\r\nFIN\r\n");
            EXPECT_EQ(one->editor->textRange(9, 14), "DEBUT");
            EXPECT_FALSE(one->editor->modified);
            EXPECT_EQ(e.app->palette(), pal);
            EXPECT_NE(screen.find("ECRIRE(2)"), std::string::npos) << screen;
        }
    });
    // The clipboard still works as the clipboard: a paste into the front window.
    EditWindow* front = windowTitled(e, "deux.alg");
    ASSERT_NE(front, nullptr);
    front->editor->clipPaste();
    EXPECT_EQ(front->editor->text().substr(0, 4), "POUR");
}

TEST_F(DesktopWindows, AFileGoneSinceTheSaveIsReportedAndTheOthersComeBack) {
    et::Editor e;
    populate(e);
    WriteDesktopFile(*e.app);
    fs::remove("deux.alg");
    e.steps({"<Alt+O>r", "<Enter>"}, [&](size_t i) {
        const std::string screen = e.dev.screenText();
        if (i == 0) {
            EXPECT_NE(screen.find("Erreur de lecture de fichier"), std::string::npos) << screen;
            EXPECT_NE(screen.find("deux.alg"), std::string::npos) << screen;
        }
        if (i == 1) {
            EXPECT_EQ(screen.find("Erreur"), std::string::npos) << screen;
            EXPECT_EQ(windowTitled(e, "deux.alg"), nullptr);
            EditWindow* one = windowTitled(e, "un.alg");
            ASSERT_NE(one, nullptr);
            EXPECT_EQ(one->editor->textRange(9, 14), "DEBUT");
        }
    });
    // The desktop file itself is untouched.
    std::ifstream in(kDesktopFileName, std::ios::binary);
    EXPECT_TRUE(in.good());
}

TEST_F(DesktopWindows, StoreLoadStoreIsStable) {
    std::string first;
    {
        et::Editor e;
        populate(e);
        first = DesktopFileBytes(*e.app);
    }
    et::Editor e;
    ASSERT_EQ(LoadDesktopBytes(*e.app, first), DesktopRead::ok);
    // Loaded windows are shown once, as on the screen, before storing again.
    e.steps({""}, [](size_t) {});
    const auto loaded = windows(e);
    EXPECT_EQ(loaded.size(), 3u);
    et::Editor f;
    ASSERT_EQ(LoadDesktopBytes(*f.app, DesktopFileBytes(*e.app)), DesktopRead::ok);
    f.steps({""}, [](size_t) {});
    EXPECT_EQ(windows(f), loaded);
}

TEST_F(DesktopWindows, TheClipboardWindowKeepsItsPlaceAndStaysOneWindow) {
    et::Editor e;
    populate(e);
    auto* clipboard = e.app->ClipboardWindow;
    clipboard->locate(views::Rect(30, 2, 70, 12));
    views::message(e.app.get(), views::evCommand, cmShowClipboard, nullptr);
    e.steps({"<Alt+O>v", "", "<Alt+O>r", "", "<Alt+O>v", "<Alt+O>r", ""}, [&](size_t i) {
        if (i == 1) {
            clipboard->locate(views::Rect(0, 0, 40, 10));
            clipboard->hide();
        }
        if (i == 3 || i == 6) {
            auto w = windows(e);
            ASSERT_EQ(w.size(), 3u) << i;   // no copy of the clipboard added at each retrieve
            EXPECT_EQ(e.app->ClipboardWindow, clipboard);
            EXPECT_EQ(w[0].substr(0, 13), "Presse-papier");
            EXPECT_EQ(w[0].find("hidden"), std::string::npos) << w[0];
            EXPECT_EQ(w[0].substr(14, 12), "30,2-70,12 s") << w[0];
            EXPECT_EQ(ClipboardEditor->text(), "POUR");
        }
    });
}

// Damaged forms of a desktop holding real edit windows: loaded, drawn and worked with keys.
// The editor's reports are answered at once (recorded) so that no box waits for a key.
TEST_F(DesktopWindows, DamagedFilesWithEditWindowsNeverCrash) {
    std::string good;
    {
        et::Editor e;
        populate(e);
        good = DesktopFileBytes(*e.app);
    }
    std::vector<std::string> damaged;
    for (size_t n = 0; n < good.size(); ++n) damaged.push_back(good.substr(0, n));
    std::mt19937 rng(74);
    for (int k = 0; k < 200; ++k) {
        std::string b = good;
        for (int f = 0; f < 1 + k % 4; ++f) b[21 + rng() % (b.size() - 21)] = static_cast<char>(rng());
        damaged.push_back(b);
    }
    for (size_t at = 21; at < good.size(); ++at) {
        std::string b = good;
        b[at] = static_cast<char>(~b[at]);
        damaged.push_back(b);
    }
    int reports = 0;
    for (const std::string& b : damaged) {
        et::Editor e;
        EditorDialog = [&](int16_t, void*) -> uint16_t { ++reports; return views::cmCancel; };
        DesktopRead r = LoadDesktopBytes(*e.app, b);
        if (b.size() >= 21) {
            EXPECT_NE(r, DesktopRead::invalid);
        }
        e.steps({"<Down><Right>abc<Tab><F6><PgDn><Ctrl+K>b<End><Up><Enter>", "<F6><Down><Ctrl+Y><Alt+F3>"},
                [](size_t) {});
    }
    EXPECT_GT(reports, 0);   // some damaged names could not be read
}

}  // namespace
