// The F10 option menu: its box, its letters in either case, the Trace line after a simulation.
#include "tests/shell_runs/runs_fixture.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

namespace {
// Twenty arrows between the two side marks make 22 columns, the same width as item() gives with
// its 12-character text; expectMenu adds the blank 23rd column.
std::string edge(const char* arrow) {
    std::string s = "►";
    for (int i = 0; i < 20; ++i) s += arrow;
    return s + "◄";
}
std::string item(char letter, const char* text) { return std::string("►  ") + letter + "   : " + text + "◄"; }

// Trace goes between Simuler and Imprimer. Without it there are eight items and two edges, ten
// rows on screen rows 2 to 11; with it the box reaches row 12.
std::vector<std::string> menuLines(bool withTrace) {
    std::vector<std::string> lines = {edge("▼"),
                                      item('E', "Editer      "),
                                      item('A', "Arranger    "),
                                      item('X', "eXécuter    "),
                                      item('S', "Simuler     ")};
    if (withTrace) lines.push_back(item('T', "Trace       "));
    for (auto l : {item('I', "Imprimer    "), item('M', "Masque      "), item('O', "Options     "),
                   item('U', "Utilisation ")})
        lines.push_back(l);
    lines.push_back(edge("▲"));
    return lines;
}
}  // namespace

class Menu : public RunsTest {
protected:
    void SetUp() override {
        RunsTest::SetUp();
        // The prompt looks the name up before it runs the tool, so the file has to exist for the
        // Alt+S runs below.
        writeFile("prog.alg", "ALGO prog\r\n");
        toolWrites(calvexFiles());
    }
    void expectMenu(bool withTrace) {
        auto lines = menuLines(withTrace);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(at(1, 2 + static_cast<int>(i), 23), lines[i] + " ") << "menu row " << i;
        // The message has 46 characters, so with 34 blanks all 80 columns are compared and remains
        // of the former bottom line would show.
        EXPECT_EQ(row(25), "Choisir une option avec la lettre en majuscule" + std::string(34, ' '));
    }
};

TEST_F(Menu, NineLinesAtStartTenAfterASimulation) {
    EXPECT_FALSE(runShell("<F10>"));
    expectMenu(false);
    EXPECT_EQ(attrAt(4, 3), 0x31) << "letter: blue on cyan";
    EXPECT_EQ(attrAt(1, 3), 0x39) << "rest: light blue on cyan";
    EXPECT_EQ(attrAt(23, 11), 0x39) << "the box is 23 columns wide";
    // The box without Trace ends on row 11, so row 12 still shows what lies under the menu.
    EXPECT_NE(at(1, 12, 1), " ");

    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><F10>"));
    expectMenu(true);
    EXPECT_EQ(attrAt(23, 12), 0x39);

    shell::ResetShell(dev);
    // Removing the log makes runs() count from here: one simulation and one execution give the 2
    // expected below.
    fs::remove(dir_ / "standin.log");
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+X><F10>t"));
    expectMenu(false);
    EXPECT_EQ(runs().size(), 2u) << "T does nothing after an execution";
}

TEST_F(Menu, LettersInEitherCaseAndOthersIgnored) {
    struct Case {
        const char* keys;
        const char* title;
    } cases[] = {
        {"<F10>s", "[        S  I  M  U  L  A  T  I  O  N        ]"},
        {"<F10>X", "[          E  X  E  C  U  T  I  O  N         ]"},
        {"<F10>9z<F1><Down><End><Right>a", "[       I  N  D  E  N  T  A  T  I  O  N      ]"},
    };
    for (const Case& c : cases) {
        shell::ResetShell(dev);
        EXPECT_FALSE(runShell(c.keys));
        EXPECT_EQ(at(20, 10, 46), c.title) << c.keys;
    }
    shell::ResetShell(dev);
    // The same stray keys without a final letter must leave the menu open, neither closed nor
    // moved to another choice.
    EXPECT_FALSE(runShell("<F10>9z<F1><Down><End><Right>"));
    expectMenu(false);
}

TEST_F(Menu, FileCommandsAlwaysAskEvenWithACurrentFile) {
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><F10>S"));
    EXPECT_EQ(at(39, 12, 26), std::string(26, ' '));
    shell::ResetShell(dev);
    fs::remove(dir_ / "standin.log");
    // Up brings back the last accepted name and Enter takes it, so the log holds the same
    // simulation twice.
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><F10>S<Up><Enter>"));
    EXPECT_EQ(runs(), (std::vector<std::string>{"Calvex.Exe|prog.ALG|S|OUI|3", "Calvex.Exe|prog.ALG|S|OUI|3"}));
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
    EXPECT_EQ(row(1).substr(0, 10), "R.M TALBEN");
}

TEST_F(Menu, EscAndACancelledPromptCloseTheMenu) {
    EXPECT_FALSE(runShell(""));
    // keys() goes on with the running shell, so this picture is the one to come back to, both
    // after Esc and after a cancelled prompt.
    std::string before = screen();
    EXPECT_FALSE(keys("<F10><Esc>"));
    EXPECT_EQ(screen(), before);
    // Esc in the prompt opened from the menu goes back to the windows, not to the menu.
    EXPECT_FALSE(keys("<F10>a<Esc>"));
    EXPECT_EQ(screen(), before);
    EXPECT_TRUE(g.noFile);
}

TEST_F(Menu, EditFromTheMenuTitlesWindowThreeInLowerCase) {
    EXPECT_FALSE(runShell("<F10>e"));
    EXPECT_EQ(g.win(3).title, "résultats"_cp);
    EXPECT_EQ(runs(), std::vector<std::string>{"Scrivel.Exe"});
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
}

TEST_F(Menu, TraceFromTheMenuStartsTheReplay) {
    toolWrites(calvexFiles("  1a\r\n  2b\r\n  3c\r\n"));
    // The check runs before the replay returns, because its return opens the closed windows again.
    dev.whenSpent([] {   // while the replay waits for its next key
        EXPECT_FALSE(g.win(2).isOpen);
        EXPECT_EQ(g.activeWindow, 4);
    });
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><F10>T"));
    EXPECT_EQ(row(25).substr(0, 6), "F9:Pas");
}

TEST_F(Menu, UsageViewerKeepsTheActiveWindow) {
    EXPECT_FALSE(runShell("<F6><F10>U<Esc>"));
    EXPECT_EQ(g.activeWindow, 1);
}

TEST_F(Menu, ScreenOfTheMenuAfterASimulation) {
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><F10>"));
    expectGoldenScreen("menu_after_simulation.txt");
}
