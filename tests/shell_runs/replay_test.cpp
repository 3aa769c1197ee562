// The trace replay: trace lines, steps, runs to a marker, the boxes, and the return to the
// normal layout.
#include "exchange/exchange.h"
#include "tests/shell_runs/runs_fixture.h"
#include "trace/trace_replay.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

namespace {
// A trace of lines "NNNtext": each pair is (number field, trace text).
std::string trace(const std::vector<std::pair<std::string, std::string>>& lines) {
    // The number field is joined to the text as it is, so callers must give it its three columns
    // themselves, "  3" and not "3".
    std::string s;
    for (const auto& [number, text] : lines) s += number + text + "\r\n";
    return s;
}
// Gives the exact content expected in "Sim.Vlm": the texts without their number field, each ended
// by CR LF.
std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}
}  // namespace

// The number is read from the first three characters. Blanks may come before the digits but not
// after them, so "  7x" gives 7 while "7  x" and " 1 " give 0; a sign or no digit gives 0 too, and
// a shorter field such as " 7" is accepted.
TEST(TraceLines, NumberFieldAndMarkers) {
    struct Case {
        const char* line;
        int32_t number;
    } cases[] = {{"  7x", 7}, {"7  x", 0}, {"007", 7}, {"123abc", 123}, {"", 0}, {"ab", 0},
                 {" 7", 7}, {"   x", 0}, {" 1 ", 0}, {"-12", 0}, {"999", 999}};
    for (const Case& c : cases) EXPECT_EQ(exchange::traceLineNumber(c.line), c.number) << '"' << c.line << '"';
    // The text starts after the three columns of the number, and a line that has no more than
    // these gives an empty text.
    EXPECT_EQ(exchange::traceText("  7abc"), "abc");
    EXPECT_EQ(exchange::traceText("  7"), "");
    EXPECT_EQ(exchange::traceText("ab"), "");
    // The loop marker may come anywhere in the line, but its case counts and the quote after
    // "boucle" is part of it, as the two refused lines show.
    EXPECT_TRUE(exchange::hasLoopExitMarker("  4+++ Sortie boucle \"POUR\" i=3"));
    EXPECT_TRUE(exchange::hasLoopExitMarker("  4x := 1 +++ Sortie boucle \"TANTQUE\""));
    EXPECT_FALSE(exchange::hasLoopExitMarker("  4+++ sortie boucle \"POUR\""));
    EXPECT_FALSE(exchange::hasLoopExitMarker("  4+++ Sortie boucle POUR"));
    // The module marker is also found at the very start of a line, where a number field would be;
    // it needs all three "<".
    EXPECT_TRUE(exchange::hasModuleEndMarker("<<< Fin module"));
    EXPECT_TRUE(exchange::hasModuleEndMarker(" 12 fin <<< Fin module P"));
    EXPECT_FALSE(exchange::hasModuleEndMarker("  3<< Fin module"));
}

class Replay : public RunsTest {
protected:
    void SetUp() override {
        RunsTest::SetUp();
        writeFile("prog.alg", numberedLines(20, "ligne "));
        // A run without keys sets up the windows; the fields set after it then stand for a
        // finished simulation of prog.alg, with no tool run needed.
        EXPECT_FALSE(runShell(""));
        g.currentFile = "prog.alg";
        g.noFile = false;
        g.lastCommand = 'S';
    }
    // The replay's windows as the trace command prepares them.
    void startSession(const std::string& simulation) {
        // The trace file and window 1 must be ready before start(), which empties "Sim.Vlm" and
        // makes window 4 active. The windows closed here are those the replay does not use.
        writeFile("Simulation.Vlm", simulation);
        for (int n : {2, 3, 5, 6}) g.win(n).isOpen = false;
        shell::LoadWindow(1, g.currentFile, g.currentFile, false);
        session.start();
    }
    std::string sim() { return readFile("Sim.Vlm"); }
    // One session serves the whole test, so a test that starts it several times calls finish()
    // before the next start.
    shell::TraceSession session;
};

TEST_F(Replay, StepsOfThreeThreeFiveFiveFiveSeven) {
    // Neighbouring lines with the same number make one step, compared as numbers: "  3" and "003"
    // belong together. The last line, "g", only closes the trace: it is not shown, and the session
    // has ended once "f" is.
    startSession(trace({{"  3", "a"}, {"003", "b"}, {"  5", "c"}, {"  5", "d"}, {"  5", "e"}, {"  7", "f"}, {"  9", "g"}}));
    EXPECT_EQ(sim(), "");
    EXPECT_EQ(g.activeWindow, 4);
    // The expected state after each step: the algorithm line in window 1, all the trace texts
    // shown so far, and whether the replay is over.
    struct Step {
        int32_t line;
        std::vector<std::string> sim;
        bool ended;
    } steps[] = {
        {3, {"a", "b"}, false},
        {5, {"a", "b", "c", "d", "e"}, false},
        {7, {"a", "b", "c", "d", "e", "f"}, true},
    };
    for (const Step& s : steps) {
        session.step();
        EXPECT_EQ(g.win(1).lineNumber, s.line);
        // topLine is the slot at the top of the window and barRow counts from 1, so this is the
        // line under the bar.
        EXPECT_EQ(g.win(1).line(g.win(1).topLine + g.win(1).barRow - 1), "ligne " + std::to_string(s.line));
        EXPECT_EQ(sim(), crlf(s.sim));
        // Window 4 follows its own last line, so its line number is the count of trace lines
        // shown: 2, then 5, then 6.
        EXPECT_EQ(g.win(4).lineNumber, static_cast<int32_t>(s.sim.size()));
        EXPECT_EQ(g.win(4).line(g.win(4).topLine + g.win(4).barRow - 1), s.sim.back());
        EXPECT_EQ(session.ended(), s.ended);
    }
    EXPECT_EQ(at(1, 12, 13), "╔4 Simulation");
    EXPECT_EQ(at(2, 13, 1), "a");
    // The frame of window 4 is on row 12 and its text starts on 13, so the sixth line, "f", is on
    // row 18.
    EXPECT_EQ(at(2, 18, 1), "f");
    EXPECT_EQ(attrAt(2, 18), 0x2F) << "window 4's bar on its last line";
    EXPECT_EQ(at(79, 12, 1), "╗") << "79 columns wide";
    EXPECT_EQ(at(1, 2, 13), "┌1 prog.alg──");
    EXPECT_EQ(attrAt(2, 9), 0x2F) << "window 1's bar on line 7";
    EXPECT_EQ(at(2, 9, 7), "ligne 7");
}

TEST_F(Replay, RunToALoopExit) {
    // The marker is tried alone and after other text on its line; the run has to stop on it in
    // both.
    for (const char* marker : {"+++ Sortie boucle \"POUR\"", "i := 2 +++ Sortie boucle \"TANTQUE\""}) {
        startSession(trace({{"  1", "a"}, {"  2", "b"}, {"  2", marker}, {"  4", "c"}, {"  5", "d"}}));
        session.runToMarker(exchange::hasLoopExitMarker);
        EXPECT_EQ(sim(), crlf({"a", "b", marker}));
        // Window 1 stays on the line of the marker, 2, while the session already gives 4, the next
        // step, as the one to come.
        EXPECT_EQ(g.win(1).lineNumber, 2);
        EXPECT_FALSE(session.ended());
        EXPECT_EQ(session.shownStep(), 4);
        session.step();
        EXPECT_EQ(g.win(1).lineNumber, 4);
        EXPECT_EQ(sim(), crlf({"a", "b", marker, "c"}));
        // "d" is the last line and is not shown as a step, so the session is over as soon as "c"
        // is.
        EXPECT_TRUE(session.ended());
        session.finish();
    }
}

TEST_F(Replay, RunWithoutAMarkerStopsAtTheEnd) {
    startSession(trace({{"  1", "a"}, {"  2", "b"}, {"  3", "c"}, {"  4", "d"}}));
    session.step();
    session.runToMarker(exchange::hasLoopExitMarker);
    EXPECT_EQ(sim(), crlf({"a", "b", "c"})) << "all lines but the last";
    EXPECT_EQ(g.win(1).lineNumber, 2) << "the step that was to be shown next";
    EXPECT_TRUE(session.ended());
}

TEST_F(Replay, ModuleEndOnTheLastLine) {
    startSession(trace({{"  1", "a"}, {"  2", "b"}, {"  3", "<<< Fin module"}}));
    session.runToMarker(exchange::hasModuleEndMarker);
    EXPECT_EQ(sim(), crlf({"a", "b", "<<< Fin module"}));
    EXPECT_EQ(g.win(1).lineNumber, 3);
    EXPECT_TRUE(session.ended());
}

TEST_F(Replay, TraceOfOneLineOrNoneEndsAtTheFirstStep) {
    // With a single line that line is also the last, so there is nothing to show; an empty trace
    // behaves alike.
    for (const char* simulation : {"  4seul\r\n", ""}) {
        startSession(simulation);
        session.step();
        EXPECT_EQ(sim(), "");
        EXPECT_TRUE(session.ended());
        session.finish();
    }
}

TEST_F(Replay, LongLinesAreCutAndTabsShowAsBlanks) {
    std::string longText(300, 'x');
    startSession(trace({{"  1", longText}, {"  1", "a\tb"}, {"  2", "z"}}));
    session.step();
    // The two limits differ: the file keeps 252 of the 300 characters and the window 120. The tab
    // stays a tab in the file and turns into a blank only in the window.
    EXPECT_EQ(sim(), std::string(252, 'x') + "\r\na\tb\r\n");
    EXPECT_EQ(g.win(4).line(1), std::string(120, 'x'));
    EXPECT_EQ(g.win(4).line(2), "a b");
}

TEST_F(Replay, WindowFourShowsWhatALoadAndEndWouldShow) {
    // Steps of many sizes, so that the stretch crosses the 50 and 100 line marks.
    std::vector<std::pair<std::string, std::string>> lines;
    // The totals after the steps are 1, 49, 50, 100, 199, 299, 300, 337, 487 and 490, so steps end
    // just before, on and well past the marks.
    const int sizes[] = {1, 48, 1, 50, 99, 100, 1, 37, 150, 3};
    int number = 1;
    for (int size : sizes) {
        for (int i = 0; i < size; ++i)
            lines.push_back({std::string(number < 10 ? "  " : " ") + std::to_string(number), "t" + std::to_string(lines.size() + 1)});
        ++number;
    }
    // A closing line with another number is needed, since the last line of a trace is not shown;
    // without it the tenth step would lose a line.
    lines.push_back({" 99", "fin"});
    startSession(trace(lines));
    shell::ShellWindow& w4 = g.win(4);
    for (size_t s = 0; s < std::size(sizes); ++s) {
        session.step();
        // The reference: window 7 with window 4's geometry, loaded and sent to its last line.
        shell::LoadWindow(7, "Sim.Vlm", "Simulation", true);
        shell::ShellWindow& ref = g.win(7);
        // The size has to be the same, or the top line and the bar's row of the two windows could
        // not be compared.
        ref.x1 = w4.x1, ref.y1 = w4.y1, ref.x2 = w4.x2, ref.y2 = w4.y2;
        ref.contour = w4.contour, ref.fond = w4.fond, ref.texte = w4.texte, ref.barre = w4.barre;
        // Window 4 grows step by step while window 7 reads the whole file anew; both must end in
        // the same state, down to the text of all slots.
        shell::GoToLastLine(7);
        EXPECT_EQ(w4.lineCount, ref.lineCount) << s;
        EXPECT_EQ(w4.linesRead, ref.linesRead) << s;
        EXPECT_EQ(w4.topLine, ref.topLine) << s;
        EXPECT_EQ(w4.barRow, ref.barRow) << s;
        EXPECT_EQ(w4.lineNumber, ref.lineNumber) << s;
        EXPECT_EQ(w4.atEnd, ref.atEnd) << s;
        for (int k = 1; k <= shell::kTextSlots; ++k) ASSERT_EQ(w4.line(k), ref.line(k)) << s << " slot " << k;
        // Window 7 is loaded again in the next round, so the text of this round is given back
        // first.
        shell::FreeWindowText(7);
        // Browsing back from the end still finds the earlier lines.
        if (s == std::size(sizes) - 1) {
            // The texts are "t" and their own line number, so after 200 lines up the line under
            // the bar can be checked against lineNumber without a second list.
            for (int i = 0; i < 200; ++i) shell::LineUp(4);
            EXPECT_EQ(w4.line(w4.topLine + w4.barRow - 1), "t" + std::to_string(w4.lineNumber));
        }
    }
}

class ReplayKeys : public Replay {
protected:
    // Runs the replay on the keys; false when it was still waiting when they ran out.
    bool replay(const std::string& keys) {
        // The keys are queued first because TraceReplay reads them itself and returns only when
        // the replay is left or the input ends.
        dev.type(keys);
        shell::TraceReplay();
        return !scriptEnded();
    }
    // Does what startSession does except start the session: TraceReplay is called afterwards and
    // works on its own, not on the fixture's session.
    void prepare(const std::string& simulation) {
        writeFile("Simulation.Vlm", simulation);
        for (int n : {2, 3, 5, 6}) g.win(n).isOpen = false;
        shell::LoadWindow(1, g.currentFile, g.currentFile, false);
    }
};

TEST_F(ReplayKeys, EndBoxAfterTheLastStep) {
    prepare(trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}}));
    // Of the three lines "c" only closes the trace, so three F9 are enough to bring the box; the
    // keys then run out while it waits, which leaves it on the screen.
    EXPECT_FALSE(replay("<F9><F9><F9>"));
    std::string rule;
    for (int i = 0; i < 44; ++i) rule += "═";
    EXPECT_EQ(at(20, 11, 46), "╔" + rule + "╗");
    EXPECT_EQ(at(20, 14, 46), "╚" + rule + "╝");
    EXPECT_EQ(at(20, 12, 46), "║               Fin simulation               ║");
    EXPECT_EQ(at(20, 13, 46), "║           << Appuyer Sur Esc >>            ║");
    EXPECT_EQ(attrAt(20, 12), 0xF4) << "blinking red on light grey";
    EXPECT_EQ(attrAt(32, 13), 0x74) << "steady red";
    EXPECT_EQ(row(25).substr(0, 49), "F9:Pas Ctrl-F9:Sortie boucle Ctrl-F7:Sortie modul");
    prepare(trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}}));
    // The same keys with an Esc leave the box and so the replay, hence true this time.
    EXPECT_TRUE(replay("<F9><F9><F9><Esc>"));
    EXPECT_EQ(g.win(4).frameStyle, 0);
}

TEST_F(ReplayKeys, StopBoxWaitsForEscSkippingTheSecondByteOfAKey) {
    const std::string t = trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}});
    prepare(t);
    // The first Esc opens the box. "a" is not Esc, so the box also drops the byte after it, here
    // the second Esc, and goes on waiting.
    EXPECT_FALSE(replay("<Esc>a<Esc>"));
    EXPECT_EQ(at(20, 12, 46), "║               Arrêt simulation             ║");
    EXPECT_EQ(at(32, 13, 21), "<< Appuyer sur Esc >>");
    prepare(t);
    // One more Esc is read as a key of its own and closes the box; no input is left over.
    EXPECT_TRUE(replay("<Esc>a<Esc><Esc>"));
    EXPECT_TRUE(dev.inputEmpty());
    prepare(t);
    // F9 comes as two bytes, and dropping the second keeps its code from being taken for a key;
    // the Esc after it closes the box at once.
    EXPECT_TRUE(replay("<Esc><F9><Esc>")) << "an extended key is two bytes";
}

TEST_F(ReplayKeys, BrowsingAndWindowKeysBetweenSteps) {
    prepare(trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}, {"  8", "d"}}));
    // The replay starts with window 4 active, and F6 skips the closed windows to reach 1. The
    // letters mean nothing here and must not disturb the F9 after them.
    EXPECT_FALSE(replay("<F6><Down><Down>xyz<F9>"));
    EXPECT_EQ(g.activeWindow, 1) << "only windows 1 and 4 are open";
    EXPECT_EQ(g.win(1).lineNumber, 3) << "F9 acts on window 1 whichever is active";
    EXPECT_EQ(readFile("Sim.Vlm"), "a\r\n");
    EXPECT_EQ(at(1, 2, 1), "╔");
    EXPECT_EQ(attrAt(2, 13), 0x2F) << "window 4's bar moves although window 4 is not active";
    EXPECT_EQ(attrAt(2, 5), 0x2F) << "window 1's bar on line 3";
    prepare(trace({{"  3", "a"}, {"  5", "b"}}));
    // F6 and Shift+F6 cancel each other out, so window 4 is active again when the step comes.
    EXPECT_FALSE(replay("<F6><Shift+F6><Home><F9>"));
    EXPECT_EQ(g.activeWindow, 4);
}

TEST_F(ReplayKeys, WholeShellReturnsToTheNormalLayout) {
    toolWrites(calvexFiles(trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}})));
    shell::ResetShell(dev);
    // The first Esc opens the stop box and the second leaves the replay, after which the shell
    // waits for commands as before.
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+T><F9><Esc><Esc>"));
    for (int n : {2, 3, 5, 6}) EXPECT_TRUE(g.win(n).isOpen) << n;
    EXPECT_EQ(g.activeWindow, 1);
    EXPECT_EQ(g.lastCommand, 'S');
    for (int n : {1, 4}) {
        EXPECT_EQ(g.win(n).x1, 1);
        EXPECT_EQ(g.win(n).x2, 79);
    }
    EXPECT_EQ(g.win(1).fileName, "Fcompil.Vlm");
    // Window 4 shows the whole simulation again instead of the replay's "Sim.Vlm", which stays on
    // disk with the one line shown.
    EXPECT_EQ(g.win(4).fileName, "Simulation.Vlm");
    EXPECT_EQ(readFile("Sim.Vlm"), "a\r\n");
    EXPECT_EQ(at(1, 2, 11), "╔1 prog.ALG");
    EXPECT_EQ(row(25).substr(0, 7), "F1:Aide");
}

// The trace belongs to the algorithm that was simulated: printing a window's file in between
// (which makes it the current file, from the menu or when there was none) does not make the
// replay follow another file.
TEST_F(ReplayKeys, TheReplayShowsTheAlgorithmThatWasSimulated) {
    writeFile("prog.alg", "ligne 1\r\nligne 2\r\nligne 3\r\n");
    writeFile("autre.alg", "autre\r\n");
    const std::string t = trace({{"  2", "a"}, {"  3", "b"}, {"  3", "c"}});
    struct Case {
        const char* name;
        const char* between;   // keys between the simulation and the replay
        const char* current;   // the current file afterwards
    } cases[] = {
        {"a window printed from the menu", "<F10>i3<Enter>", "Resultats.Vlm"},
        {"the window of the trace printed from the menu", "<F10>i4<Enter>", "Simulation.Vlm"},
    };
    for (const Case& c : cases) {
        toolWrites(calvexFiles(t));
        ::setenv("VELMORANT_PRINTER", (dir_ / "imprimante.txt").c_str(), 1);
        shell::ResetShell(dev);
        // Printing comes after the simulation and before Alt+T, the moment when the current file
        // stops being the simulated one.
        runShell(std::string("<Alt+S>prog<Enter>") + c.between + "<Alt+T><F9>");
        ::unsetenv("VELMORANT_PRINTER");
        // Confirms that the printing did change the current file; without this the checks on
        // prog.ALG below would prove little.
        EXPECT_EQ(g.currentFile, c.current) << c.name;
        EXPECT_EQ(at(1, 2, 11), "┌1 prog.ALG") << c.name;
        EXPECT_EQ(at(1, 11, 8), "└─═════2") << c.name;
        EXPECT_EQ(at(2, 4, 7), "ligne 2") << c.name;
        EXPECT_EQ(attrAt(2, 4), 0x2F) << c.name << ": the bar on line 2";
        EXPECT_EQ(readFile("Sim.Vlm"), "a\r\n") << c.name;
        // The screen checks above see the replay as the input left it, but the window itself is
        // read after the return to the normal layout.
        EXPECT_EQ(g.win(1).title, "prog.ALG") << c.name << ": the listing after the replay";
    }
}

TEST_F(ReplayKeys, ScreensOfAReplay) {
    toolWrites(calvexFiles(trace({{"  3", "x := 1"}, {"  3", "y := 2"}, {"  5", "+++ Sortie boucle \"POUR\""},
                                  {"  7", "<<< Fin module"}, {"  8", "fin"}})));
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+T><F9>"));
    expectGoldenScreen("replay_step.txt");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+T><F9><Ctrl+F7>"));
    expectGoldenScreen("replay_end.txt");
}

TEST_F(ReplayKeys, TheMenuOfAModeRunsNoToolDuringTheReplay) {
    toolWrites(calvexFiles(trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}})));
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+T><F9><Ctrl+F5><F10>"));
    EXPECT_EQ(at(1, 11, 22), "►▲▲▲▲▲▲▲▲▲▲▲▲▲▲▲▲▲▲▲▲◄") << "no Trace line: nine lines";
    shell::ResetShell(dev);
    // The log is cleared so that the single run counted below is the simulation of this session.
    fs::remove(dir_ / "standin.log");
    dev.whenSpent([] { EXPECT_FALSE(g.win(2).isOpen); });   // while the replay waits for its next key
    // The letters are tried in the menu, the two Esc leave the menu and the window mode, and the
    // last F9 must then show "b", the second step.
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+T><F9><Ctrl+F5><F10>tsxeam<Esc><Esc><F9>"));
    EXPECT_EQ(runs().size(), 1u) << "only the simulation before the replay ran";
    EXPECT_EQ(readFile("Sim.Vlm"), "a\r\nb\r\n") << "the replay goes on where it was";
}

TEST_F(ReplayKeys, PresentationStaysClosedDuringTheReplay) {
    toolWrites(calvexFiles(trace({{"  3", "a"}, {"  5", "b"}, {"  7", "c"}})));
    shell::ResetShell(dev);
    dev.whenSpent([] { EXPECT_FALSE(g.win(6).isOpen); });   // while the replay waits for its next key
    // F3 is pressed in the window mode; Esc leaves that mode and the second F9 shows that the
    // replay still steps.
    EXPECT_FALSE(runShell("<Alt+S>prog<Enter><Alt+T><F9><Ctrl+F5><F3><Esc><F9>"));
    EXPECT_EQ(readFile("Sim.Vlm"), "a\r\nb\r\n");
}

// Shift+F9: steps back. The screen (text and colours) and "Sim.Vlm" after k steps, compared with
// those after k + j steps and j steps back.
class ReplayBack : public ReplayKeys {
protected:
    // What a user could notice after some keys: characters, colours, the file and the line numbers
    // of windows 1 and 4.
    struct Seen {
        std::string text, attrs, sim;
        int32_t line1 = 0, line4 = 0;
        // The comparison takes in all members, so a field added here becomes part of the step back
        // checks.
        bool operator==(const Seen&) const = default;
    };
    // Plays the keys in a new replay from the first line, so two results depend on their keys
    // alone. The keys must leave the replay waiting, otherwise the state would be that of a
    // finished one.
    Seen after(const std::string& simulation, const std::string& keys) {
        prepare(simulation);
        EXPECT_FALSE(replay(keys)) << keys;
        Seen s;
        s.text = screen();
        // Rows count from 0 here, so 0 to 24 are the 25 rows of the screen.
        for (int y = 0; y < 25; ++y) s.attrs += dev.rowAttrs(y);
        s.sim = sim();
        s.line1 = g.win(1).lineNumber;
        s.line4 = g.win(4).lineNumber;
        return s;
    }
    static std::string times(int n, const std::string& key) {
        std::string s;
        for (int i = 0; i < n; ++i) s += key;
        return s;
    }
};

// Steps of the given sizes on algorithm lines that jump across a long algorithm, then "fin".
std::string stepsOfSizes(const std::vector<int>& sizes, const std::vector<int>& numbers) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (size_t s = 0; s < sizes.size(); ++s) {
        // Three columns and the final zero, which limits the numbers to 999.
        char field[4];
        std::snprintf(field, sizeof field, "%3d", numbers[s % numbers.size()]);
        for (int i = 0; i < sizes[s]; ++i) lines.push_back({field, "t" + std::to_string(lines.size() + 1)});
    }
    lines.push_back({"999", "fin"});
    return trace(lines);
}

TEST_F(ReplayBack, ForwardThenBackShowsWhatWasShown) {
    writeFile("prog.alg", numberedLines(400, "ligne "));
    struct Case {
        const char* name;
        std::string simulation;
        int steps;
    } cases[] = {
        {"short steps", trace({{"  3", "a"}, {"  3", "b"}, {"  5", "c"}, {"  4", "d"}, {"  5", "e"}, {"  7", "f"}, {"  9", "g"}}), 4},
        // window 4's stretch slides past the 50 and 100 line marks, window 1's jumps across the
        // algorithm (lines 300 and 120 lie outside its first stretch)
        {"refills", stepsOfSizes({1, 48, 1, 50, 99, 100, 1, 37, 150, 3}, {2, 300, 7, 120, 299, 1, 350, 3, 200, 4}), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> seen;
        // seen[k] is the state after k steps forward, with seen[0] the replay before its first
        // step. One step of the trace is left over, so the end box does not come into the
        // pictures.
        for (int k = 0; k <= c.steps; ++k) seen.push_back(after(c.simulation, times(k, "<F9>")));
        EXPECT_EQ(seen[0].sim, "");
        for (int k = 0; k <= c.steps; ++k)
            for (int j : {1, 2, c.steps - k}) {
                // j is 0 when k is already the last step, and k + 2 can go past it; neither is a
                // case to try.
                if (j <= 0 || k + j > c.steps) continue;
                // For k = 1 and j = 2 this is three F9 and two Shift+F9, which must give the state
                // of a single F9.
                Seen back = after(c.simulation, times(k + j, "<F9>") + times(j, "<Shift+F9>"));
                // The text is compared by itself first because a failure then prints both screens;
                // the full comparison after it only says that something differs.
                EXPECT_EQ(back.text, seen[k].text) << k << " + " << j << " - " << j;
                EXPECT_TRUE(back == seen[k]) << k << " + " << j << " - " << j;
            }
        // Back at the start there is nothing more to undo; stepping again replays the same steps.
        EXPECT_TRUE(after(c.simulation, "<F9><Shift+F9><Shift+F9><Shift+F9>") == seen[0]);
        // Three steps, two back and two forward make 3 - 2 + 2 = 3.
        EXPECT_TRUE(after(c.simulation, "<F9><F9><F9><Shift+F9><Shift+F9><F9><F9>") == seen[3]);
    }
}

TEST_F(ReplayBack, OneStepBackUndoesAWholeRunToAMarker) {
    const std::string t = trace({{"  1", "a"}, {"  2", "b"}, {"  3", "c"}, {"  3", "+++ Sortie boucle \"POUR\""},
                                 {"  4", "d"}, {"  5", "e"}, {"  5", "<<< Fin module P"}, {"  6", "f"}, {"  7", "g"}});
    // The states to come back to: before the first step and after one single step.
    const Seen zero = after(t, ""), one = after(t, "<F9>");
    // Ctrl+F9 shows four lines, "a" to the loop marker, and one Shift+F9 takes all four away, not
    // just the last.
    EXPECT_TRUE(after(t, "<Ctrl+F9><Shift+F9>") == zero);
    EXPECT_TRUE(after(t, "<F9><Ctrl+F9><Shift+F9>") == one);
    EXPECT_TRUE(after(t, "<F9><Ctrl+F7><Shift+F9>") == one);
    // The second run adds "d", "e" and the module's end; undoing it must stop at the end of the
    // first run, not at the start.
    EXPECT_TRUE(after(t, "<Ctrl+F9><Ctrl+F7><Shift+F9>") == after(t, "<Ctrl+F9>"));
    EXPECT_TRUE(after(t, "<Ctrl+F9><Ctrl+F7><Shift+F9><Shift+F9>") == zero);
    // After a step back the runs go on as before it.
    EXPECT_TRUE(after(t, "<Ctrl+F9><Shift+F9><Ctrl+F9><F9>") == after(t, "<Ctrl+F9><F9>"));
    // Run again after being undone, Ctrl+F7 writes its seven lines once, passing the loop marker,
    // with "f" and "g" still to come.
    EXPECT_EQ(after(t, "<Ctrl+F7><Shift+F9><Ctrl+F7>").sim, crlf({"a", "b", "c", "+++ Sortie boucle \"POUR\"", "d", "e", "<<< Fin module P"}));
}

TEST_F(ReplayBack, BrowsingBetweenStepsIsShownAgain) {
    writeFile("prog.alg", numberedLines(400, "ligne "));
    const std::string t = stepsOfSizes({30, 80, 5, 5}, {10, 250, 20, 30});
    // what window 1 and window 4 showed before the second F9, browsed, the active window 1
    Seen browsed = after(t, "<F9><F9><PgUp><F6><PgDn><PgDn><Right>");
    // The same keys as before plus a step and its undoing, so the scrolled positions and the
    // active window must come back too, not just the lines.
    Seen again = after(t, "<F9><F9><PgUp><F6><PgDn><PgDn><Right><F9><Shift+F9>");
    EXPECT_EQ(again.text, browsed.text);
    EXPECT_TRUE(again == browsed);
    // two steps back from the third: the windows of the first step
    Seen back = after(t, "<F9><F9><F9><Shift+F9><Shift+F9>");
    EXPECT_EQ(back.line1, 10);
    EXPECT_EQ(back.line4, 30);
}

// After a step back, "Sim.Vlm" holds the lines shown once any other key comes: window 4 browsed to
// its end stops at the last line shown, and the file read meanwhile is the one of that step.
TEST_F(ReplayBack, AfterAStepBackTheFileHoldsTheLinesShown) {
    writeFile("prog.alg", numberedLines(400, "ligne "));
    const std::string t = stepsOfSizes({30, 80, 5, 5}, {10, 250, 20, 30});
    // All the key lists below come back to the first step, so its file is what each must leave.
    const Seen one = after(t, "<F9>");
    for (const char* keys : {"<F9><F9><Shift+F9><End>", "<F9><F9><F9><Shift+F9><Shift+F9><PgDn><End>",
                             "<F9><F9><Shift+F9><F6><F6><End>"}) {
        SCOPED_TRACE(keys);
        std::string during;
        // after() reads the file once the replay has returned; this reads it while the replay
        // still waits, so both moments are checked.
        dev.whenSpent([&] { during = sim(); });
        Seen s = after(t, keys);
        EXPECT_EQ(during, one.sim);
        EXPECT_EQ(s.sim, one.sim);
        // After two steps the file had 30 + 80 = 110 lines; End must stop at 30, the last line
        // still shown.
        EXPECT_EQ(s.line4, 30);
        // The window must not have read any of the 80 lines taken back either.
        EXPECT_EQ(g.win(4).linesRead, 30);
    }
    // and the steps after it write their lines again
    EXPECT_TRUE(after(t, "<F9><F9><F9><Shift+F9><Shift+F9><End><F9><F9>") == after(t, "<F9><F9><F9><End>"));
}
