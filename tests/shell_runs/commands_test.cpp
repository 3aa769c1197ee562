// The tool commands from their Alt keys: command lines, reloads, titles, windows opened and
// closed, the active window, and the failures of a run.
#include "tests/shell_runs/runs_fixture.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

class Commands : public RunsTest {
protected:
    void SetUp() override {
        RunsTest::SetUp();
        writeFile("prog.alg", "ALGO prog\r\nDEBUT\r\nFIN\r\n");
    }
};

TEST_F(Commands, ArgumentStringsWithTheDefaultOptions) {
    auto files = calvexFiles();
    files["Erreur.Vlm"] = "0";
    toolWrites(files);
    // The first Alt+E comes before a file is chosen, so the editor starts without an argument. The
    // name typed for Alt+S becomes prog.ALG and serves the later commands without another prompt.
    // Simulation and execution run the same tool and differ in the S or N after the name.
    EXPECT_FALSE(runShell("<Alt+E><Alt+S>prog<Enter><Alt+A><Alt+X><Alt+S><Alt+E>"));
    EXPECT_EQ(runs(), (std::vector<std::string>{"Scrivel.Exe", "Calvex.Exe|prog.ALG|S|OUI|3", "Alignor.Exe|prog.ALG|4|OUI",
                                                "Calvex.Exe|prog.ALG|N|OUI|3", "Calvex.Exe|prog.ALG|S|OUI|3",
                                                "Scrivel.Exe|prog.ALG"}));
    EXPECT_EQ(g.lastCommand, 'E');
}

// A name that starts with "-" reaches the tools after "--", never as an option.
TEST_F(Commands, ANameStartingWithADashComesAfterTheEndOfOptions) {
    writeFile("-p.alg", "ALGO p\r\nDEBUT\r\nFIN\r\n");
    auto files = calvexFiles();
    files["Erreur.Vlm"] = "0";
    toolWrites(files);
    EXPECT_FALSE(runShell("<Alt+S>-p<Enter><Alt+A><Alt+X><Alt+E>"));
    // The "--" is there because the name starts with a dash; the command lines for prog in the
    // test above have none.
    EXPECT_EQ(runs(), (std::vector<std::string>{"Calvex.Exe|--|-p.ALG|S|OUI|3", "Alignor.Exe|--|-p.ALG|4|OUI",
                                                "Calvex.Exe|--|-p.ALG|N|OUI|3", "Scrivel.Exe|--|-p.ALG"}));
}

TEST_F(Commands, SimulationReloadsWindowsOneToFourAndActivatesWindowOne) {
    // The first three characters of a simulation line are an algorithm line number, and window 4
    // shows the text after them.
    toolWrites(calvexFiles("  1premier pas\r\n  2second\r\n"));
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter>"));
    struct Case {
        int n;
        const char* file;
        const char* title;
        const char* first;
    } cases[] = {
        {1, "Fcompil.Vlm", "prog.ALG", "listing 1"},
        {2, "Donnees.Vlm", "Données", "donnee 1"},
        {3, "Resultats.Vlm", "Résultats", "resultat 1"},
        {4, "Simulation.Vlm", "Simulation", "premier pas"},
    };
    for (const Case& c : cases) {
        // Window 1 reads the listing from Fcompil.Vlm but carries the name of the algorithm as its
        // title.
        EXPECT_EQ(g.win(c.n).fileName, c.file);
        EXPECT_EQ(g.win(c.n).title, cp437::fromUtf8(c.title));
        EXPECT_EQ(g.win(c.n).line(1), c.first);
        EXPECT_TRUE(g.win(c.n).isOpen);
    }
    EXPECT_EQ(g.activeWindow, 1);
    EXPECT_EQ(g.win(1).frameStyle, 1);
    EXPECT_EQ(g.win(6).frameStyle, 0);
    EXPECT_EQ(g.lastCommand, 'S');
    EXPECT_EQ(at(1, 2, 11), "╔1 prog.ALG");
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
}

TEST_F(Commands, ExecutionClosesWindowFourUntilTheNextSimulation) {
    toolWrites(calvexFiles());
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+X>"));
    EXPECT_FALSE(g.win(4).isOpen);
    EXPECT_EQ(g.lastCommand, 'X');
    EXPECT_EQ(g.activeWindow, 1);
    EXPECT_EQ(at(1, 23, 20), std::string(20, ' ')) << "window 4's place is blank";
    // From window 1, three presses go through 2 and 3 to 5.
    EXPECT_FALSE(keys("<F6><F6><F6>"));
    EXPECT_EQ(g.activeWindow, 5) << "F6 skips window 4";
    EXPECT_FALSE(keys("<Shift+F6>"));
    EXPECT_EQ(g.activeWindow, 3);
    // F6 goes to 5, then three steps back pass 3 and 2 and end on 1, with window 4 skipped both
    // ways.
    EXPECT_FALSE(keys("<F6><Shift+F6><Shift+F6><Shift+F6>"));
    EXPECT_EQ(g.activeWindow, 1);
    EXPECT_FALSE(keys("<Alt+S>"));
    EXPECT_TRUE(g.win(4).isOpen);
    // The simulation opens window 4 again, but window 1 is the active one, so this frame is the
    // single-line kind.
    EXPECT_EQ(at(1, 12, 13), "┌4 Simulation");
}

TEST_F(Commands, IndentationShowsTheListingOrTheIndentedFile) {
    struct Case {
        const char* erreur;
        const char* firstLine;
    } cases[] = {{"0", "listing 1"}, {"\r\n  3\r\n", "ALGO prog"}, {"", "listing 1"}, {"256", "ALGO prog"}};
    // Zero selects the listing, and another number the algorithm file itself. Blank lines and
    // spaces before the number are skipped, and an empty file counts as zero. 256 must not pass
    // for zero, as it would if the value were cut to one byte.
    for (const Case& c : cases) {
        shell::ResetShell(dev);
        auto files = calvexFiles();
        files["Erreur.Vlm"] = c.erreur;
        toolWrites(files);
        EXPECT_FALSE(runShell("<Alt+A>prog<Enter>"));
        EXPECT_EQ(g.win(1).line(1), c.firstLine) << c.erreur;
        EXPECT_EQ(g.win(1).title, "prog.ALG");
        EXPECT_EQ(g.activeWindow, 6) << "the active window does not change";
        EXPECT_EQ(g.lastCommand, 'A');
        // The placeholders were written again and windows 2 to 4 show them.
        EXPECT_EQ(g.win(2).line(1), "Cette fenêtre contiendra"_cp);
        EXPECT_EQ(g.win(4).line(1), "Cette fenêtre contiendra"_cp);
    }
}

TEST_F(Commands, AnErreurFileThatIsNotANumberStopsTheShell) {
    // The whole text has to be a number: "3x" is refused although it starts with a digit.
    for (const char* text : {"trois", "3x"}) {
        shell::ResetShell(dev);
        toolWrites({{"Erreur.Vlm", text}, {"Fcompil.Vlm", ""}});
        try {
            runShell("<Alt+A>prog<Enter>");
            ADD_FAILURE() << text;
        } catch (const shell::RunTimeError& e) {
            EXPECT_EQ(e.number, 106);
            EXPECT_EQ(e.file, "Erreur.Vlm");
        }
    }
}

TEST_F(Commands, TraceBeforeAnySimulationIsForbidden) {
    toolWrites(calvexFiles());
    // The second script has simulated, but the execution after it takes the trace away again. No
    // Enter follows, so the error line is still on the screen when the keys run out.
    for (const char* script : {"<Alt+T>", "<Alt+S>prog<Enter><Alt+X><Alt+T>"}) {
        shell::ResetShell(dev);
        EXPECT_FALSE(runShell(script));
        EXPECT_EQ(at(1, 25, 29), " Erreur : Opération interdite") << script;
        EXPECT_EQ(g.win(2).isOpen, true);
    }
}

// A tool found nowhere: error 2, then nothing else changes (no reload, the same screen, the same
// current file and last command); the session goes on and the next command runs normally.
TEST_F(Commands, AMissingToolShowsError2AndLosesNothing) {
    const char* const scripts[] = {"<Alt+E>", "<Alt+A>prog<Enter>", "<Alt+S>prog<Enter>", "<Alt+X>prog<Enter>",
                                   "<Alt+S><Alt+X>"};
    std::string before, file;
    char last = 0;
    int suspends = 0;
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // The last script needs a simulation that succeeds first, so that there is a current file
        // and a last command S to lose. The conversion to std::string makes this compare text, not
        // pointers.
        const bool simulatedFirst = std::string(script) == "<Alt+S><Alt+X>";
        const std::string command = simulatedFirst ? "<Alt+X>" : script;
        // The error line, then (in a second session) what stays after Enter.
        for (const std::string& after : {std::string(), std::string("<Enter>")}) {
            shell::ResetShell(dev);
            usePath({STANDINS_DIR});
            toolWrites(calvexFiles());
            EXPECT_FALSE(runShell(simulatedFirst ? "<Alt+S>prog<Enter>" : ""));
            before = screen();
            file = g.currentFile;
            last = g.lastCommand;
            suspends = dev.suspends();
            usePath({});
            EXPECT_FALSE(keys(command + after));
            if (after.empty()) {
                EXPECT_EQ(at(1, 25, 28), " Erreur : Fichier non trouvé");
            }
        }
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(g.currentFile, file);
        EXPECT_EQ(g.lastCommand, last);
        // The tool is looked up before the screen is handed over, so a failed lookup does not even
        // suspend the device.
        EXPECT_EQ(dev.suspends(), suspends) << "no child started";
        EXPECT_TRUE(g.win(4).isOpen);
        EXPECT_TRUE(exists("Algorithme.Vlm"));
        // The tools are back: the next command runs and reloads as usual.
        usePath({STANDINS_DIR});
        toolWrites(calvexFiles());
        // After the last script prog is already the current file, so no prompt opens and the
        // letters reach the key loop, which ignores them.
        EXPECT_FALSE(keys("<Alt+S>prog<Enter>"));
        EXPECT_EQ(g.win(1).line(1), "listing 1");
        EXPECT_EQ(g.lastCommand, 'S');
        EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
    }
}

TEST_F(Commands, MissingExchangeFileAfterARunStopsTheShell) {
    // The tool itself runs but leaves nothing behind. Unlike a missing tool, this stops the shell,
    // at the first file it reloads.
    toolWrites({});
    try {
        runShell("<Alt+X>prog<Enter>");
        ADD_FAILURE();
    } catch (const shell::RunTimeError& e) {
        EXPECT_EQ(e.file, "Fcompil.Vlm");
    }
}

TEST_F(Commands, EditWithoutAFileGetsNoArgumentAndShowsThePlaceholders) {
    toolWrites(calvexFiles());
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+E>"));
    EXPECT_EQ(runs().back(), "Scrivel.Exe|prog.ALG");
    // After an edit the earlier results no longer show: the windows go back to the placeholder
    // files.
    EXPECT_EQ(g.win(1).fileName, "Algorithme.Vlm");
    EXPECT_EQ(g.win(3).title, "Résultats"_cp);
    EXPECT_EQ(g.win(4).line(1), "Cette fenêtre contiendra"_cp);
    EXPECT_EQ(g.lastCommand, 'E');
    EXPECT_EQ(row(1).substr(0, 10), "R.M TALBEN");
    shell::ResetShell(dev);
    // Esc drops the name typed so far, so the editor starts without an argument.
    EXPECT_FALSE(runShell("<Alt+S>prog<Esc><Alt+E>"));
    EXPECT_EQ(runs().back(), "Scrivel.Exe") << "a cancelled prompt leaves no usable file";
}

TEST_F(Commands, AlgorithmFoundAlongPathIsShownByIndentAndTrace) {
    writeFile("lib/far.alg", "ALGO far\r\nDEBUT\r\n");
    usePath({STANDINS_DIR, (dir_ / "lib").string()});
    auto files = calvexFiles("  2a\r\n  1b\r\n");
    files["Erreur.Vlm"] = "1";
    toolWrites(files);
    EXPECT_FALSE(runShell("<Alt+A>far<Enter>"));
    EXPECT_EQ(g.win(1).line(1), "ALGO far");
    EXPECT_EQ(g.win(1).title, "far.ALG");
    shell::ResetShell(dev);
    // The checks run inside the replay, while it waits for a key, since the windows may change
    // once it has ended.
    dev.whenSpent([] {   // while the replay waits for its next key
        EXPECT_EQ(g.win(1).line(2), "DEBUT");
        EXPECT_EQ(g.win(1).lineNumber, 2);
    });
    EXPECT_FALSE(runShell("<Alt+S>far<Enter><Alt+T><F9>"));
    // The last run is still the simulation: the replay starts no tool.
    EXPECT_EQ(runs().back(), "Calvex.Exe|far.ALG|S|OUI|3");
}

TEST_F(Commands, TraceAfterACancelledPromptDoesNothing) {
    toolWrites(calvexFiles("  1a\r\n  2b\r\n"));
    // The cancelled prompt clears the current file but leaves S as the last command, so that
    // command alone must not be enough to start a replay.
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><F10>S<Esc><Alt+T>"));
    EXPECT_EQ(g.lastCommand, 'S');
    EXPECT_TRUE(g.noFile);
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(g.win(n).isOpen) << n;
    // Sim.Vlm is the file a replay builds up, so its absence shows that none was started.
    EXPECT_FALSE(fs::exists(dir_ / "Sim.Vlm"));
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
}

// The return from a tool: the windows are reloaded first, then drawn in one frame; the screen of
// before the command is not shown again in between.
class FramesAfterResume : public console::HeadlessBackend {
public:
    void resume() override {
        HeadlessBackend::resume();
        // Counting restarts at each return from a tool, so frames drawn before it do not matter.
        framesAfter = 0;
        resumed = true;
    }
    void present(const console::CellBuffer& cells, const console::CursorState& cursor) override {
        // The base class takes the frame first; screenText would otherwise still give the previous
        // one.
        HeadlessBackend::present(cells, cursor);
        if (!resumed) return;
        if (framesAfter++ == 0) first = screenText();
    }
    std::optional<console::InputEvent> poll(int timeoutMs) override {
        // Taken when the script is used up and the shell asks for more, so it covers the frames
        // between the return and the wait for the next key.
        if (resumed && inputEmpty()) framesBeforeNextKey = framesAfter;
        return HeadlessBackend::poll(timeoutMs);
    }
    bool resumed = false;
    // -1 means no such poll came, which a plain 0 could not tell from a poll without a frame.
    int framesAfter = 0, framesBeforeNextKey = -1;
    std::string first;
};

TEST_F(Commands, TheReturnFromAToolIsOneFrameOfTheReloadedWindows) {
    for (const char* script : {"<Alt+X>prog<Enter>", "<Alt+S>prog<Enter>", "<Alt+E>"}) {
        SCOPED_TRACE(script);
        toolWrites(calvexFiles("001un pas\r\n"));
        FramesAfterResume device;
        shell::ResetShell(device);
        // The leading space is the key for the title screen.
        device.type(std::string(" ") + script);
        EXPECT_EQ(shell::RunShell(), 0);
        EXPECT_TRUE(scriptEnded());
        EXPECT_EQ(device.framesBeforeNextKey, 1);
        // If the old screen were shown again before the reload, the first frame would differ from
        // the final one.
        EXPECT_EQ(device.first, device.screenText());
        // After an edit window 1 holds the placeholder, so there is no listing to look for.
        if (std::string(script) != "<Alt+E>") {
            EXPECT_NE(device.first.find("listing 1"), std::string::npos);
        }
        // The device ends with this pass of the loop, so the shell goes back to the fixture's
        // device first.
        shell::ResetShell(dev);
    }
}
