// Alt+P and Alt+C: the translator's command line, the translation in window 1 under its own
// name (the algorithm staying the current file), the listing when the translation failed, and
// the prompt's title.
#include "tests/shell_runs/runs_fixture.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

class Translate : public RunsTest {
protected:
    void SetUp() override {
        RunsTest::SetUp();
        // The name is lower case on disk; typing "prog" at the prompt yields prog.ALG, the form
        // seen in the tool's arguments and the titles.
        writeFile("prog.alg", "ALGORITHME prog ;\r\nDEBUT\r\nFIN.\r\n");
    }
};

TEST_F(Translate, EachLanguageShowsItsTranslationInWindowOne) {
    struct Case {
        const char* keys;
        const char* argument;
        const char* file;
        const char* firstLine;
        char command;
    } cases[] = {
        {"<Alt+P>prog<Enter>", "Traduq.Exe|prog.ALG|PASCAL", "prog.PAS", "program prog;", 'P'},
        {"<Alt+C>prog<Enter>", "Traduq.Exe|prog.ALG|C", "prog.C", "/* Algorithme prog */", 'C'},
    };
    for (const Case& c : cases) {
        // Without the reset the second case would still have a current file, no name would be
        // asked, and the typed "prog" would not go to a prompt.
        shell::ResetShell(dev);
        // The log would otherwise still hold the first case's run, and runs() must show this
        // case's alone.
        fs::remove(dir_ / "standin.log");
        // In these tests "1" in Erreur.Vlm goes with a translation that is shown, and "0" with a
        // failed one. The listing is supplied here too, so the checks prove that the translation
        // was chosen over it.
        toolWrites({{"Erreur.Vlm", "1\r\n"}, {"Fcompil.Vlm", "listing\r\n"}, {c.file, std::string(c.firstLine) + "\r\nsuite\r\n"}});
        EXPECT_FALSE(runShell(c.keys));
        EXPECT_EQ(runs(), std::vector<std::string>{c.argument});
        EXPECT_EQ(g.win(1).title, c.file);
        EXPECT_EQ(g.win(1).line(1), c.firstLine);
        EXPECT_EQ(g.win(1).line(2), "suite");
        EXPECT_EQ(g.currentFile, "prog.ALG") << "the algorithm stays the current file";
        EXPECT_EQ(g.lastCommand, c.command);
        // Three cells for the corner, window number and blank, then the name: 11 cells for
        // prog.PAS, 9 for prog.C.
        EXPECT_EQ(at(1, 2, 3 + static_cast<int>(std::string(c.file).size())), std::string("┌1 ") + c.file) << "the title on the frame";
    }
}

TEST_F(Translate, AFailedTranslationShowsTheListingUnderTheAlgorithmsName) {
    toolWrites({{"Erreur.Vlm", "0\r\n"}, {"Fcompil.Vlm", "   1 ALGORITHME prog\r\n*** Erreur (ligne 1, colonne 18) : ';' attendu\r\n"}});
    EXPECT_FALSE(runShell("<Alt+C>prog<Enter>"));
    // The window's file and its title differ here: the text comes from the listing, while the
    // title names the algorithm.
    EXPECT_EQ(g.win(1).fileName, "Fcompil.Vlm");
    EXPECT_EQ(g.win(1).title, "prog.ALG");
    EXPECT_EQ(g.win(1).line(2), "*** Erreur (ligne 1, colonne 18) : ';' attendu");
    EXPECT_EQ(g.lastCommand, 'C');
}

TEST_F(Translate, TheSecondTranslationAsksNoNameAndTheWindowIsBrowsed) {
    std::string lines;
    for (int i = 1; i <= 40; ++i) lines += "ligne " + std::to_string(i) + "\r\n";
    // Both translations are laid out at once because the two runs happen within a single runShell
    // call, with no chance to change the files between them.
    toolWrites({{"Erreur.Vlm", "1\r\n"}, {"Fcompil.Vlm", "listing\r\n"}, {"prog.C", lines}, {"prog.PAS", lines}});
    EXPECT_FALSE(runShell("<Alt+C>prog<Enter><Alt+P>"));
    EXPECT_EQ(runs(), (std::vector<std::string>{"Traduq.Exe|prog.ALG|C", "Traduq.Exe|prog.ALG|PASCAL"}));
    EXPECT_EQ(g.win(1).title, "prog.PAS");
    // F6 reaches window 1 and the browsing keys move in the translation.
    while (g.activeWindow != 1) ASSERT_FALSE(keys("<F6>"));
    EXPECT_FALSE(keys("<End>"));
    EXPECT_EQ(g.win(1).lineNumber, 40);
    EXPECT_FALSE(keys("<Home>"));
    EXPECT_EQ(g.win(1).lineNumber, 1);
}

TEST_F(Translate, ThePromptIsTitledAndEscLeavesEverythingAsItWas) {
    // The keys run out with the prompt still open, so its title can be read before Esc is sent.
    EXPECT_FALSE(runShell("<Alt+P>"));
    EXPECT_NE(screen().find("T  R  A  D  U  C  T  I  O  N"), std::string::npos);
    EXPECT_FALSE(keys("<Esc>"));
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(g.win(1).title, "Algorithme");
}

TEST_F(Translate, AltIPrintsTheTranslationThatWindowOneShows) {
    ::setenv("VELMORANT_PRINTER", (dir_ / "lpt1.out").c_str(), 1);
    // The three texts that could be printed, algorithm, listing and translation, all differ, so
    // the output shows which one was taken.
    toolWrites({{"Erreur.Vlm", "1\r\n"}, {"Fcompil.Vlm", "listing\r\n"}, {"prog.C", "int main(void) {\r\n}\r\n"}});
    EXPECT_FALSE(runShell("<Alt+C>prog<Enter><Alt+I>"));
    ::unsetenv("VELMORANT_PRINTER");
    std::ifstream in(dir_ / "lpt1.out", std::ios::binary);
    std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must match byte for byte, CR LF line ends included, with nothing added before or
    // after the text.
    EXPECT_EQ(printed, "int main(void) {\r\n}\r\n");
}
