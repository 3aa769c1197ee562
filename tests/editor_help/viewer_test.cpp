// The help window on screen: its place and colours, Tab and Shift+Tab between the cross
// references, Enter and the double click to follow one, Esc to close, the reflow on resize.
#include "tests/editor/support.h"

#include <filesystem>
#include <random>
#include <unistd.h>

#include "app/commands.h"
#include "dialogs/helpview.h"

#include <set>

using namespace editor;

namespace {

// The window (50 x 18) is centred on the desktop: screen rows 3 to 20, columns 15 to 64; its
// text view starts at screen column 17, row 4, and is 46 x 16.
constexpr int kX = 17, kY = 4, kW = 46, kH = 16;
constexpr uint8_t kNormal = 0x30, kRef = 0x3E, kSelected = 0x1E;

struct Viewer : ::testing::Test {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scrivel_viewer_" + std::to_string(getpid()));
    std::vector<std::pair<uint16_t, TopicRecord>> topics;

    static int16_t offsetOf(const TopicRecord& t, const std::string& word) {
        std::string all;
        for (const auto& p : t.paragraphs) all += p.text;
        return static_cast<int16_t>(all.find(word) + 1);
    }
    void add(uint16_t ctx, std::vector<HelpParagraph> paras, std::vector<std::pair<std::string, uint16_t>> refs = {}) {
        TopicRecord t;
        t.paragraphs = std::move(paras);
        for (const auto& [word, target] : refs)
            t.refs.push_back({target, offsetOf(t, word), static_cast<uint8_t>(word.size())});
        topics.emplace_back(ctx, std::move(t));
    }
    void SetUp() override {
        add(1, {{"Voir Langage et Pascal.", true}}, {{"Langage", 42}, {"Pascal", 78}});
        add(42, {{"Sujet 42", false}});
        add(78, {{"Sujet 78", false}});
        std::string longText;
        for (int i = 1; i <= 40; ++i) longText += "ligne " + std::to_string(i) + (i == 30 ? " Retour" : "") + "\r";
        add(101, {{longText, false}}, {{"Retour", 1}});
        std::string para;
        for (int i = 0; i < 30; ++i) para += "mot ";
        add(200, {{para, true}});
        std::filesystem::create_directories(dir);
        std::vector<std::pair<uint16_t, const TopicRecord*>> index;
        for (const auto& [ctx, t] : topics) index.emplace_back(ctx, &t);
        std::ofstream(dir / "Manuel22.HLP", std::ios::binary) << WriteHelpFile(index);
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    static uint8_t attr(et::Editor& e, int x, int y) { return static_cast<uint8_t>(e.dev.rowAttrs(y)[static_cast<size_t>(x)]); }
    static HelpWindow* window(et::Editor& e) {
        for (views::View* v : e.app->desktop->children())
            if (auto* w = dynamic_cast<HelpWindow*>(v)) return w;
        return nullptr;
    }
    static void click(et::Editor& e, int x, int y) {
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, x, y, 1, 1, 0}));
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x, y, 0, 1, 0}));
    }
};

TEST_F(Viewer, ShowsTheTopicInItsWindowAndColours) {
    et::Editor e;
    e.steps({"<Alt+A>e", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_EQ(e.cells(3, 15 + 22, 6), " Help ") << e.row(3);   // the title, centred
            EXPECT_EQ(e.cells(kY, kX, kW), "Voir Langage et Pascal." + std::string(kW - 23, ' '));
            EXPECT_EQ(attr(e, kX, kY), kNormal);
            EXPECT_EQ(attr(e, kX + 5, kY), kSelected);       // the first cross reference is selected
            EXPECT_EQ(attr(e, kX + 11, kY), kSelected);
            EXPECT_EQ(attr(e, kX + 12, kY), kNormal);
            EXPECT_EQ(attr(e, kX + 16, kY), kRef);
            EXPECT_EQ(attr(e, kX + 21, kY), kRef);
            EXPECT_EQ(attr(e, kX + 22, kY), kNormal);
            EXPECT_EQ(attr(e, 15, 3), 0x3F);                  // active frame
            EXPECT_NE(window(e), nullptr);
        } else {
            EXPECT_EQ(window(e), nullptr);                    // Esc closed it
            EXPECT_EQ(e.row(3).find("Help"), std::string::npos);
        }
    });
}

TEST_F(Viewer, TabAndShiftTabWrapAround) {
    struct Case { std::string keys; int selected; };
    const std::vector<Case> cases = {
        {"", 1}, {"<Tab>", 2}, {"<Tab><Tab>", 1}, {"<Shift+Tab>", 2}, {"<Tab><Shift+Tab>", 1},
        {"<Shift+Tab><Shift+Tab>", 1},
    };
    for (const auto& c : cases) {
        et::Editor e;
        e.steps({"<Alt+A>e" + c.keys, "<Esc>"}, [&](size_t i) {
            if (i != 0) return;
            ASSERT_NE(window(e), nullptr);
            EXPECT_EQ(window(e)->view->selected, c.selected) << c.keys;
            EXPECT_EQ(attr(e, kX + 5, kY), c.selected == 1 ? kSelected : kRef) << c.keys;
            EXPECT_EQ(attr(e, kX + 16, kY), c.selected == 2 ? kSelected : kRef) << c.keys;
        });
    }
}

TEST_F(Viewer, EnterFollowsTheSelectedReference) {
    et::Editor e;
    e.steps({"<Alt+A>e<Tab><Enter>", "<Tab><Enter>", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_EQ(e.cells(kY, kX, 8), "Sujet 78");
            EXPECT_EQ(window(e)->view->selected, 1);
        }
        if (i == 1) {
            EXPECT_EQ(e.cells(kY, kX, 8), "Sujet 78");   // no cross references: Tab and Enter do nothing
            EXPECT_EQ(window(e)->view->selected, 1);
        }
        if (i == 2) {
            EXPECT_EQ(window(e), nullptr);
        }
    });
}

// Alt+F1 or Backspace goes back to the topic a cross reference left, where it was scrolled and
// with its reference selected; on the first topic they do nothing.
TEST_F(Viewer, BackGoesToThePreviousTopicAsItWasLeft) {
    for (const char* back : {"<Alt+F1>", "<Backspace>"}) {
        et::Editor e;
        e.steps({"<Alt+A>c<Tab><Enter>", "<Tab><Enter>", back, back, back, "<Esc>"}, [&](size_t i) {
            HelpTextView* v = window(e) ? window(e)->view : nullptr;
            if (i < 5) { ASSERT_NE(v, nullptr) << back << " " << i; }
            switch (i) {
                case 0: EXPECT_EQ(e.cells(kY, kX, 4), "Voir"); break;       // 101 -> 1
                case 1: EXPECT_EQ(e.cells(kY, kX, 8), "Sujet 78"); break;   // 1 -> 78
                case 2:   // back to 1, its second reference still selected
                    EXPECT_EQ(e.cells(kY, kX, 4), "Voir") << back;
                    EXPECT_EQ(v->selected, 2);
                    EXPECT_EQ(attr(e, kX, kY), kNormal);
                    break;
                case 3: case 4:   // back to 101, scrolled to its reference; then nothing more
                    EXPECT_EQ(v->delta.y, 30 - kH) << back << " " << i;
                    EXPECT_EQ(e.cells(kY + kH - 1, kX, 15), "ligne 30 Retour");
                    EXPECT_EQ(attr(e, kX + 9, kY + kH - 1), kSelected);
                    break;
                case 5: EXPECT_EQ(window(e), nullptr); break;
                default: break;
            }
        });
    }
}

TEST_F(Viewer, ClickSelectsAndDoubleClickFollows) {
    et::Editor e;
    e.steps({"<Alt+A>e", "", "", "<Esc>"}, [&](size_t i) {
        if (i == 0) click(e, kX + 18, kY);                // on "Pascal"
        if (i == 1) {
            EXPECT_EQ(window(e)->view->selected, 2);
            EXPECT_EQ(attr(e, kX + 18, kY), kSelected);
            click(e, kX + 30, kY + 3);                    // on no reference: nothing changes
            click(e, kX + 6, kY);                         // a double click on "Langage"
            click(e, kX + 6, kY);
        }
        if (i == 2) {
            EXPECT_EQ(e.cells(kY, kX, 8), "Sujet 42");
        }
    });
}

TEST_F(Viewer, TabScrollsTheSelectionIntoView) {
    et::Editor e;
    e.steps({"<Alt+A>c", "<Tab>", "<Enter>", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_EQ(e.cells(kY, kX, 7), "ligne 1");
            EXPECT_EQ(window(e)->view->delta.y, 0);
        }
        if (i == 1) {
            // line 30 on the bottom row of the view
            EXPECT_EQ(window(e)->view->delta.y, 30 - kH);
            EXPECT_EQ(e.cells(kY + kH - 1, kX, 15), "ligne 30 Retour");
            EXPECT_EQ(attr(e, kX + 9, kY + kH - 1), kSelected);
        }
        if (i == 2) {
            EXPECT_EQ(window(e)->view->delta.y, 0);
            EXPECT_EQ(e.cells(kY, kX, 4), "Voir");
        }
    });
}

TEST_F(Viewer, ArrowsScrollAndResizingReflows) {
    et::Editor e;
    e.app->desktop->insert(new HelpWindow(std::make_unique<HelpFileReader>((dir / "Manuel22.HLP").string()), 200));
    e.steps({"<Down>", "<Right><Right>", ""}, [&](size_t i) {
        HelpTextView* v = window(e)->view;
        if (i == 0) {
            // 30 words of 4 at 46 columns: 11 words a line and the blank after the last
            EXPECT_EQ(v->topic().CountLines(), 3);
            EXPECT_EQ(v->delta.y, 0);   // three lines fit: nothing to scroll
            window(e)->locate(views::Rect(0, 0, 20, 8));   // the view becomes 16 x 6
        }
        if (i == 1) {
            EXPECT_EQ(v->size.x, 16);
            EXPECT_EQ(v->topic().CountLines(), 8);
            EXPECT_EQ(v->delta.x, 2);
            EXPECT_EQ(e.cells(2, 2, 16), "t mot mot mot   ");
        }
    });
}

// Random keys and clicks in the real help file: the window follows references all over it, and
// the selection and the scroll offsets stay within the topic shown.
TEST_F(Viewer, RandomKeysAndClicksOverTheRealHelp) {
    std::filesystem::copy_file(HELP_FILE, dir / "Manuel22.HLP", std::filesystem::copy_options::overwrite_existing);
    const std::vector<std::string> keys = {"<Tab>", "<Tab>", "<Tab>", "<Shift+Tab>", "<Enter>", "<Enter>", "<Down>",
                                           "<Up>", "<PgDn>", "<PgUp>", "<Home>", "<End>", "<Left>", "<Right>",
                                           "<Ctrl+PgDn>", "<Ctrl+PgUp>", "x"};
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        et::Editor e;
        std::vector<std::string> script = {"<Alt+A>" + std::string(1, "eqpc"[seed % 4])};
        for (int i = 0; i < 300; ++i) script.push_back(rng() % 8 == 0 ? "" : keys[rng() % keys.size()]);
        std::set<std::string> seen;
        e.steps(script, [&](size_t) {
            HelpWindow* w = window(e);
            ASSERT_NE(w, nullptr) << seed;
            HelpTextView* v = w->view;
            const int lines = v->topic().CountLines(), refs = v->topic().numRefs();
            EXPECT_GE(v->selected, 1);
            if (refs > 0) {
                EXPECT_LE(v->selected, refs);
            }
            EXPECT_GE(v->delta.y, 0);
            EXPECT_LE(v->delta.y, std::max(0, lines - v->size.y));
            EXPECT_GE(v->delta.x, 0);
            EXPECT_LE(v->delta.x, 78 - v->size.x);
            seen.insert(v->topic().LineText(1));
            if (rng() % 6 == 0) click(e, kX + static_cast<int>(rng() % kW), kY + static_cast<int>(rng() % kH));
            if (rng() % 40 == 0) w->locate(views::Rect(0, 0, 20 + static_cast<int>(rng() % 60), 8 + static_cast<int>(rng() % 15)));
        });
        EXPECT_GT(seen.size(), 3u) << seed;   // it went from topic to topic
    }
}

}  // namespace
