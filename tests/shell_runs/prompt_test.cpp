// The file-name prompt of the tool commands: its box, the line editor, the last name, the choice
// from the file list and the lookup of the name.
#include "tests/shell_runs/runs_fixture.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

namespace {
// The 44 bars and two corners make 46 columns, the width of the box from column 20 to 65.
std::string rule(const char* left, const char* right) {
    std::string s = left;
    for (int i = 0; i < 44; ++i) s += "═";
    return s + right;
}
}  // namespace

class Prompt : public RunsTest {
protected:
    void SetUp() override {
        RunsTest::SetUp();
        toolWrites(calvexFiles());
    }
    // The box starts at column 20 and its border and label take 19 columns, so the field starts at
    // 39; its 26 columns end at 64, just before the right border.
    std::string field() { return at(39, 12, 26); }
};

TEST_F(Prompt, BoxOfEachCommandIsExact) {
    struct Case {
        const char* keys;
        const char* title;
    } cases[] = {
        {"<Alt+S>", "[        S  I  M  U  L  A  T  I  O  N        ]"},
        {"<Alt+X>", "[          E  X  E  C  U  T  I  O  N         ]"},
        {"<Alt+A>", "[       I  N  D  E  N  T  A  T  I  O  N      ]"},
    };
    for (const Case& c : cases) {
        shell::ResetShell(dev);
        EXPECT_FALSE(runShell(c.keys));
        EXPECT_EQ(at(20, 10, 46), c.title) << c.keys;
        EXPECT_EQ(at(20, 11, 46), rule("╔", "╗"));
        EXPECT_EQ(at(20, 12, 46), "║Nom du fichier : ?" + std::string(26, ' ') + "║");
        EXPECT_EQ(at(20, 13, 46), rule("╚", "╝"));
        EXPECT_EQ(attrAt(20, 10), 0x70) << "black on light grey";
        EXPECT_EQ(attrAt(20, 12), 0x1F) << "white on blue";
        // The text has 72 characters and the 8 blanks fill the row to 80, so nothing of the former
        // bottom line may remain.
        EXPECT_EQ(row(25), "F3:Selectionner      ↑↓:Dernier      Entrée:Valider          Esc:Quitter" +
                               std::string(8, ' '));
        // The cursor is counted from 0 while at() counts from 1: 38 and 11 are column 39 of row
        // 12, the first place of the field.
        EXPECT_EQ(dev.cursor().x, 38);
        EXPECT_EQ(dev.cursor().y, 11);
    }
    // Opening a prompt alone must not start a tool, whichever of the three commands asked.
    EXPECT_TRUE(runs().empty());
}

TEST_F(Prompt, EscCancelsAndTheNextCommandAsksAgain) {
    writeFile("prog.alg", "");
    EXPECT_FALSE(runShell("<Alt+S>prog<Esc>"));
    EXPECT_TRUE(g.noFile);
    EXPECT_EQ(g.currentFile, "prog") << "the name keeps what was typed";
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
    // This continues the same session, so currentFile still holds "prog"; the field must be blank
    // all the same, as a name comes back only on request with Up or Down.
    EXPECT_FALSE(keys("<Alt+S>"));
    EXPECT_EQ(field(), std::string(26, ' ')) << "the prompt starts with an empty field";
    EXPECT_TRUE(runs().empty());
}

TEST_F(Prompt, AcceptedNamesAndWhatTheChildIsGiven) {
    writeFile("prog.alg", "");
    writeFile("d.x/algo", "");
    writeFile("lib/far.alg", "");
    writeFile("Up.Alg", "");
    writeFile("sous/prog.alg", "");
    // The tools' own directory stays in the list so that the command still finds its program;
    // "lib" is added so that far.alg can be found from outside the working directory.
    usePath({STANDINS_DIR, (dir_ / "lib").string()});
    struct Case {
        const char* typed;
        const char* argument;
    } cases[] = {
        {"prog", "prog.ALG"},         // no dot: ".ALG" added
        {"prog.alg", "prog.alg"},     // as typed
        {"d.x\\algo", "d.x/algo"},    // a dot in the directory part: nothing added
        {"d.x/algo", "d.x/algo"},     // "/" as well as "\"
        {"sous/prog", "sous/prog.ALG"},
        {"far", "far.ALG"},           // found only along PATH, still passed bare
        {"UP", "UP.ALG"},             // matched ignoring case
    };
    for (const Case& c : cases) {
        // Without a fresh log the exact comparison with one run would also see the runs of the
        // earlier cases.
        fs::remove(dir_ / "standin.log");
        shell::ResetShell(dev);
        EXPECT_FALSE(runShell(std::string("<Alt+S>") + c.typed + "<Enter>"));
        EXPECT_EQ(runs(), std::vector<std::string>{std::string("Calvex.Exe|") + c.argument + "|S|OUI|3"}) << c.typed;
        EXPECT_FALSE(g.noFile);
        // The name to recall is the one typed, without what the lookup added: for "prog" the tool
        // gets "prog.ALG" but lastName stays "prog".
        EXPECT_EQ(g.lastName, c.typed);
    }
}

TEST_F(Prompt, NameFoundNowhereIsError4) {
    EXPECT_FALSE(runShell("<Alt+S>nope<Enter>"));
    EXPECT_EQ(at(1, 25, 28), " Erreur : Fichier inexistant");
    EXPECT_TRUE(g.noFile);
    // A name that was not found is remembered too, so it can be recalled and corrected.
    EXPECT_EQ(g.lastName, "nope");
    shell::ResetShell(dev);
    // The second Enter is for the error line, which waits for a key; after it the normal bottom
    // line is back and no tool has run.
    EXPECT_FALSE(runShell("<Alt+S>nope<Enter><Enter>"));
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
}

TEST_F(Prompt, LineEditorOverwritesRefusesThe26thAndRecallsTheLastName) {
    writeFile("abc.alg", "");
    // Up recalls the last accepted name; Home then typing overwrites it from its first character.
    EXPECT_FALSE(runShell("<Alt+S>abc<Enter><F10>S<Up><Home>x"));
    EXPECT_EQ(field(), "xbc" + std::string(23, ' '));
    // One character was typed after Home, so the cursor stands on the second place of the field:
    // 38 + 1, counted from 0.
    EXPECT_EQ(dev.cursor().x, 39);
    shell::ResetShell(dev);
    // Of the 30 letters typed 25 are kept, and the 26th column stays blank.
    EXPECT_FALSE(runShell("<Alt+S>" + std::string(30, 'a')));
    EXPECT_EQ(field(), std::string(25, 'a') + " ");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S>abcd<Left><Left>XY<Down>"));
    EXPECT_EQ(field(), std::string(26, ' ')) << "no name accepted yet: Down recalls an empty one";
    shell::ResetShell(dev);
    // Two Lefts from the end of "abcd" put the cursor on "c": X and Y replace "c" and "d", and Z,
    // typed at the end, lengthens the name to "abXYZ".
    EXPECT_FALSE(runShell("<Alt+S>abcd<Left><Left>XYZ"));
    EXPECT_EQ(field(), "abXYZ" + std::string(21, ' '));
}

TEST_F(Prompt, F3ChoosesFromTheFileList) {
    for (const char* name : {"a.alg", "b.alg", "c.alg", "d.alg"}) writeFile(name, "");
    int chooserX1 = 0, active = 0;   // while the list waits for its next key
    // Choosing or cancelling puts window 5 back in its usual place, so its position and the active
    // window are noted while the list is still open.
    dev.whenSpent([&] { chooserX1 = g.win(5).x1, active = g.activeWindow; });
    EXPECT_FALSE(runShell("<Alt+S><F3><Down><Down>"));
    // Window 5 lies under the prompt box, active, with its bar on the third name.
    EXPECT_EQ(at(20, 14, 11), "╔5 Fichiers");
    EXPECT_EQ(at(65, 23, 1), "╝");
    // The frame's top is row 14 and the names start on row 15, so the third one is on row 17.
    EXPECT_EQ(at(21, 17, 5), "c.alg");
    EXPECT_EQ(active, 5);
    EXPECT_EQ(at(20, 12, 19), "║Nom du fichier : ?");
    // The list is of the working directory: the name alone, so that window 1's title shows it.
    std::string chosen = "c.alg";
    EXPECT_EQ(at(39, 12, 7), "c.alg  ");
    EXPECT_EQ(chooserX1, 20);

    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S><F3><Down><Down><Enter>"));
    // The chosen name already has its extension, so it reaches the tool unchanged, with no ".ALG"
    // added.
    EXPECT_EQ(runs(), std::vector<std::string>{"Calvex.Exe|" + chosen + "|S|OUI|3"});
    EXPECT_EQ(g.currentFile, chosen);
    EXPECT_EQ(g.lastName, chosen);
    const shell::ShellWindow& w5 = g.win(5);
    // The list borrows window 5 for the choice; afterwards its corners and frame must be those of
    // the normal layout again.
    EXPECT_EQ((std::vector<int>{w5.x1, w5.y1, w5.x2, w5.y2, w5.frameStyle}), (std::vector<int>{61, 1, 79, 23, 0}));
    EXPECT_EQ(g.activeWindow, 1);
}

TEST_F(Prompt, F3FromAnotherDirectoryPutsItsShorterFormInFront) {
    writeFile("sub/x.alg", "");
    writeFile("top.alg", "");
    struct Case { const char* mask; std::string chosen; };
    const std::vector<Case> cases = {
        {"sub", "sub/x.alg"},
        {"sub\\..", "top.alg"},   // back in the working directory
    };
    for (const Case& c : cases) {
        shell::ResetShell(dev);
        // The mask decides which directory the list shows, and Enter at once takes its first name.
        // With "sub" the path goes in front; with "sub\.." it shortens to nothing.
        EXPECT_FALSE(runShell(std::string("<Alt+M>") + c.mask + "<Enter><Alt+S><F3><Enter>"));
        EXPECT_EQ(g.currentFile, c.chosen) << c.mask;
        // The last three letters are left out of the search, so "sub/x.alg" is looked for as
        // "sub/x." and the spelling of the extension does not matter.
        EXPECT_NE(row(2).find(c.chosen.substr(0, c.chosen.size() - 3)), std::string::npos) << row(1);
    }
}

TEST_F(Prompt, F3ThenEscCancelsWithNoWindowActive) {
    writeFile("a.alg", "");
    EXPECT_FALSE(runShell("<Alt+X><F3><End><Esc>"));
    EXPECT_TRUE(g.noFile);
    // The number stays 5 after the cancel although the window is back in its place; that no window
    // is active shows in the frame styles, all 0.
    EXPECT_EQ(g.activeWindow, 5);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(g.win(n).frameStyle, 0) << n;
    EXPECT_EQ(g.win(5).x1, 61);
    EXPECT_TRUE(runs().empty());
}

TEST_F(Prompt, ScreenOfThePromptAndOfTheFileList) {
    for (const char* name : {"a.alg", "b.alg", "c.alg"}) writeFile(name, "");
    EXPECT_FALSE(runShell("<Alt+X>"));
    expectGoldenScreen("prompt_execution.txt");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+X><F3><Down>"));
    EXPECT_EQ(at(39, 12, 26), "b.alg" + std::string(21, ' '));
    std::string text = screen();
    // With this variable set the test writes its reference file again and returns before the
    // comparison, so such a run proves nothing about the screen.
    if (std::getenv("VELMORANT_UPDATE_GOLDEN")) {
        std::ofstream(std::string(TEST_SOURCE_DIR) + "/golden/prompt_file_list.txt", std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, golden("prompt_file_list.txt"));
}

TEST_F(Prompt, ALongRecalledNameStaysInsideTheBox) {
    std::string name = "dossier_tres_long/algorithme_long.alg";   // longer than the field
    writeFile(name, "");
    // The name has 37 characters and typing stops at 25, so it is set directly. ResetShell forgets
    // the last name, hence the same assignment after each reset below.
    g.lastName = name;
    EXPECT_FALSE(runShell("<Alt+S><Up>"));
    EXPECT_EQ(at(20, 12, 46), "║Nom du fichier : ?" + name.substr(0, 26) + "║");
    // The cursor stops on the 26th column of the field, not after the 37th character, which would
    // be outside the box.
    EXPECT_EQ(dev.cursor().x, 38 + 25);
    shell::ResetShell(dev);
    g.lastName = name;
    EXPECT_FALSE(runShell("<Alt+S><Up><Home><Del>"));
    // Deleting the first character moves the name one place left, so its 27th character comes into
    // view at the right end.
    EXPECT_EQ(at(20, 12, 46), "║Nom du fichier : ?" + name.substr(1, 26) + "║");
    shell::ResetShell(dev);
    g.lastName = name;
    EXPECT_FALSE(runShell("<Alt+S><Up><Enter>"));
    EXPECT_EQ(g.currentFile, name) << "the whole name is kept";
}
