// Alt+R and Ctrl+L: the search prompt, found, not found, continued, refused in another window.
#include "tools/search.h"
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

// Drives the Alt+R search prompt and its Ctrl+L continuation with key scripts, then checks the
// line reached, the status line and the search fields of the shared state g. SetUp shows a
// numbered file in window 2, so the text of a matching line tells which line number to expect.
// Checks placed between keys run while the prompt or error is still waiting, which is why an error
// is checked first and dismissed by the Enter after it.
class Search : public Views {
protected:
    void SetUp() override {
        Views::SetUp();
        // 150 lines; "cible" on lines 20 (twice), 120 and 140, "Cible" on line 30.
        std::string s;
        for (int i = 1; i <= 150; ++i) {
            std::string line = "ligne " + std::to_string(i);
            // Two matches on one line: a continuation that resumed inside the line would stop at
            // 20 again instead of moving on to 120.
            if (i == 20) line += " cible et cible";
            if (i == 120 || i == 140) line += " cible";
            if (i == 30) line += " Cible";
            s += line + "\r\n";
        }
        writeFile("texte.txt", s);
        start();
        shell::LoadWindow(2, "texte.txt", "Texte", false);
        // The search works on the active window: Alt+R records 2 in searchWindow here, and 4 in
        // the trace test.
        shell::ActivateWindow(2);
        shell::RedrawWorkArea();
    }
    int32_t line() { return g.win(2).lineNumber; }
};

TEST_F(Search, PromptFindsAndCtrlLContinues) {
    keys("<Alt+R>",
         [&] {
             EXPECT_EQ(cells(20, 10, 46), "[             R e c h e r c h e r            ]");
             EXPECT_EQ(cells(20, 12, 50), "║Chaine à rechercher ?                           ║");
             EXPECT_TRUE(statusStartsWith("Introduire la chaine à rechercher"));
             // The question mark is the 22nd cell of a row that starts in column 20, so it stands
             // in column 41 and typing begins in 42.
             EXPECT_EQ(cursorX(), 42);
         },
         "cible<Enter>");
    EXPECT_EQ(g.searchText, "cible");
    EXPECT_EQ(g.searchWindow, 2);
    EXPECT_EQ(g.searchLine, 20);
    EXPECT_EQ(line(), 20);
    // The bar shows line 20; the status line is back.
    const auto& w = g.win(2);
    // barRow counts from 1, so with the bar on the first row the sum is topLine itself.
    EXPECT_EQ(w.line(w.topLine + w.barRow - 1), "ligne 20 cible et cible");
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
    keys("<Ctrl+L>");   // the same line is not found twice: next is line 120, past the buffer
    EXPECT_EQ(line(), 120);
    EXPECT_EQ(w.line(w.topLine + w.barRow - 1), "ligne 120 cible");
    keys("<Ctrl+L>");
    EXPECT_EQ(line(), 140);
    // No more: error 10, the window stays on line 140.
    keys("<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); }, "<Enter>");
    EXPECT_EQ(line(), 140);
    EXPECT_EQ(g.searchLine, 140);
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
    // A failed continuation does not end the search: Ctrl+L reports no match again instead of
    // asking for Alt+R.
    keys("<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); }, "<Enter>");
    EXPECT_EQ(line(), 140);   // the file stays at its end
    keys("<Alt+R>cible<Enter>");   // a new Alt+R starts from the first line again
    EXPECT_EQ(line(), 20);
}

TEST_F(Search, CaseMattersAndNotFoundGoesToTheLastLine) {
    keys("<Alt+R>Cible<Enter>");
    EXPECT_EQ(line(), 30);
    keys("<Alt+R>absent<Enter>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); },
         "<Enter>");
    EXPECT_EQ(g.searchLine, 150);
    EXPECT_EQ(line(), 150);
}

TEST_F(Search, EmptyTextNeverMatches) {
    // An empty text also leaves nothing to continue, so Ctrl+L is refused as if no search had been
    // made.
    keys("<Alt+R><Enter>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); },
         "<Enter><Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Utiliser préalablement Alt-R  ")); });
}

TEST_F(Search, CtrlLIsRefusedInAnotherWindow) {
    const std::string refused = " Erreur : Utiliser préalablement Alt-R   ";
    keys("<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(refused)); },   // before any search
         "<Enter><Alt+R>cible<Enter><F6><Ctrl+L>",
         [&] {
             EXPECT_EQ(g.activeWindow, 3);
             EXPECT_TRUE(statusStartsWith(refused));
         },
         "<Enter><Shift+F6><Ctrl+L>");
    EXPECT_EQ(g.activeWindow, 2);
    EXPECT_EQ(line(), 120);
}

TEST_F(Search, CtrlLIsRefusedOnceTheWindowWasReloaded) {
    keys("<Alt+R>cible<Enter>");
    EXPECT_EQ(line(), 20);
    writeFile("texte.txt", "une seule ligne\r\n");   // a tool rewrote the file: reloaded
    shell::LoadWindow(2, "texte.txt", "Texte", false);
    // The window number and file name are unchanged, yet loading the window is enough to end the
    // search.
    keys("<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Utiliser préalablement Alt-R   ")); },
         "<Enter>");
    EXPECT_EQ(line(), 1);
    EXPECT_EQ(g.win(2).lineCount, 1);
}

TEST_F(Search, EscLeavesTheSearchAsItWas) {
    keys("<Alt+R>cible<Enter><Alt+R>ligne<Esc>");
    EXPECT_TRUE(g.searchCancelled);
    EXPECT_EQ(g.searchText, "ligne");   // what was typed stays
    EXPECT_EQ(line(), 20);
    keys("<Ctrl+L>");   // continues in the open file with the new text
    EXPECT_EQ(line(), 21);
}

TEST_F(Search, AnEmptyFileIsSearchedWithoutHarm) {
    writeFile("vide.txt", "");
    shell::LoadWindow(2, "vide.txt", "Vide", false);
    shell::RedrawWorkArea();
    keys("<Alt+R>x<Enter>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); }, "<Enter>",
         "<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); }, "<Enter>");
    // No line could be read, so the count stays at 0.
    EXPECT_EQ(g.searchLine, 0);
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
}

TEST_F(Search, TheFileOnDiskIsSearchedWithTheStepNumbersOfATrace) {
    writeFile("Simulation.Vlm", "001debut\r\n007i <- 3\r\n008ecrire 7\r\n");
    shell::LoadWindow(4, "Simulation.Vlm", "Simulation", false);
    shell::ActivateWindow(4);
    shell::RedrawWorkArea();
    ASSERT_EQ(g.win(4).line(2), "i <- 3");   // the window does not show the step numbers
    keys("<Alt+R>007<Enter>");
    EXPECT_EQ(g.win(4).lineNumber, 2);
    EXPECT_EQ(g.searchWindow, 4);
    keys("<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Recherche sans succès")); }, "<Enter>");
    EXPECT_EQ(g.win(4).lineNumber, 2);
}

TEST_F(Search, ANewStartForgetsTheSearch) {
    keys("<Alt+R>cible<Enter>");
    EXPECT_EQ(line(), 20);
    // If no file were open here, the check after reset() would pass even if the reset closed
    // nothing.
    ASSERT_TRUE(g.searchReader->isOpen());
    reset();
    EXPECT_FALSE(g.searchReader->isOpen());
    EXPECT_TRUE(g.searchFileName.empty());
    start();
    shell::LoadWindow(2, "texte.txt", "Texte", false);
    shell::ActivateWindow(2);
    keys("<Ctrl+L>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Utiliser préalablement Alt-R   ")); },
         "<Enter>");
    EXPECT_EQ(line(), 1);
}
