// The real edit windows on the headless screen: titles, the indicator, the close question, the
// clipboard window, a pasted block, saving from the keyboard.
#include "tests/editor/support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/commands.h"
#include "engine/editwindow.h"

using namespace editor;
namespace fs = std::filesystem;

namespace {

class EditWindows : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/editwindow_XXXXXX";
        dir = mkdtemp(tmpl);
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(old);
        fs::remove_all(dir);
    }
    static std::string readAll(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static EditWindow* front(et::Editor& e) {
        return dynamic_cast<EditWindow*>(e.app->desktop->current());
    }
    fs::path dir, old;
};

TEST_F(EditWindows, TheFileOfTheCommandLineOpensInFrontWithItsIndicator) {
    std::ofstream("tri.alg", std::ios::binary) << "ALGORITHME Tri\r\nDEBUT\r\nFIN\r\n";
    et::Editor e(false, {"tri.alg"});
    e.steps({"", "x", "<F2>"}, [&](size_t i) {
        EditWindow* w = front(e);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(e.row(1).find(" tri.alg "), std::string::npos) << e.row(1);   // the title: the path as given
        EXPECT_EQ(e.cells(2, 1, 15), i == 0 ? "ALGORITHME Tri " : "xALGORITHME Tri");
        // the indicator on the bottom frame, its colon in cell 7; ☼ while modified
        std::string ind = e.cells(23, 2, 14);
        EXPECT_EQ(ind, i == 0 ? "═════ 1:1 ════" : i == 1 ? "☼════ 1:2 ════" : "═════ 1:2 ════") << i;
        if (i == 2) { EXPECT_EQ(readAll("tri.alg"), "xALGORITHME Tri\r\nDEBUT\r\nFIN\r\n"); }
    });
    EXPECT_EQ(readAll("tri.BAK"), "ALGORITHME Tri\r\nDEBUT\r\nFIN\r\n");
}

TEST_F(EditWindows, AnUntitledWindowAndTheClipboardWindowAreTitled) {
    et::Editor e;
    ASSERT_NE(e.app->ClipboardWindow, nullptr);
    EXPECT_EQ(ClipboardEditor, static_cast<EditWindow*>(e.app->ClipboardWindow)->editor);
    EXPECT_FALSE(ClipboardEditor->undoAllowed);
    // the last item of the Edition menu (its letter p is also that of Couper)
    const std::string showClipboard = "<Alt+E><Up><Enter>";
    e.steps({"<Alt+F>n", "abc<Shift+Left><Shift+Left><Ctrl+Ins>", showClipboard, "<Alt+F3>", showClipboard}, [&](size_t i) {
        switch (i) {
            case 0: EXPECT_NE(e.row(1).find(" Sans nom "), std::string::npos) << e.row(1); break;
            case 2:   // the clipboard shown, holding the copied text selected
                EXPECT_NE(e.row(1).find(" Presse-papier "), std::string::npos) << e.row(1);
                EXPECT_EQ(e.cells(2, 1, 3), "bc ");
                EXPECT_TRUE(e.app->ClipboardWindow->state & views::sfVisible);
                break;
            case 3:   // closing it only hides it
                EXPECT_FALSE(e.app->ClipboardWindow->state & views::sfVisible);
                EXPECT_NE(e.row(1).find(" Sans nom "), std::string::npos) << e.row(1);
                break;
            case 4: EXPECT_EQ(e.cells(2, 1, 3), "bc "); break;
            default: break;
        }
    });
}

// Closing a modified window asks; Annuler keeps it, Non closes it unsaved, Oui saves it.
TEST_F(EditWindows, TheCloseQuestion) {
    struct Case { const char* answer; bool open; const char* file; };
    for (const Case& c : {Case{"<Esc>", true, "q"}, Case{"n", false, "q"}, Case{"o", false, "Xq"}}) {
        std::ofstream("q.alg", std::ios::binary) << "q";
        et::Editor e(false, {"q.alg"});
        std::string question;
        e.steps({"X<Alt+F3>", c.answer}, [&](size_t i) {
            if (i == 0) question = e.dev.screenText();
            if (i == 1) {
                EXPECT_EQ(front(e) != nullptr, c.open) << c.answer;
            }
        });
        EXPECT_NE(question.find("q.alg a été modifié. Sauver?"), std::string::npos) << question;
        EXPECT_NE(question.find("Oui"), std::string::npos);
        EXPECT_NE(question.find("Annuler"), std::string::npos);
        EXPECT_EQ(readAll("q.alg"), c.file) << c.answer;
    }
}

TEST_F(EditWindows, QuittingAsksForEveryModifiedText) {
    et::Editor e;
    std::string question;
    uint16_t r = e.steps({"<Alt+F>nabc<Alt+Q>", "<Esc>", "<Alt+Q>", "n"}, [&](size_t i) {
        if (i == 0) question = e.dev.screenText();
        if (i == 1) { EXPECT_NE(front(e), nullptr); }   // Esc: the program goes on
    });
    EXPECT_NE(question.find("Sauver fichier ?"), std::string::npos) << question;
    EXPECT_EQ(r, cmQuit);
}

// Going to another window is not closing this one: nothing is asked, the text stays modified,
// and quitting still asks for it.
TEST_F(EditWindows, GoingToAnotherWindowAsksNothing) {
    struct Case { const char* name; const char* keys; bool click; };
    for (const Case& c : {Case{"F6", "<F6>", false}, Case{"Shift+F6", "<Shift+F6>", false},
                          Case{"menu", "<Alt+N>s", false}, Case{"click", "", true}}) {
        std::ofstream("a.alg", std::ios::binary) << "a";
        std::ofstream("b.alg", std::ios::binary) << "b";
        et::Editor e(false, {"a.alg"});
        e.steps({"<F3>b.alg<Enter><Alt+N>t"}, [&](size_t) {});   // b in front, both tiled
        EditWindow* b = front(e);
        ASSERT_NE(b, nullptr);
        e.steps({"X"}, [&](size_t) {});
        if (c.click) {   // on the text of the window of a.alg, on the right half
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 50, 5, 1, 1, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 50, 5, 0, 1, 0}));
        }
        std::string screen;   // as the keys leave it, a question still open
        e.steps({c.keys}, [&](size_t) { screen = e.dev.screenText(); });
        EXPECT_EQ(screen.find("Sauver?"), std::string::npos) << c.name << "\n" << screen;
        ASSERT_NE(front(e), nullptr) << c.name;
        EXPECT_NE(front(e), b) << c.name;
        EXPECT_TRUE(b->editor->modified) << c.name;
        std::string question;
        uint16_t r = e.steps({"<Alt+Q>", "<Esc>"}, [&](size_t i) { if (i == 0) question = e.dev.screenText(); });
        EXPECT_NE(question.find("b.alg a été modifié. Sauver?"), std::string::npos) << c.name << "\n" << question;
        EXPECT_NE(r, cmQuit) << c.name;
    }
}

// A file has one window: the file of the command line that the desktop already shows, or a file
// opened again with F3 (under another spelling of its name too), brings its window to the front,
// with the changes it holds.
TEST_F(EditWindows, AFileAlreadyOpenIsShownInItsWindow) {
    std::ofstream("a.alg", std::ios::binary) << "a";
    std::ofstream("b.alg", std::ios::binary) << "b";
    auto windowsOn = [](et::Editor& e, const std::string& name) {
        int n = 0;
        for (views::View* v : e.app->desktop->children())
            if (auto* w = dynamic_cast<EditWindow*>(v))
                if (w->editor && fs::path(w->editor->fileName).filename() == name) ++n;
        return n;
    };
    {
        et::Editor e(false, {"a.alg"});
        e.steps({"<Alt+O>v"}, [&](size_t) {});   // the desktop saved with a.alg open
    }
    et::Editor e(false, {"a.alg"});
    e.steps({""}, [&](size_t) {});
    EXPECT_EQ(windowsOn(e, "a.alg"), 1);
    ASSERT_NE(front(e), nullptr);
    EXPECT_EQ(fs::path(front(e)->editor->fileName).filename(), "a.alg");
    EditWindow* a = front(e);
    e.steps({"X<F3>b.alg<Enter>", "<F3>./a.alg<Enter>"}, [&](size_t i) {
        if (i == 0) { EXPECT_EQ(fs::path(front(e)->editor->fileName).filename(), "b.alg"); }
    });
    EXPECT_EQ(front(e), a);
    EXPECT_EQ(windowsOn(e, "a.alg"), 1);
    EXPECT_EQ(a->editor->text(), "Xa");
    EXPECT_TRUE(a->editor->modified);
}

// Each question at quit comes with its text in front: "Sauver fichier ?" names no file, so the
// window asked about is the front one while the question shows.
TEST_F(EditWindows, QuittingShowsTheTextEachQuestionIsAbout) {
    et::Editor e;
    auto frontmost = [&]() -> EditWindow* {
        const auto& views = e.app->desktop->children();   // back to front
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto* w = dynamic_cast<EditWindow*>(*it); w && (w->state & views::sfVisible)) return w;
        return nullptr;
    };
    EditWindow* asked[2] = {nullptr, nullptr};
    e.steps({"<Alt+F>nPREMIER<Alt+F>nSECOND<Alt+N>t<F6><Alt+Q>", "n", "<Esc>"}, [&](size_t i) {
        if (i > 1) return;
        asked[i] = frontmost();
        ASSERT_NE(asked[i], nullptr);
        EXPECT_TRUE(asked[i]->editor->modified) << i;
        EXPECT_NE(e.dev.screenText().find("Sauver fichier ?"), std::string::npos) << i;
        if (i == 1) { EXPECT_FALSE(asked[0]->editor->modified); }   // the Non went to the text in front
    });
    EXPECT_NE(asked[0], asked[1]);
}

TEST_F(EditWindows, APasteIsOneChangeInTheTextsOwnLineEnds) {
    std::ofstream("p.alg", std::ios::binary) << "fin\n";
    et::Editor e(false, {"p.alg"});
    e.steps({""}, [&](size_t) {});
    e.dev.pushEvent(console::InputEvent::ofPaste("un\rdeux\r\n   trois\r"));
    e.steps({"", "<Alt+Backspace>"}, [&](size_t i) {
        EditWindow* w = front(e);
        ASSERT_NE(w, nullptr);
        if (i == 0) {
            EXPECT_EQ(w->editor->text(), "un\ndeux\n   trois\nfin\n");   // LF like the file, no indent added
            EXPECT_EQ(e.cells(4, 1, 8), "   trois");
        } else {
            EXPECT_EQ(w->editor->text(), "fin\n");   // one undo step
        }
    });
}

}  // namespace
