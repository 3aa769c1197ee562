// The objects watched during the replay (F2): what the window shows after every step, forward,
// back and by runs to a marker, against the objects that the simulator itself lists after each
// trace line; the window's drawing and keys.
#include <filesystem>

#include "console/cp437.h"
#include "exchange/exchange.h"
#include "q/front.h"
#include "q/interp.h"
#include "tests/support/shell_fixture.h"
#include "tests/tools/support.h"
#include "trace/trace_replay.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

namespace {

struct Simulated {
    bool ran = false;
    std::string trace;
    std::vector<std::string> lists;   // after each trace line: the module, then "path = value" lines
};

// A simulation in the current directory, as calvex makes it: "Simulation.Vlm", "Objets.Vlm",
// and the objects listed after every trace line.
Simulated simulate(const std::string& source, std::vector<std::string> input, bool fullTrace = true) {
    Simulated s;
    auto compiled = q::compile(source);
    if (!compiled->diags.empty()) return s;
    q::RunOptions opt;
    opt.fullTrace = fullTrace;
    opt.maxSteps = 200'000;
    opt.seeded = true;
    opt.seed = 7;
    FILE* objects = std::fopen("Objets.Vlm", "wb");
    opt.objects = objects;
    opt.objectLists = &s.lists;
    qt::ScriptConsole con(std::move(input));
    q::Trace trace(true);
    q::run(compiled->program, compiled->source, opt, con, &trace);
    trace.close(q::kTraceEnd);
    std::fclose(objects);
    s.trace = trace.text();
    qt::writeFile("Simulation.Vlm", s.trace);
    s.ran = true;
    return s;
}

std::vector<std::string> samples() { return qt::namesIn(ALGOS_DIR, ".alg"); }

}  // namespace

class Watch : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        dev.type(" ");
        shell::RunShell();
        scriptEnded();
        g.currentFile = "prog.alg";
        g.noFile = false;
        g.lastCommand = 'S';
    }
    void start(const std::string& source) {
        writeFile("prog.alg", source);
        for (int n : {2, 3, 5, 6}) g.win(n).isOpen = false;
        shell::LoadWindow(1, g.currentFile, g.currentFile, false);
        session = std::make_unique<shell::TraceSession>();
        session->start();
    }
    // What the objects' window holds, in the form of the simulator's lists (marks left out).
    std::string shown() {
        const shell::ShellWindow& w = g.win(8);
        std::string out;
        for (int32_t k = 1; k <= w.lineCount; ++k) {
            const std::string& line = w.line(k);
            if (k == 1) {
                out += line.substr(line.find(' ') + 1) + "\n";
            } else if (line != "Globales") {
                out += line.substr(1) + "\n";
            }
        }
        return out;
    }
    // The simulator's list after `lines` trace lines, cut as the window cuts its lines.
    static std::string expected(const Simulated& s, int32_t lines) {
        if (lines == 0) return "";
        std::string out, list = s.lists[static_cast<size_t>(lines - 1)];
        for (size_t pos = 0; pos < list.size();) {
            size_t nl = list.find('\n', pos);
            std::string line = list.substr(pos, nl - pos);
            out += (pos == 0 ? line : line.substr(0, shell::kLineLength - 1)) + "\n";
            pos = nl + 1;
        }
        return out;
    }
    int32_t lines() { return session->simFile().lineCount(); }
    std::unique_ptr<shell::TraceSession> session;
};

// Every step of every sample's replay, with TRACE "OUI" and "NON"; then back to the start step
// by step; then the runs to a marker from the start and after some steps, each undone.
TEST_F(Watch, EveryStepOfTheSamplesShowsTheObjectsOfTheRun) {
    int steps = 0, insideModules = 0;
    for (const std::string& name : samples()) {
        std::string utf8 = qt::readFile(std::string(ALGOS_DIR) + "/" + name + ".alg");
        for (bool full : {true, false}) {
            SCOPED_TRACE(name + (full ? " OUI" : " NON"));
            std::string source = qt::shipped(utf8);
            Simulated s = simulate(source, qt::sampleInput(utf8), full);
            if (!s.ran) continue;
            start(source);
            session->toggleObjects();
            ASSERT_EQ(g.activeWindow, 8);
            std::vector<int32_t> seen{0};
            EXPECT_EQ(shown(), "");
            // (the endless loop's trace: its first 3000 steps)
            while (!session->ended() && seen.size() <= 3000) {
                session->step();
                ASSERT_EQ(shown(), expected(s, lines())) << "after " << lines() << " lines";
                seen.push_back(lines());
                ++steps;
                if (g.win(8).line(1).rfind("Module ", 0) == 0) ++insideModules;
            }
            // back from there, to the start
            seen.pop_back();
            while (!seen.empty() && session->stepBack()) {
                ASSERT_EQ(lines(), seen.back());
                ASSERT_EQ(shown(), expected(s, lines())) << "back at " << lines() << " lines";
                seen.pop_back();
            }
            EXPECT_EQ(lines(), 0);
            for (int before : {0, 3, 17}) {
                for (bool loops : {true, false}) {
                    session->finish();
                    start(source);
                    session->toggleObjects();
                    for (int i = 0; i < before && !session->ended(); ++i) session->step();
                    if (session->ended()) continue;
                    int32_t from = lines();
                    session->runToMarker(loops ? exchange::hasLoopExitMarker : exchange::hasModuleEndMarker);
                    ASSERT_EQ(shown(), expected(s, lines())) << "run to a marker after " << before << " steps";
                    if (session->ended()) continue;
                    session->step();
                    ASSERT_EQ(shown(), expected(s, lines()));
                    session->stepBack();
                    session->stepBack();
                    ASSERT_EQ(lines(), from);
                    ASSERT_EQ(shown(), expected(s, lines())) << "the run undone";
                }
            }
            session->finish();
        }
    }
    // The table covers what it is meant to: many steps, many of them inside modules.
    EXPECT_GT(steps, 1000);
    EXPECT_GT(insideModules, 200);
}

// The objects file leaves the trace as it was, byte for byte, and calvex writes it beside the
// trace (an empty one when the algorithm does not compile).
TEST_F(Watch, TheTraceIsTheSameWithTheObjectsWatched) {
    for (const std::string& name : samples()) {
        std::string utf8 = qt::readFile(std::string(ALGOS_DIR) + "/" + name + ".alg");
        auto compiled = q::compile(qt::shipped(utf8));
        if (!compiled->diags.empty()) continue;
        std::string traces[2];
        for (int watched : {0, 1}) {
            q::RunOptions opt;
            opt.maxSteps = 200'000;
            opt.seeded = true;
            std::vector<std::string> lists;
            if (watched) opt.objectLists = &lists;
            qt::ScriptConsole con(qt::sampleInput(utf8));
            q::Trace trace(true);
            q::run(compiled->program, compiled->source, opt, con, &trace);
            traces[watched] = trace.text();
            if (watched) {
                EXPECT_EQ(lists.size(), trace.lines()) << name;
            }
        }
        EXPECT_EQ(traces[0], traces[1]) << name;
    }
    const std::string calvex = TEST_BINARY_DIR "/bin/calvex";
    writeFile("a.alg", "ALGORITHME A ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n  i := 4 ;\r\nFIN.\r\n");
    ASSERT_EQ(qt::runProgram(calvex, {"a.alg", "S", "OUI", "3"}, dir_.string(), "\n"), 0);
    EXPECT_EQ(readFile("Objets.Vlm"), "#1\r\n* 0 A\r\nG i = ?\r\n#2\r\ng i = 4\r\n");
    writeFile("b.alg", "ALGORITHME B ;\r\nDEBUT\r\n  i := 4 ;\r\nFIN.\r\n");
    ASSERT_EQ(qt::runProgram(calvex, {"b.alg", "S", "OUI", "3"}, dir_.string(), "\n"), 1);
    EXPECT_EQ(readFile("Objets.Vlm"), "");
    ASSERT_EQ(qt::runProgram(calvex, {"a.alg", "N", "OUI", "3"}, dir_.string(), "\n"), 0);
    EXPECT_EQ(readFile("Objets.Vlm"), "") << "an execution leaves the file alone";
}

// The window's lines: the module, its parameters and variables, then the globals; characters
// and strings quoted, "?" before a value is given, the changes of the last step marked; an
// array element by element.
TEST_F(Watch, TheWindowListsTheObjectsAndMarksTheChanges) {
    const std::string source = qt::shipped(
        "ALGORITHME Essai ;\n"
        "VAR t : TABLEAU [1..3] DE ENTIER ;\n"
        "    c : CARACTERE ;\n"
        "    s : CHAINE ;\n"
        "    i : ENTIER ;\n"
        "PROCEDURE P (VAR x : ENTIER ; k : ENTIER) ;\n"
        "VAR y : ENTIER ;\n"
        "DEBUT\n"
        "  y := k * 2 ;\n"
        "  x := y ;\n"
        "FIN ;\n"
        "DEBUT\n"
        "  c := 'a' ;\n"
        "  s := 'un mot' ;\n"
        "  POUR i := 1 A 3 FAIRE\n"
        "    t[i] := i * i ;\n"
        "  FPOUR ;\n"
        "  P (i, 5) ;\n"
        "FIN.\n");
    ASSERT_TRUE(simulate(source, {}).ran);
    start(source);
    session->toggleObjects();
    auto window = [] {
        std::vector<std::string> lines;
        for (int32_t k = 1; k <= g.win(8).lineCount; ++k) lines.push_back(cp437::toUtf8(g.win(8).line(k)));
        return lines;
    };
    using L = std::vector<std::string>;
    session->step();   // the start of the algorithm
    EXPECT_EQ(window(), (L{"Algorithme Essai", " t[1] = ?", " t[2] = ?", " t[3] = ?", " c = ?", " s = ?", " i = ?"}));
    session->step();
    session->step();
    EXPECT_EQ(window(), (L{"Algorithme Essai", " t[1] = ?", " t[2] = ?", " t[3] = ?", " c = 'a'", "►s = 'un mot'", " i = ?"}));
    session->step();   // Pour i <- 1
    EXPECT_EQ(window(), (L{"Algorithme Essai", " t[1] = ?", " t[2] = ?", " t[3] = ?", " c = 'a'", " s = 'un mot'", "►i = 1"}));
    session->step();   // t[1] <- 1
    session->step();   // Pour i <- 2
    EXPECT_EQ(window(), (L{"Algorithme Essai", " t[1] = 1", " t[2] = ?", " t[3] = ?", " c = 'a'", " s = 'un mot'", "►i = 2"}));
    while (window()[0] == "Algorithme Essai" && !session->ended()) session->step();
    // the first line of P gives y its value
    EXPECT_EQ(window(), (L{"Module P", " x = 3", " k = 5", "►y = 10", "Globales", " t[1] = 1", " t[2] = 4", " t[3] = 9",
                           " c = 'a'", " s = 'un mot'", " i = 3"}));
    session->step();
    EXPECT_EQ(window()[1], "►x = 10");
    EXPECT_EQ(window()[3], " y = 10");
    EXPECT_EQ(window()[10], "►i = 10") << "a VAR parameter is the caller's variable";
    session->stepBack();
    EXPECT_EQ(window()[3], "►y = 10") << "back: the marks of the step before";
    EXPECT_EQ(window()[10], " i = 3");
    while (window()[0] != "Algorithme Essai" && !session->ended()) session->step();
    EXPECT_EQ(window(), (L{"Algorithme Essai", " t[1] = 1", " t[2] = 4", " t[3] = 9", " c = 'a'", " s = 'un mot'", " i = 10"}));
}

// A VAR parameter stands for the caller's variable: "?" while that variable has not been given
// a value, its value once it has, whether the store goes through the parameter or straight to
// the variable; an element of an array counts on its own.
TEST_F(Watch, AVarParameterIsGivenWhenItsVariableIs) {
    const std::string source = qt::shipped(
        "ALGORITHME V ;\n"
        "VAR a, b : ENTIER ;\n"
        "    t : TABLEAU [1..3] DE ENTIER ;\n"
        "PROCEDURE P (VAR x : ENTIER ; VAR y : ENTIER) ;\n"
        "DEBUT\n"
        "  ECRIRELN ('dans P') ;\n"
        "  x := 0 ;\n"
        "  b := 4 ;\n"
        "FIN ;\n"
        "PROCEDURE Q (VAR z : ENTIER) ;\n"
        "DEBUT\n"
        "  ECRIRELN ('dans Q') ;\n"
        "  t[2] := 7 ;\n"
        "FIN ;\n"
        "DEBUT\n"
        "  P (a, b) ;\n"
        "  Q (t[2]) ;\n"
        "  Q (a) ;\n"
        "FIN.\n");
    Simulated s = simulate(source, {});
    ASSERT_TRUE(s.ran);
    auto traced = qt::splitCrlf(s.trace);
    // The list after the n-th trace line whose text ends with `text`.
    auto after = [&](const std::string& text, int n = 1) -> std::string {
        for (size_t k = 0; k < traced.size() && k < s.lists.size(); ++k)
            if (traced[k].size() >= text.size() && traced[k].compare(traced[k].size() - text.size(), text.size(), text) == 0 &&
                --n == 0)
                return s.lists[k];
        return "(no such line: " + text + ")";
    };
    const std::string globals0 = "a = ?\nb = ?\nt[1] = ?\nt[2] = ?\nt[3] = ?\n";
    EXPECT_EQ(after("Ecrire : dans P"), "P\nx = ?\ny = ?\n" + globals0);
    EXPECT_EQ(after("x <- 0"), "P\nx = 0\ny = ?\na = 0\nb = ?\nt[1] = ?\nt[2] = ?\nt[3] = ?\n")
        << "given the value it had: given all the same";
    EXPECT_EQ(after("b <- 4"), "P\nx = 0\ny = 4\na = 0\nb = 4\nt[1] = ?\nt[2] = ?\nt[3] = ?\n")
        << "the variable given straight: the parameter follows";
    EXPECT_EQ(after("Ecrire : dans Q"), "Q\nz = ?\na = 0\nb = 4\nt[1] = ?\nt[2] = ?\nt[3] = ?\n");
    EXPECT_EQ(after("t[2] <- 7"), "Q\nz = 7\na = 0\nb = 4\nt[1] = ?\nt[2] = 7\nt[3] = ?\n");
    EXPECT_EQ(after("Ecrire : dans Q", 2), "Q\nz = 0\na = 0\nb = 4\nt[1] = ?\nt[2] = 7\nt[3] = ?\n");
    // The replay shows the same, step by step.
    start(source);
    session->toggleObjects();
    while (!session->ended()) {
        session->step();
        ASSERT_EQ(shown(), expected(s, lines())) << "after " << lines() << " lines";
    }
}

class WatchKeys : public Watch {
protected:
    // The replay of a simulation of `source` on the keys, until they run out.
    void replay(const std::string& source, const std::string& keys) {
        writeFile("prog.alg", source);
        for (int n : {2, 3, 5, 6}) g.win(n).isOpen = false;
        shell::LoadWindow(1, g.currentFile, g.currentFile, false);
        dev.type(keys);
        shell::TraceReplay();
        scriptEnded();
        shell::con().flush();
    }
    std::string at(int x, int y, int count) { return cells(x, y, count); }
    std::string screenWithColours() {
        std::string s = screen();
        for (int y = 0; y < 25; ++y) s += dev.rowAttrs(y);
        return s;
    }
    const std::string source = qt::shipped(
        "ALGORITHME Essai ;\n"
        "VAR i, n : ENTIER ;\n"
        "DEBUT\n"
        "  n := 0 ;\n"
        "  POUR i := 1 A 4 FAIRE\n"
        "    n := n + i ;\n"
        "  FPOUR ;\n"
        "  ECRIRELN (n) ;\n"
        "FIN.\n");
};

TEST_F(WatchKeys, F2ShowsAndHidesTheWindowOverTheRightPart) {
    ASSERT_TRUE(simulate(source, {}).ran);
    replay(source, "<F9><F9>");
    const std::string before = screenWithColours();
    replay(source, "<F9><F9><F2>");
    EXPECT_EQ(at(41, 2, 9), "╔8 Objets") << "its frame, double: the active window";
    EXPECT_EQ(at(79, 2, 1), "╗");
    EXPECT_EQ(at(41, 24, 1), "╚");
    EXPECT_EQ(at(42, 3, 17), "Algorithme Essai ");
    EXPECT_EQ(at(42, 4, 8), " i = ?  ");
    EXPECT_EQ(at(42, 5, 8), "►n = 0  ");
    EXPECT_EQ(attrAt(41, 2), 0x5E) << "yellow on magenta, its own colours";
    EXPECT_EQ(attrAt(43, 4), 0x0E) << "yellow on black";
    EXPECT_EQ(attrAt(43, 3), 0x5E) << "the bar on its first line";
    EXPECT_EQ(at(1, 2, 13), "┌1 prog.alg──") << "window 1 stays on the left";
    EXPECT_EQ(row(25).substr(0, 49), "F9:Pas Ctrl-F9:Sortie boucle Ctrl-F7:Sortie modul") << "the same status line";
    // F9 with the window shown: it follows at once
    replay(source, "<F9><F9><F2><F9>");
    EXPECT_EQ(at(42, 4, 8), "►i = 1  ");
    EXPECT_EQ(at(42, 5, 8), " n = 0  ");
    EXPECT_EQ(at(2, 14, 6), "n <- 0") << "window 4 goes on under it";
    // F2 again: the screen as it was
    replay(source, "<F9><F9><F2><F2>");
    EXPECT_TRUE(screenWithColours() == before) << screen();
    EXPECT_EQ(g.activeWindow, 4);
}

TEST_F(WatchKeys, F6F8AndCtrlF5WorkOnItAsOnAnyWindow) {
    ASSERT_TRUE(simulate(source, {}).ran);
    int active = 0;   // while the replay waits for its next key
    auto activeAtEnd = [&] { dev.whenSpent([&] { active = g.activeWindow; }); };
    activeAtEnd();
    replay(source, "<F9><F2><F6>");
    EXPECT_EQ(active, 1) << "windows 1, 4 and 8 in turn";
    EXPECT_EQ(at(41, 2, 9), "┌8 Objets") << "drawn inactive, still on top";
    activeAtEnd();
    replay(source, "<F9><F2><F6><F6><F6>");
    EXPECT_EQ(active, 8);
    activeAtEnd();
    replay(source, "<F9><F2><Shift+F6>");
    EXPECT_EQ(active, 4);
    // F8 recolours it: contour up by one
    replay(source, "<F9><F2><F8>C<Up><Esc>");
    EXPECT_EQ(g.win(8).contour, 6);
    EXPECT_EQ(attrAt(41, 2), 0x6E);
    EXPECT_EQ(row(25).substr(0, 6), "F9:Pas");
    // Ctrl+F5 narrows it by two columns and moves it one column left
    for (const char* keys : {"<F9><F2><Ctrl+F5><Left><Left><Ctrl+Left><Esc>",
                             "<F9><F2><F6><Shift+F6><Ctrl+F5><Left><Left><Ctrl+Left><Esc>"}) {
        SCOPED_TRACE(keys);
        g.win(8) = shell::ShellWindow{};   // as it first appears
        replay(source, keys);
        EXPECT_EQ(g.win(8).x1, 40);
        EXPECT_EQ(g.win(8).x2, 76);
        EXPECT_EQ(at(40, 2, 9), "╔8 Objets");
        EXPECT_EQ(at(76, 2, 1), "╗");
        EXPECT_EQ(at(77, 2, 3), "──┐") << "window 1's frame again where it was covered";
        EXPECT_EQ(at(77, 24, 3), "──┘") << "and window 4's";
    }
    // F5 zooms it over the whole work area, and the browsing keys move its bar
    replay(source, "<F9><F2><F5><Down><End><Home><Down>");
    EXPECT_EQ(at(1, 2, 9), "╔8 Objets");
    EXPECT_EQ(g.win(8).lineNumber, 2);
    EXPECT_EQ(attrAt(2, 4), 0x5E);
}

TEST_F(WatchKeys, WithoutAnObjectsFileItSaysSo) {
    ASSERT_TRUE(simulate(source, {}).ran);
    std::filesystem::remove("Objets.Vlm");
    replay(source, "<F9><F2>");
    EXPECT_EQ(at(42, 3, 25), "Pas de liste des objets :");
    EXPECT_EQ(at(42, 4, 26), "simuler de nouveau (Alt+S)");
    // an objects file left by an earlier simulation, the trace written since by another program
    ASSERT_TRUE(simulate(source, {}).ran);
    std::filesystem::last_write_time("Objets.Vlm", std::filesystem::last_write_time("Simulation.Vlm") - std::chrono::seconds(5));
    replay(source, "<F9><F2>");
    EXPECT_EQ(at(42, 3, 25), "Pas de liste des objets :");
    std::filesystem::last_write_time("Objets.Vlm", std::filesystem::last_write_time("Simulation.Vlm") - std::chrono::seconds(1));
    replay(source, "<F9><F2>");
    EXPECT_EQ(at(42, 3, 17), "Algorithme Essai ") << "written by the same simulation";
}

// The cells of the objects' window on screen, glyphs and colours.
class WatchScreen : public WatchKeys {
protected:
    std::string windowCells() {
        const shell::ShellWindow& w = g.win(8);
        std::string s;
        for (int y = w.y1 + 1; y <= w.y2 + 1; ++y) {
            s += cells(w.x1, y, w.x2 - w.x1 + 1) + "\n";
            const std::string attrs = dev.rowAttrs(y - 1);
            s += attrs.substr(static_cast<size_t>(w.x1 - 1), static_cast<size_t>(w.x2 - w.x1 + 1)) + "\n";
        }
        return s;
    }
};

// Shown but not active, the window is drawn like any other whenever the screen is: after the
// clock, a zoom, a move, a resize or a recolouring of another window, the help of a mode, the
// menu and its dialogs; the window under it never shows through.
TEST_F(WatchScreen, AnInactiveWindowIsDrawnWheneverTheScreenIs) {
    ASSERT_TRUE(simulate(source, {}).ran);
    std::string reference;
    dev.whenSpent([&] { reference = windowCells(); });
    replay(source, "<F9><F9><F2><F6>");
    ASSERT_EQ(reference.substr(0, reference.find("8 Objets") + 8), "┌8 Objets") << "drawn inactive";
    const std::string cases[] = {
        "<F7>x",                                   // the clock, then the work area drawn again
        "<F5>",                                    // window 1 zoomed over the whole area
        "<F5><F5>",
        "<PgDn><Right><Right><End>",               // window 1 browsed under it
        "<Ctrl+F5><Ctrl+Right><Ctrl+Right><Down><Down><Right><Esc>",
        "<Ctrl+F5><Up><Up><Left><Left><Left><Esc>",
        "<Ctrl+F5><F1><Esc><Esc>",                 // the help of the mode
        "<Ctrl+F5><F10>O<Esc><Esc>",               // the options dialog from the menu of the mode
        "<F8>C<Up><Up>F<Up><Esc>",                 // window 1 recoloured
        "<F8><F1><Esc><Esc>",
        "<F6><F6><F6><F6><F6><F6>",                // round the three windows twice
        "<F6><Ctrl+F5><Ctrl+Left><Esc>",           // window 4 moved
        "<F9><Shift+F9>",
    };
    for (std::string keys : cases) {
        // seen when the keys run out: after a mode, and inside it (its last Esc left out)
        for (bool whole : {true, false}) {
            if (!whole && (keys.size() < 5 || keys.substr(keys.size() - 5) != "<Esc>")) continue;
            if (!whole) keys.resize(keys.size() - 5);
            SCOPED_TRACE(keys);
            std::string seen;
            dev.whenSpent([&] { seen = windowCells(); });
            replay(source, "<F9><F9><F2><F6>" + keys);
            EXPECT_EQ(seen, reference);
        }
    }
}

// After a step back the window is exactly what it was when the steps first reached that point,
// marks and colours included, and so is the whole screen: every step of the samples' replays, by
// F9, Ctrl+F9 and Ctrl+F7, then back to the start.
TEST_F(WatchScreen, AStepBackShowsTheWindowAsTheStepsShowedIt) {
    int compared = 0;
    for (const std::string& name : samples()) {
        std::string utf8 = qt::readFile(std::string(ALGOS_DIR) + "/" + name + ".alg");
        for (int pattern : {0, 1, 2}) {
            SCOPED_TRACE(name + " " + std::to_string(pattern));
            std::string source = qt::shipped(utf8);
            Simulated s = simulate(source, qt::sampleInput(utf8));
            if (!s.ran) continue;
            start(source);
            session->toggleObjects();
            std::vector<std::string> seen{windowCells() + screenWithColours()};
            for (int i = 0; !session->ended() && i < 400; ++i) {
                if (pattern == 1 && i % 5 == 3) session->runToMarker(exchange::hasLoopExitMarker);
                else if (pattern == 2 && i % 4 == 1) session->runToMarker(exchange::hasModuleEndMarker);
                else session->step();
                seen.push_back(windowCells() + screenWithColours());
            }
            // the end box is not part of the replay's windows
            if (session->ended()) seen.pop_back(), session->stepBack();
            for (size_t k = seen.size() - 1; k > 0; --k) {
                ASSERT_TRUE(session->stepBack());
                ASSERT_EQ(windowCells() + screenWithColours(), seen[k - 1]) << "back to step " << k - 1;
                ++compared;
            }
            session->finish();
        }
    }
    EXPECT_GT(compared, 1000);
}

// More objects than the window's 100 lines: the last line says how many are not shown.
TEST_F(Watch, ObjectsBeyondTheWindowsLinesAreCounted) {
    const std::string source = qt::shipped(
        "ALGORITHME Grand ;\n"
        "VAR a, b, c, d, e, f, h, k : TABLEAU [1..16] DE ENTIER ;\n"
        "    i : ENTIER ;\n"
        "DEBUT\n"
        "  i := 1 ;\n"
        "  k[16] := 2 ;\n"
        "FIN.\n");
    ASSERT_TRUE(simulate(source, {}).ran);
    start(source);
    session->toggleObjects();
    session->step();
    const shell::ShellWindow& w = g.win(8);
    ASSERT_EQ(w.lineCount, 100);
    EXPECT_EQ(w.line(1), "Algorithme Grand");
    EXPECT_EQ(w.line(99), " h[2] = ?");
    EXPECT_EQ(w.line(100), "... et 31 de plus");
    // the next replay, of fewer objects: the window holds them only
    session->finish();
    const std::string small = qt::shipped("ALGORITHME Petit ;\nVAR i : ENTIER ;\nDEBUT\n  i := 1 ;\nFIN.\n");
    ASSERT_TRUE(simulate(small, {}).ran);
    start(small);
    session->toggleObjects();
    session->step();
    EXPECT_EQ(w.lineCount, 2);
    EXPECT_EQ(w.line(3), "");
    EXPECT_EQ(w.line(100), "");
}
