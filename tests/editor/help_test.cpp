// Help from the editor: F1 opens the topic of the current context (the highlighted menu item,
// the ASCII chart), not again inside a help window; the help menu opens its topics.
#include "tests/editor/support.h"

#include <filesystem>
#include <unistd.h>

#include "app/commands.h"
#include "dialogs/helpview.h"
#include "views/dialog.h"

using namespace editor;

namespace {

// Runs in a scratch directory holding a help file whose topic for each context reads
// "Sujet N"; the topic on screen tells which context a help window was opened for.
struct HelpFixture : ::testing::Test {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scrivel_help_" + std::to_string(getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::vector<TopicRecord> topics(8);
        std::vector<std::pair<uint16_t, const TopicRecord*>> index;
        const uint16_t contexts[] = {1, 3, 8, 14, 42, 78, 101, 200};
        for (size_t i = 0; i < topics.size(); ++i) {
            topics[i].paragraphs.push_back({"Sujet " + std::to_string(contexts[i]), false});
            index.emplace_back(contexts[i], &topics[i]);
        }
        std::ofstream(dir / "Manuel22.HLP", std::ios::binary) << WriteHelpFile(index);
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    // The help windows on screen, back to front, by the topic each one shows.
    static std::vector<std::string> shown(et::Editor& e) {
        std::vector<std::string> r;
        for (views::Group* g : {static_cast<views::Group*>(e.app->desktop), static_cast<views::Group*>(e.app.get())})
            for (views::View* v : g->children())
                if (auto* w = dynamic_cast<HelpWindow*>(v)) r.push_back(w->view->topic().LineText(1));
        return r;
    }
    static std::string topicOf(uint16_t ctx) { return "Sujet " + std::to_string(ctx); }
};

TEST_F(HelpFixture, F1OpensTheContextOfWhatHasTheFocus) {
    struct Case { std::string keys; uint16_t ctx; };
    const std::vector<Case> cases = {
        {"<F1>", hcHelpEditor},                    // context 0 has no topic: the next one above
        {"<Alt+F><Down><F1>", hcOpen},            // the highlighted item
        {"<F10><Right><Right><F1>", hcEditMenu},   // a bar item without its box
        {"<F10><Enter>t<F1>", hcAsciiChartWindow},
    };
    for (const auto& c : cases) {
        et::Editor e;
        e.steps({c.keys, "<Esc>"}, [&](size_t i) {
            if (i == 0) {
                EXPECT_EQ(shown(e), std::vector<std::string>{topicOf(c.ctx)}) << c.keys;
                EXPECT_TRUE(e.app->HelpShowing);
            }
            if (i == 1) {
                EXPECT_TRUE(shown(e).empty()) << c.keys;
            }
        });
        EXPECT_FALSE(e.app->HelpShowing);
    }
}

TEST_F(HelpFixture, FromAnOpenMenuTheBoxShowsInFrontOfTheMenu) {
    {
        et::Editor e;
        e.steps({"<Alt+F><Down><F1>", "<Esc><Esc>"}, [&](size_t i) {
            if (i == 0) {
                // the help window (15,3)-(65,21) over the Fichier menu box
                EXPECT_NE(e.row(3).find("Help"), std::string::npos) << e.row(3);
                EXPECT_EQ(e.cells(4, 17, 6), "Sujet ") << e.row(4);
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
    e.steps({"<F1>", "<F1>", "<Esc>"}, [&](size_t i) {
        if (i == 1) {
            EXPECT_EQ(shown(e).size(), 1u);
        }
    });
}

TEST_F(HelpFixture, HelpMenuOpensItsTopicsWithoutTheGuard) {
    struct Case { char item; uint16_t ctx; };
    for (const Case& c : {Case{'e', 1}, Case{'q', 42}, Case{'p', 78}, Case{'c', 101}}) {
        et::Editor e;
        e.steps({std::string("<Alt+A>") + c.item, "<F1>", "<Esc><Esc>"}, [&](size_t i) {
            if (i == 0) {
                EXPECT_FALSE(e.app->HelpShowing);
                EXPECT_EQ(shown(e), std::vector<std::string>{topicOf(c.ctx)});
            }
            if (i == 1) {
                EXPECT_EQ(shown(e).size(), 2u);   // F1 inside it opens another one
            }
        });
    }
}

TEST_F(HelpFixture, MissingOrDamagedHelpFileShowsTheMessages) {
    // No file, then a file whose index lies past its end.
    for (const char* content : {static_cast<const char*>(nullptr), "FBHF\x10\0\0\0\x40\0\0\0"}) {
        std::filesystem::remove(dir / "Manuel22.HLP");
        if (content) std::ofstream(dir / "Manuel22.HLP", std::ios::binary) << std::string(content, 12);
        struct Way { std::string keys; std::string text; };
        for (const Way& w : {Way{"<F1>", "Ouverture du fichier d'aide"}, Way{"<Alt+A>e", "Ouverture de fichier d'aide"}}) {
            et::Editor e;
            e.steps({w.keys, "<Enter>"}, [&](size_t i) {
                std::string all;
                for (int y = 0; y < 25; ++y) all += e.row(y) + "\n";
                if (i == 0) {
                    EXPECT_NE(all.find(w.text), std::string::npos) << all;
                    EXPECT_NE(all.find("Erreur"), std::string::npos) << all;
                    EXPECT_TRUE(shown(e).empty());
                } else {
                    EXPECT_EQ(all.find("Erreur"), std::string::npos) << all;
                }
            });
        }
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
        bool opened = false;
        e.dev.type(c.before);
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, c.x, c.y, 1, 1, 0}));
        e.dev.type("<F1>");
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, c.x, c.y, 0, 1, 0}));
        EXPECT_EQ(e.steps({"<Esc><Esc><Alt+Q>"}, [&](size_t) { opened = opened || !shown(e).empty(); }), views::cmQuit)
            << c.x << "," << c.y;
        EXPECT_FALSE(opened) << c.x << "," << c.y;
    }
}

}  // namespace
