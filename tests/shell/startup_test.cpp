// The shell's start-up, key loop, quit box and exit, on the headless device.
#include "tests/support/shell_fixture.h"
#include "tools/tools.h"
#include "ui/ui.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

// Runs the shell on a headless device with scripted keys and compares the cells, colours, files
// and state it leaves. runShell starts a session and returns true when the shell has quit, false
// when the keys ran out first; keys then goes on with the same session. A second start in one test
// needs ResetShell before it. Timing is read from the device's own clock, which advances when the
// shell sleeps, and LateKeys ties the arrival of keys to that clock.
class StartUp : public ShellTest {};

TEST_F(StartUp, FirstScreenIsTheBannerSixWindowsAndStatusLine) {
    EXPECT_FALSE(runShell(""));
    EXPECT_EQ(screen(), golden("startup.txt"));
    struct Cell {
        int x, y;
        uint8_t attr;
        const char* what;
    } cells[] = {
        {1, 1, 0x1F, "banner"},
        {1, 25, 0x1C, "status key F1"},
        {3, 25, 0x1F, "status text :Aide"},
        {1, 2, 0x7F, "window 1 frame: white on grey"},
        {2, 3, 0x3F, "window 1 interior: white on cyan"},
        {61, 2, 0x61, "window 5 frame: blue on brown (14 as background)"},
        {62, 3, 0x71, "window 5 interior: blue on grey (15 as background)"},
        {18, 6, 0x3E, "window 6 frame: yellow on cyan (11 as background)"},
        {19, 7, 0x0E, "window 6 bar: yellow on black"},
        {19, 8, 0x4E, "window 6 interior: yellow on red"},
        {25, 21, 0x3E, "window 6 line number"},
        {2, 13, 0x1F, "window 4 interior: white on blue (9 as background)"},
    };
    // The high digit is the background and the low one the text colour. A background keeps three
    // bits, since the fourth means blinking: 14 becomes 6, 15 becomes 7, 11 becomes 3 and 9
    // becomes 1.
    for (const Cell& c : cells) EXPECT_EQ(attrAt(c.x, c.y), c.attr) << c.what;
    EXPECT_EQ(g.activeWindow, 6);
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(g.win(n).isOpen) << n;
}

TEST_F(StartUp, TitleScreenWaitsForAKey) {
    shell::SelectWholeScreen();
    shell::TitleScreen();
    // No key was typed, so the wait after the boxes ran into the end of the input.
    EXPECT_TRUE(shell::con().inputEnded());
    EXPECT_EQ(cells(25, 8, 27), " V  E  L  M  O  R  A  N  T ");
    EXPECT_EQ(cells(8, 21, 33), " Version 2.04  ( 2 février 2001 )");
    EXPECT_EQ(cells(49, 24, 29), " << Appuyer sur une touche >>");
    EXPECT_EQ(cells(1, 1, 3), "╔══");
    EXPECT_EQ(cells(79, 25, 2), "╝ ");
    EXPECT_EQ(attrAt(49, 24), 0x5F);
    EXPECT_EQ(attrAt(8, 12), 0x28);   // dark grey on green
    // The pauses between the boxes add up to 1000 ms when no key cuts them short.
    EXPECT_EQ(dev.sleptMs(), 1000u);
}

// A device whose typed keys arrive only once its clock has reached a time: keys pressed during a
// pause rather than before it.
class LateKeys : public console::HeadlessBackend {
public:
    uint64_t arrivesAt = 0;
    std::optional<console::InputEvent> poll(int timeoutMs) override {
        // Before the arrival time, a poll with a limit finds nothing and does not move the clock;
        // the caller's own sleeps must do that. A negative timeout waits without limit, so the
        // clock jumps to the arrival and the key is then delivered.
        if (nowMs() < arrivesAt) {
            if (timeoutMs >= 0) return std::nullopt;
            sleepMs(static_cast<int>(arrivesAt - nowMs()));   // waited for the key
        }
        return HeadlessBackend::poll(timeoutMs);
    }
    std::string cells(int x, int y, int count) {
        // Cut the row while it is still one byte per cell; in UTF-8 a frame character takes three
        // bytes and the positions would shift.
        return cp437::toUtf8(screen().rowBytes(y - 1).substr(static_cast<size_t>(x - 1), static_cast<size_t>(count)));
    }
};

TEST_F(StartUp, AKeyDuringTheTitleBoxesShowsTheWholeTitleAndIsItsKey) {
    struct Case {
        uint64_t keyAt;
        uint64_t sleptAtMost;
    } cases[] = {{0, 0}, {450, 460}, {990, 1000}};
    // A key typed beforehand removes the pauses altogether; one at 450 ms may cost at most 10 ms
    // more, and one at 990 ms the rest of the 1000. The same key also answers the final wait,
    // which is why the input must be empty afterwards.
    for (const Case& c : cases) {
        LateKeys late;
        late.arrivesAt = c.keyAt;
        late.type("<Alt+S>");
        shell::ResetShell(late);
        shell::SelectWholeScreen();
        shell::TitleScreen();   // no other key is waited for
        shell::con().flush();
        EXPECT_TRUE(late.inputEmpty()) << c.keyAt;
        EXPECT_LE(late.sleptMs(), c.sleptAtMost) << c.keyAt;
        EXPECT_EQ(late.cells(25, 8, 27), " V  E  L  M  O  R  A  N  T ") << c.keyAt;
        EXPECT_EQ(late.cells(49, 24, 29), " << Appuyer sur une touche >>") << c.keyAt;
        EXPECT_EQ(late.cells(1, 1, 3), "╔══") << c.keyAt;
    }
    // After the boxes, the title waits for its key as before.
    LateKeys late;
    // The boxes take 1000 ms, then the unlimited wait adds the other 4000 until the key arrives.
    late.arrivesAt = 5000;
    late.type("x");
    shell::ResetShell(late);
    shell::TitleScreen();
    EXPECT_EQ(late.sleptMs(), 5000u);
    EXPECT_TRUE(late.inputEmpty());
    shell::ResetShell(dev);
}

TEST_F(StartUp, AKeyDuringTheClosingAnimationEndsItAtOnce) {
    // Uninterrupted, the animation lasts 1800 ms, so all three moments come before its end.
    for (uint64_t keyAt : {0u, 300u, 1500u}) {
        LateKeys late;
        late.arrivesAt = keyAt;
        late.type("x");
        shell::ResetShell(late);
        shell::SelectWholeScreen();
        shell::ExitAnimation();
        EXPECT_TRUE(late.inputEmpty()) << keyAt;
        EXPECT_LE(late.sleptMs(), keyAt + 20) << keyAt;
    }
    // The whole shell: Esc, O and a key at once; the screen is cleared at the end as always.
    shell::ResetShell(dev);
    EXPECT_TRUE(runShell("<Esc>Ox"));
    EXPECT_EQ(dev.sleptMs(), 0u);
    EXPECT_TRUE(dev.inputEmpty());
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(row(y), std::string(80, ' '));
}

TEST_F(StartUp, PlaceholdersAreWrittenByteForByte) {
    runShell("");
    // Accents are single code page 437 bytes, 0x88 for ê and 0x82 for é. The literals are split
    // after \x82 because a hex escape swallows every hex digit that follows, here the c or the e.
    EXPECT_EQ(readFile("Algorithme.Vlm"),
              "Cette fen\x88tre contiendra\r\nl'algorithme si l'option \"Ex\x82" "cuter\",\r\n"
              "\"Simuler\" ou \"Arranger\" du menu (F10) est activ\x82" "e");
    // Lines of this file start with a three-character line number; 000 stands in front of text
    // that belongs to no algorithm line. Window 4 shows the text without it.
    EXPECT_EQ(readFile("Simulation.Vlm"),
              "000Cette fen\x88tre contiendra\r\n000tous les changements des objets \r\n"
              "000si l'option \"Trace\" du menu (F10) \r\n000est activ\x82" "e apr\x82s une simulation");
    // 26 is the length of the first line with its line end, so the next check starts at the second
    // line of its file.
    EXPECT_EQ(readFile("Resultats.Vlm").substr(0, 26), "Cette fen\x88tre contiendra\r\n");
    EXPECT_EQ(readFile("Donnees.Vlm").substr(26, 32), "toutes les donn\x82" "es (lectures) \r\n");
}

TEST_F(StartUp, FileListOfAlgFilesSortedInByteOrder) {
    // In byte order digits come before capitals, then "_", then small letters: 0x31, 0x42, 0x5F,
    // 0x7A. The extension matches in either case, while the directory and the dot file made below
    // stay out of the list although their names end in .alg.
    for (auto name : {"zeta.alg", "Beta.ALG", "_x.alg", "1un.alg", "autre.txt"}) writeFile(name, "x");
    fs::create_directories(dir_ / "dossier.alg");
    writeFile(".cache.alg", "x");
    runShell("");
    EXPECT_EQ(readFile("Fichiers.Vlm"), "1un.alg\r\nBeta.ALG\r\n_x.alg\r\nzeta.alg\r\n");
    EXPECT_FALSE(g.noFile);
    EXPECT_EQ(g.listDir, fs::canonical(dir_).string() + "/");
}

TEST_F(StartUp, NoAlgorithmFileSetsNoFile) {
    runShell("");
    EXPECT_TRUE(g.noFile);
    EXPECT_EQ(readFile("Fichiers.Vlm"), "");
}

TEST_F(StartUp, EveryMatchingFileIsListedAndEndReachesTheLast) {
    // Four digits in every name make byte order equal to number order, and each entry 11 bytes
    // long with its line end.
    for (int i = 0; i < 150; ++i) writeFile("f" + std::to_string(1000 + i) + ".alg", "");
    runShell("");
    std::string list = readFile("Fichiers.Vlm");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 150);
    EXPECT_EQ(list.substr(0, 11), "f1000.alg\r\n");
    EXPECT_EQ(list.substr(list.size() - 11), "f1149.alg\r\n");
    shell::ActivateWindow(5);
    keys("<End>");
    const shell::ShellWindow& w = g.win(5);
    EXPECT_EQ(w.lineNumber, 150);
    EXPECT_EQ(w.line(w.topLine + w.barRow - 1), "f1149.alg");
    keys("<Home><PgDn><PgDn><PgDn><PgDn><PgDn>");
    EXPECT_EQ(w.lineNumber, 126);
    EXPECT_EQ(w.line(w.topLine + w.barRow - 1), "f1125.alg") << "the list browses past its hundredth line";
}

class QuitBox : public ShellTest {};

TEST_F(QuitBox, OtherBytesLeaveTheBoxAndNRedraws) {
    runShell("");
    std::string before = screen();
    // The box swallows keys that are not an answer: it stays on the screen, and F6 does not change
    // the active window behind it.
    EXPECT_FALSE(keys("<Esc>x<F6><Down>"));
    EXPECT_EQ(cells(15, 13, 56), "║  Voulez-vous réellement quitter VELMORANT ? ( O/N )  ║");
    EXPECT_EQ(cells(15, 11, 56), "╔══════════════════════════════════════════════════════╗");
    EXPECT_EQ(cells(15, 12, 56), "║                                                      ║");
    EXPECT_EQ(cells(15, 15, 56), "╚══════════════════════════════════════════════════════╝");
    EXPECT_EQ(attrAt(15, 11), 0x1F);
    EXPECT_EQ(g.activeWindow, 6);
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Esc>x<F6><Down>n"));
    EXPECT_TRUE(screen() == before) << screen();
    EXPECT_FALSE(g.quitRequested);
}

TEST_F(QuitBox, EndQuitsAndOnlyTheAlgorithmFileIsDeleted) {
    // End is accepted as a yes, like O.
    EXPECT_TRUE(runShell("<Esc><End>"));
    EXPECT_EQ(status_, 0);
    EXPECT_FALSE(exists("Algorithme.Vlm"));
    for (auto name : {"Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm", "Fichiers.Vlm"}) EXPECT_TRUE(exists(name)) << name;
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(row(y), std::string(80, ' '));
    EXPECT_EQ(attrAt(1, 1), 0x0F);
    // The title's key was pressed before its boxes: they end at once; the closing animation, with
    // no key, plays whole.
    EXPECT_EQ(dev.sleptMs(), 800u + 1000u);
}

TEST_F(QuitBox, ALostAlgorithmFileIsARunTimeError) {
    runShell("");
    // Start-up writes this file and the exit deletes it, so it has to vanish between the two for
    // the deletion to fail.
    fs::remove(dir_ / "Algorithme.Vlm");
    dev.type("<Esc>O");
    try {
        shell::KeyLoop();
        shell::ExitShell();
        FAIL() << "no run-time error";
    } catch (const shell::RunTimeError& e) {
        EXPECT_EQ(e.number, 2);
        EXPECT_EQ(e.file, "Algorithme.Vlm");
    }
}

class Presentation : public ShellTest {};

TEST_F(Presentation, CloseAndReopenWindowSix) {
    runShell("");
    keys("<Alt+F3>");
    EXPECT_FALSE(g.win(6).isOpen);
    EXPECT_EQ(g.activeWindow, 1);
    EXPECT_EQ(cells(1, 2, 13), "╔1 Algorithme");
    EXPECT_EQ(cells(17, 7, 4), "    ");   // window 6's place shows window 1 beneath
    std::string closed = screen();
    // Window 1 is active now, and Alt+F3 leaves it open.
    keys("<Alt+F3>");
    EXPECT_EQ(screen(), closed);
    // Window 6 is closed, so going back from window 1 wraps to 5, and F6 from 5 goes straight to
    // 1.
    keys("<Shift+F6>");
    EXPECT_EQ(g.activeWindow, 5);
    keys("<F6>");
    EXPECT_EQ(g.activeWindow, 1);
    keys("<F6><F6><F6><F6>");
    EXPECT_EQ(g.activeWindow, 5);
    keys("<F3>");
    EXPECT_TRUE(g.win(6).isOpen);
    EXPECT_EQ(g.activeWindow, 6);
    // Reopening makes window 6 active, so window 5 must go back to the inactive frame, style 0.
    EXPECT_EQ(g.win(5).frameStyle, 0);
    std::string open = screen();
    keys("<F3>");
    EXPECT_EQ(screen(), open);
}

TEST_F(Presentation, F6WalksTheWindowsAndLettersDoNothing) {
    runShell("");
    std::string before = screen();
    keys("abcXYZ123");
    EXPECT_EQ(screen(), before);
    // Window 6 is active after start-up, so the first F6 wraps round to window 1.
    int expected[] = {1, 2, 3, 4, 5, 6, 1};
    for (int n : expected) {
        keys("<F6>");
        EXPECT_EQ(g.activeWindow, n);
        EXPECT_EQ(g.win(n).frameStyle, 1);
    }
    keys("<Shift+F6>");
    EXPECT_EQ(g.activeWindow, 6);
    EXPECT_EQ(g.cycleDirection, -1);
}

TEST_F(StartUp, ClockBoxShowsTheTimeUntilAKey) {
    runShell("");
    keys("<F7>");
    EXPECT_EQ(cells(58, 2, 23), "╔═════════════════════╗");
    EXPECT_EQ(cells(58, 3, 10), "║ Heure : ");
    EXPECT_EQ(cells(76, 3, 5), "    ║");
    // The digits depend on the time of day, so only the two colons of the eight cells are
    // compared.
    std::string time = cells(68, 3, 8);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    shell::ResetShell(dev);
    runShell("<F7>x");
    EXPECT_EQ(screen(), golden("startup.txt"));
}

class ErrorLine : public ShellTest {};

TEST_F(ErrorLine, ShowsTheTextBlinkingAndWaitsForEnter) {
    // None of these keys is Enter, so the error line takes them and is still waiting when the
    // input ends.
    dev.type("ab<Esc>");
    shell::ShowError(4);
    EXPECT_TRUE(shell::con().inputEnded());
    EXPECT_EQ(cells(1, 25, 29), " Erreur : Fichier inexistant ");
    EXPECT_EQ(cells(57, 25, 20), "Appuyer sur \"Entrée\"");
    // 0xF4 is 0x74 with the blink bit set: the message blinks, the request for Enter does not.
    EXPECT_EQ(attrAt(2, 25), 0xF4);
    EXPECT_EQ(attrAt(57, 25), 0x74);
    dev.type("<Enter>");
    shell::ShowError(4);
    // Number 0 has no text of its own and gets the general one of 12.
    EXPECT_EQ(shell::ErrorText(0), shell::ErrorText(12));
    EXPECT_EQ(cp437::toUtf8(shell::ErrorText(12)), "Erreur d'exécution");
    EXPECT_EQ(cp437::toUtf8(shell::ErrorText(11)), "Utiliser préalablement Alt-R  ");
}

TEST_F(ErrorLine, StatusLinesAreNeverLongerThan79) {
    // A full 80-column text would reach the last cell; it has to stay blank in each of the 13
    // contexts.
    for (int c = 0; c <= 12; ++c) {
        shell::ShowStatusLine(static_cast<shell::StatusContext>(c));
        shell::con().flush();
        EXPECT_EQ(cells(80, 25, 1), " ") << c;
    }
    shell::ShowStatusLine(shell::kStatusMain);
    shell::con().flush();
    EXPECT_EQ(row(25), "F1:Aide   F8:Personaliser   Ctrl-F5:Fenêtre   F6:Suiv   ↑-F6:Prec   Esc:Quitter ");
    shell::ShowStatusLine(shell::kStatusReplay);
    shell::con().flush();
    EXPECT_EQ(cells(1, 25, 70), "F9:Pas Ctrl-F9:Sortie boucle Ctrl-F7:Sortie module Esc:Fin //Autres F6");
    EXPECT_EQ(attrAt(1, 25), 0x1C);
    EXPECT_EQ(attrAt(3, 25), 0x1F);
}

TEST_F(StartUp, FileListOfADirectoryTypedInAnotherLetterCase) {
    writeFile("sous/Deep.alg", "x");
    // Starts as true so that the check below proves the call has set it.
    bool nothing = true;
    std::string dir;
    shell::BuildFileList("SOUS", nothing, dir);
    EXPECT_FALSE(nothing);
    // The directory comes back as it is spelt on disk, not as typed, and with a closing slash.
    EXPECT_EQ(dir, fs::canonical(dir_).string() + "/sous/");
    EXPECT_EQ(readFile("Fichiers.Vlm"), "Deep.alg\r\n");
}
