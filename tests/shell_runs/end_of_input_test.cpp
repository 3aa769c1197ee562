// The end of the input inside each of the shell's key loops: the loop returns as on Esc, the
// shell's run returns without its exit and without an exception, the loops read the end only a
// few times, and the device keeps the screen the input left.
#include <atomic>

#include "tests/shell_runs/runs_fixture.h"
#include "tests/support/watchdog.h"

using namespace shelltest;
using shell::g;

namespace {

struct Case {
    const char* loop;
    const char* keys;    // from the start of the program (the first key is the title screen's)
    const char* shown;   // on the screen while the loop waits
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.loop; }

const Case kCases[] = {
    {"the title screen", "", "Appuyer sur une touche"},
    {"the main key loop", " ", "F1:Aide"},
    {"the quit confirmation", " <Esc>", "réellement quitter"},
    {"the error line", " <Alt+T>", "Erreur : Opération interdite"},
    {"the option menu", " <F10>", "Choisir une option"},
    {"the help screens", " <F1>S", "A I D E"},
    {"the usage viewer", " <Alt+U><Down>", "ALT-I"},
    {"the window mode", " <Ctrl+F5><Up>", ":Tailler"},
    {"the window mode's help", " <Ctrl+F5><F1>", "A I D E"},
    {"the window mode's menu", " <Ctrl+F5><F10>", "Choisir une option"},
    {"the colour mode", " <F8>", ":Contour"},
    {"a colour's editing", " <F8>C<Up>", ":Contour"},
    {"the clock", " <F7>", "Heure :"},
    {"the options dialog", " <Alt+O><Down>", "Limite des boucles"},
    {"the file name prompt", " <Alt+S>pro", "Nom du fichier : ?pro"},
    {"the file list of the prompt", " <Alt+S><F3><Down>", "Nom du fichier"},
    {"the mask prompt", " <Alt+M>*.a", "M a s q u e"},
    {"the search prompt", " <Alt+R>ab", "Chaine à rechercher"},
    {"the window number prompt", " <Alt+I>2", "Numéro de la fenêtre"},
    {"the replay", " <Alt+S>prog<Enter><Alt+T><F9>", "F9:Pas"},
    {"the replay's stop box", " <Alt+S>prog<Enter><Alt+T><Esc>", "Arrêt simulation"},
    {"the replay's end box", " <Alt+S>prog<Enter><Alt+T><F9><F9><F9>", "Fin simulation"},
    {"the menu of the window mode in the replay", " <Alt+S>prog<Enter><Alt+T><F9><Ctrl+F5><F10>", "Choisir une option"},
};

class EndOfInput : public RunsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EndOfInput, TheLoopReturnsAndTheShellEnds) {
    const Case& c = GetParam();
    // A loop that does not end on the end of the input would read it forever: a hang aborts.
    std::atomic<uint64_t> beats{0};
    uint32_t index = 0;   // the case's place in the table, for the watchdog's message
    while (std::string(kCases[index].loop) != c.loop) ++index;
    soaktest::Watchdog dog(beats, index, "key");
    writeFile("prog.alg", numberedLines(5));
    toolWrites(calvexFiles("  1a\r\n  2b\r\n  3c\r\n"));   // a simulation of three steps, for the replay
    std::string atEnd;
    dev.whenSpent([&] { atEnd = dev.screenText(); });
    dev.type(c.keys);
    int status = -1;
    EXPECT_NO_THROW(status = shell::RunShell());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shell::con().inputEnded());
    EXPECT_NE(atEnd.find(c.shown), std::string::npos) << "the input did not end inside the loop:\n" << atEnd;
    EXPECT_LE(dev.scriptEnds(), 8) << "the loops read the end over and over";
    EXPECT_EQ(screen(), atEnd) << "the screen is the one the input left";
    EXPECT_TRUE(exists("Algorithme.Vlm")) << "no exit: the exchange file stays";
    EXPECT_FALSE(g.replayRunning);

    // The console takes keys again: the whole program runs to its quit.
    shell::con().resumeInput();
    EXPECT_EQ(screen(), atEnd);
    shell::ResetShell(dev);
    EXPECT_TRUE(runShell("<Esc>O"));
}

INSTANTIATE_TEST_SUITE_P(Loops, EndOfInput, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.loop;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
