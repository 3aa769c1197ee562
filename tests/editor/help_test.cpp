// Help from the editor: F1 opens the topic of the current context (the highlighted menu item,
// the ASCII chart), not again inside a help window; the help menu opens its topics.
#include "tests/editor/support.h"

#include <filesystem>
#include <unistd.h>

#include "app/commands.h"
#include "views/dialog.h"

using namespace editor;

namespace {

// Runs in a scratch directory holding a help file; the help window is a stand-in that records
// the context it was opened for.
struct HelpFixture : ::testing::Test {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scrivel_help_" + std::to_string(getpid()));
    std::vector<uint16_t> opened;
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "Manuel22.HLP") << "x";
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    void install() {
        hooks().makeHelpWindow = [this](const std::string& file, uint16_t ctx) -> views::Window* {
            EXPECT_NE(file.find("Manuel22.HLP"), std::string::npos);
            opened.push_back(ctx);
            auto* w = new views::Dialog(views::Rect(5, 2, 60, 18), "Aide");   // Esc closes it
            return w;
        };
    }
};

TEST_F(HelpFixture, F1OpensTheContextOfWhatHasTheFocus) {
    struct Case { std::string keys; uint16_t ctx; };
    const std::vector<Case> cases = {
        {"<F1>", hcNoContext},
        {"<Alt+F><Down><F1>", hcOpen},            // the highlighted item
        {"<F10><Right><Right><F1>", hcEditMenu},   // a bar item without its box
        {"<F10><Enter>t<F1>", hcAsciiChartWindow},
    };
    for (const auto& c : cases) {
        et::Editor e;
        install();
        opened.clear();
        e.steps({c.keys, "<Esc>"}, [&](size_t i) {
            if (i == 0) {
                ASSERT_EQ(opened.size(), 1u) << c.keys;
                EXPECT_EQ(opened[0], c.ctx) << c.keys;
                EXPECT_TRUE(HelpShowing);
            }
        });
        EXPECT_FALSE(HelpShowing);
    }
}

TEST_F(HelpFixture, FromAnOpenMenuTheBoxShowsInFrontOfTheMenu) {
    {
        et::Editor e;
        install();
        e.steps({"<Alt+F><Down><F1>", "<Esc><Esc>"}, [&](size_t i) {
            if (i == 0) {
                // the stand-in help window (5,2)-(60,18) over the Fichier menu box
                EXPECT_NE(e.row(2).find("Aide"), std::string::npos) << e.row(2);
                EXPECT_EQ(e.row(4).find("Ouvrir"), std::string::npos) << e.row(4);
            }
        });
    }
    std::filesystem::remove(dir / "Manuel22.HLP");
    et::Editor e;
    e.steps({"<Alt+N><F1>", "<Esc><Esc>"}, [&](size_t i) {
        if (i == 0) {
            std::string all;
            for (int y = 0; y < 25; ++y) all += e.row(y) + "\n";
            EXPECT_NE(all.find("Erreur"), std::string::npos) << all;
            // the status line speaks of the box, not of the menu item under it
            EXPECT_EQ(e.row(24).find("tuiles"), std::string::npos) << e.row(24);
            EXPECT_EQ(e.row(24).substr(0, 9), " F1 Aide ") << e.row(24);
            EXPECT_NE(all.find("║  Ouverture du fichier d'aide         ║"), std::string::npos) << all;
        }
    });
}

TEST_F(HelpFixture, F1InsideTheHelpWindowDoesNothing) {
    et::Editor e;
    install();
    e.steps({"<F1>", "<F1>", "<Esc>"}, [&](size_t i) {
        if (i == 1) {
            EXPECT_EQ(opened.size(), 1u);
        }
    });
}

TEST_F(HelpFixture, HelpMenuOpensItsTopicsWithoutTheGuard) {
    struct Case { char item; uint16_t ctx; };
    for (const Case& c : {Case{'e', 1}, Case{'q', 42}, Case{'p', 78}, Case{'c', 101}}) {
        et::Editor e;
        install();
        opened.clear();
        e.steps({std::string("<Alt+A>") + c.item, "<F1>", "<Esc><Esc>"}, [&](size_t i) {
            if (i == 0) {
                EXPECT_FALSE(HelpShowing);
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_EQ(opened[0], c.ctx);
            }
            if (i == 1) {
                EXPECT_EQ(opened.size(), 2u);   // F1 inside it opens another one
            }
        });
    }
}

TEST_F(HelpFixture, F1WhileAMouseButtonIsHeldOpensNothing) {
    // The box's own loop would take the release that the view tracking the mouse waits for, and
    // that view would then swallow every key: Esc and Alt+Q included.
    struct Case { std::string before; int x, y; };
    const std::vector<Case> cases = {
        {"", 54, 24},                   // an item of the status line
        {"<Alt+Space>t", 20, 1},        // the title of the ASCII chart: a move
        {"", 12, 0},                    // the menu bar
    };
    for (const auto& c : cases) {
        et::Editor e;
        install();
        opened.clear();
        e.dev.type(c.before);
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, c.x, c.y, 1, 1, 0}));
        e.dev.type("<F1>");
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, c.x, c.y, 0, 1, 0}));
        EXPECT_EQ(e.steps({"<Esc><Esc><Alt+Q>"}, [](size_t) {}), views::cmQuit) << c.x << "," << c.y;
        EXPECT_TRUE(opened.empty()) << c.x << "," << c.y;
    }
}

}  // namespace
