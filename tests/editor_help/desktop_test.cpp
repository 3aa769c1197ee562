// The desktop file: save and retrieve the windows in their order, the colours, the colour
// dialog's selection and the histories; the messages of each failure; damaged files.
#include "tests/editor/support.h"

#include <filesystem>
#include <random>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "app/desktop.h"
#include "dialogs/asciichart.h"
#include "dialogs/colors.h"
#include "views/history.h"
#include "views/listviewer.h"
#include "views/stream.h"

using namespace editor;

namespace {

struct Desktop : ::testing::Test {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scrivel_dsk_" + std::to_string(getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        ColorSelection.reset();
        views::history::clear();
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        ColorSelection.reset();
        views::history::clear();
    }
    static std::string screen(et::Editor& e) { return e.dev.screenText(); }
    // The desktop's windows front to back: title and bounds, and whether shown.
    static std::vector<std::string> windows(et::Editor& e) {
        std::vector<std::string> r;
        const auto& v = e.app->desktop->children();
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            auto* w = dynamic_cast<views::Window*>(*it);
            if (!w) continue;
            views::Rect b = w->getBounds();
            r.push_back(w->title + " " + std::to_string(b.a.x) + "," + std::to_string(b.a.y) + "-" + std::to_string(b.b.x) +
                        "," + std::to_string(b.b.y) + (w->getState(views::sfVisible) ? "" : " hidden"));
        }
        return r;
    }
    static void write(const std::string& bytes) { std::ofstream(kDesktopFileName, std::ios::binary) << bytes; }
    static std::string read() {
        std::ifstream in(kDesktopFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A desktop with the clipboard window, two ASCII charts (one moved) and an edit window.
    static void populate(et::Editor& e) {
        e.app->AsciiTable();
        e.app->AsciiTable();
        auto* chart = dynamic_cast<views::Window*>(e.app->desktop->first());
        chart->moveTo(3, 2);
        views::Window* w = e.app->OpenEditWindow("essai.alg", true);
        w->locate(views::Rect(10, 4, 60, 18));
        e.app->palette()[0] = 0x1E;
        e.app->palette()[134] = 0x4F;
        SetColorSelectionBytes(std::string("\x02\x05\x00\x01\x02\x03\x04", 7));
        views::history::add(100, "essai.alg");
        views::history::add(10, "TANTQUE");
    }
};

TEST_F(Desktop, SaveThenRetrieveRestoresWindowsOrderAndColours) {
    et::Editor e(true);
    populate(e);
    const auto before = windows(e);
    ASSERT_EQ(before.size(), 4u);
    const std::string pal = e.app->palette();
    e.steps({"<Alt+O>v", "", "<Alt+O>r"}, [&](size_t i) {
        if (i == 0) {
            std::string bytes = read();
            ASSERT_GT(bytes.size(), 21u);
            EXPECT_EQ(bytes.substr(0, 21), DesktopSignature);
            EXPECT_EQ(bytes, DesktopFileBytes(*e.app));
            // Changed after the save: all of it comes back from the file.
            e.app->palette() = views::standardAppPalette(views::apColor);
            ColorSelection.reset();
            views::history::clear();
            e.app->AsciiTable();
        }
        if (i == 2) {
            auto after = windows(e);
            // The clipboard window made at start-up only hid: it stays, in front of the
            // windows read, which come back in their order (a second hidden one among them).
            ASSERT_EQ(after.size(), before.size() + 1) << screen(e);
            EXPECT_EQ(after.front(), before.back());
            EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()), before);
            EXPECT_EQ(e.app->palette(), pal);
            EXPECT_EQ(static_cast<uint8_t>(e.dev.rowAttrs(1)[79]), 0x1E);   // redrawn in the restored colours
            EXPECT_EQ(ColorSelectionBytes(), std::string("\x02\x05\x00\x01\x02\x03\x04", 7));
            EXPECT_EQ(views::history::at(100, 0), "essai.alg");
            EXPECT_EQ(views::history::at(10, 0), "TANTQUE");
            EXPECT_EQ(screen(e).find("Erreur"), std::string::npos) << screen(e);
        }
    });
}

TEST_F(Desktop, HistoryAndSelectionSectionsAsStored) {
    et::Editor e(true);
    views::history::add(100, "a");
    views::history::add(11, "bc");
    SetColorSelectionBytes(std::string("\x01\x05\x00\x00\x00\x00\x00", 7));
    std::string bytes = DesktopFileBytes(*e.app);
    const std::string history = std::string("\x00\x00\x0B\x02" "bc" "\x00\x64\x01" "a", 10);
    ASSERT_GE(bytes.size(), history.size() + 2);
    EXPECT_EQ(bytes.substr(bytes.size() - history.size()), history);
    EXPECT_EQ(bytes.substr(bytes.size() - history.size() - 2, 2), std::string("\x0A\x00", 2));
    const std::string tail = std::string("\x07\x01\x05\x00\x00\x00\x00\x00", 8);
    EXPECT_EQ(bytes.substr(bytes.size() - history.size() - 2 - tail.size(), tail.size()), tail);
    // The palette as a string of 135 entries before them.
    size_t palAt = bytes.size() - history.size() - 2 - tail.size() - 136;
    EXPECT_EQ(static_cast<uint8_t>(bytes[palAt]), 135);
    EXPECT_EQ(bytes.substr(palAt + 1, 135), e.app->palette());
    // No selection recorded yet: a length byte of 0.
    ColorSelection.reset();
    views::history::clear();
    bytes = DesktopFileBytes(*e.app);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x00\x01\x00\x00", 4));
}

TEST_F(Desktop, OnlyTheSignatureRestoresAnEmptyDesktopAndReportsTheReadError) {
    et::Editor e(true);
    e.app->AsciiTable();
    write(DesktopSignature + std::string("\0\0", 2));
    e.steps({"<Alt+O>r", "<Enter>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_NE(screen(e).find("Erreur pendant la lecture du"), std::string::npos) << screen(e);
        }
        if (i == 1) {
            auto w = windows(e);
            ASSERT_EQ(w.size(), 1u);   // the chart closed; only the clipboard window, hidden
            EXPECT_NE(w[0].find("hidden"), std::string::npos);
            EXPECT_EQ(screen(e).find("Erreur"), std::string::npos);
        }
    });
}

TEST_F(Desktop, ReadAtStartUpWithItsMessages) {
    {
        et::Editor e(true);
        populate(e);
        WriteDesktopFile(*e.app);
    }
    // A good file: the windows come back before the command line's one, which is in front.
    console::HeadlessBackend dev;
    editor::HelpFileLocator = [] { return std::string(); };
    et::StandInMaker standIns;
    {
        editor::EditorApplication app(dev, {"devant.alg"}, &standIns);
        auto* front = dynamic_cast<views::Window*>(app.desktop->first());
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->title, "devant.alg");
        EXPECT_EQ(app.desktop->children().size(), 7u);   // background, clipboard, 4 read, devant.alg
    }
    // A damaged one at start-up shows its box (closed here by the Enter typed first).
    write(DesktopSignature + std::string("\0\0", 2));
    dev.type("<Enter>");
    {
        editor::EditorApplication app(dev, {}, &standIns);
        EXPECT_TRUE(dev.inputEmpty());
    }
    editor::HelpFileLocator = nullptr;
}

TEST_F(Desktop, AWrongSignatureByteIsRefused) {
    std::string good;
    {
        et::Editor e(true);
        e.app->AsciiTable();
        good = DesktopFileBytes(*e.app);
    }
    for (size_t at : {size_t{0}, size_t{7}, size_t{19}, size_t{20}}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        std::filesystem::remove(kDesktopFileName);
        et::Editor e(true);
        write(bad);
        e.app->OpenEditWindow("garde.alg", true);
        const auto before = windows(e);
        e.steps({"<Alt+O>r", "<Enter>"}, [&](size_t i) {
            if (i == 0) {
                EXPECT_NE(screen(e).find("Erreur: Fichier \"Desktop\" invalide."), std::string::npos) << at;
            }
            if (i == 1) {
                EXPECT_EQ(windows(e), before) << at;   // unchanged
            }
        });
    }
}

TEST_F(Desktop, MissingFileIsSilentAtStartUpOnly) {
    et::Editor e(true);
    e.steps({"", "<Alt+O>r", "<Enter>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_EQ(screen(e).find("Desktop"), std::string::npos) << screen(e);
        }
        if (i == 1) {
            EXPECT_NE(screen(e).find("Ne peut ouvrir le fichier \"Desktop\""), std::string::npos) << screen(e);
        }
        if (i == 2) {
            EXPECT_EQ(screen(e).find("Desktop"), std::string::npos);
        }
    });
}

TEST_F(Desktop, AFailedWriteKeepsTheOldFileAndSaysSo) {
    et::Editor e(true);
    write("ancien");
    // A file-size limit below the desktop's size: the new file cannot be written whole.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    auto oldXfsz = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    e.steps({"<Alt+O>v", "<Enter>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_NE(screen(e).find("Ne peut créer le fichier \"desktop\""), std::string::npos) << screen(e);
        }
    });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldXfsz);
    EXPECT_EQ(read(), "ancien");
}

// Loads damaged forms of a real desktop, then draws and works the loaded views with keys.
TEST_F(Desktop, DamagedFilesNeverCrash) {
    std::string good;
    {
        et::Editor e(true);
        populate(e);
        good = DesktopFileBytes(*e.app);
    }
    std::mt19937 rng(11);
    std::vector<std::string> damaged;
    for (size_t n = 21; n < good.size(); n += 1 + n / 40) damaged.push_back(good.substr(0, n));
    for (int k = 0; k < 150; ++k) {
        std::string b = good;
        for (int f = 0; f < 1 + k % 4; ++f) b[21 + rng() % (b.size() - 21)] = static_cast<char>(rng());
        damaged.push_back(b);
    }
    for (const std::string& b : damaged) {
        et::Editor e(true);
        DesktopRead r = LoadDesktopBytes(*e.app, b);
        EXPECT_NE(r, DesktopRead::invalid);
        e.steps({"<Down><Right><Tab><F6><PgDn><End><Up><Enter>", "<Alt+F3><F6><Down>"}, [](size_t) {});
    }
}

TEST_F(Desktop, AListViewerStoredWithNoHeightIsRefused) {
    et::Editor e(true);
    auto* w = new views::Window(views::Rect(0, 0, 30, 10), "Liste", views::wnNoNumber);
    auto* list = new views::ListBox(views::Rect(1, 1, 29, 9), 2, nullptr);
    list->newList({"un", "deux", "trois"});
    w->insert(list);
    e.app->desktop->insert(w);
    std::string bytes = DesktopFileBytes(*e.app);
    // The list box's height, as the stream holds it: its bounds follow its type number.
    views::ObjectStream probe;
    probe.writeObject(list);
    size_t at = bytes.find(probe.data().substr(0, 12));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2 + 6] = 0;   // size.y
    bytes[at + 2 + 7] = 0;
    EXPECT_EQ(LoadDesktopBytes(*e.app, bytes), DesktopRead::damaged);
    e.steps({"<Down><Down><Right>"}, [](size_t) {});
}

// A chart's table is 32 by 8 whatever the file says (a damaged file once made it 4096 by 4096:
// every redraw then took seconds), with its cursor on one of its characters.
TEST_F(Desktop, AChartsTableKeepsItsSizeWhateverTheFileSays) {
    et::Editor e(true);
    e.app->AsciiTable();
    // The chart's table, on the desktop as it is now.
    auto tableOf = [&]() -> CharTable* {
        for (views::View* w : e.app->desktop->children())
            if (auto* chart = dynamic_cast<AsciiChartWindow*>(w))
                for (views::View* v : chart->children())
                    if (auto* t = dynamic_cast<CharTable*>(v)) return t;
        return nullptr;
    };
    CharTable* table = tableOf();
    ASSERT_NE(table, nullptr);
    std::string bytes = DesktopFileBytes(*e.app);
    views::ObjectStream probe;
    probe.writeObject(table);
    size_t at = bytes.find(probe.data().substr(0, 14));
    ASSERT_NE(at, std::string::npos);
    // After the type number: origin, size, cursor, two bytes each.
    for (size_t k : {6, 8}) {   // size.x, size.y: 4096
        bytes[at + k] = 0x00;
        bytes[at + k + 1] = 0x10;
    }
    for (size_t k : {10, 12}) {   // cursor: 4000
        bytes[at + k] = static_cast<char>(0xA0);
        bytes[at + k + 1] = 0x0F;
    }
    EXPECT_EQ(LoadDesktopBytes(*e.app, bytes), DesktopRead::ok);
    table = tableOf();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size.x, 32);
    EXPECT_EQ(table->size.y, 8);
    EXPECT_LT(table->cursor.x, 32);
    EXPECT_LT(table->cursor.y, 8);
    e.steps({"<End><Home>"}, [](size_t) {});
    EXPECT_NE(screen(e).find("ASCII"), std::string::npos);
}

}  // namespace
