// F8: the colour mode, its letters, stepping with wrap-around, blink and the handed-over keys.
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

class Colours : public Views {
protected:
    // Window 6 (18,5-70,20): contour 11, fond 4, texte 14, barre 0.
    void SetUp() override {
        Views::SetUp();
        start();
    }
    static std::string times(const char* key, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += key;
        return s;
    }
};

TEST_F(Colours, StepsWrapAtAByte) {
    struct Case {
        const char* letter;
        int start;
        const char* key;
        int count;
        int expected;
    } cases[] = {
        {"T", 15, "<Up>", 16, 31},
        {"t", 14, "<Up>", 1, 15},
        {"B", 0, "<Down>", 1, 255},
        {"b", 255, "<Up>", 1, 0},
        {"F", 7, "<Up>", 1, 8},
        {"c", 11, "<Down>", 3, 8},
        {"C", 250, "<Up>", 10, 4},
    };
    for (const Case& c : cases) {
        reset();
        start();
        auto& w = g.win(6);
        int& colour = *c.letter == 'T' || *c.letter == 't' ? w.texte
                      : *c.letter == 'B' || *c.letter == 'b' ? w.barre
                      : *c.letter == 'F'                      ? w.fond
                                                              : w.contour;
        colour = c.start;
        keys(std::string("<F8>") + c.letter + times(c.key, c.count), [&] {
            EXPECT_EQ(colour, c.expected) << c.letter << c.start;
            EXPECT_EQ(workArea(), redrawnWorkArea()) << c.letter << c.start;   // window 6 is on top
        });
    }
}

TEST_F(Colours, BlinkingTextAndBlackInterior) {
    g.win(6).texte = 15;
    g.win(6).fond = 7;
    keys("<F8>",
         [&] {
             EXPECT_TRUE(statusStartsWith(
                 "C:Contour F:Fond T:Texte B:Barre [Utiliser↑↓]   F6:Suiv ↑-F6:Prec  Esc:Quitter"));
             EXPECT_EQ(attrAt(1, 25), 0x1C);
             EXPECT_EQ(attrAt(2, 25), 0x1F);
         },
         "T" + times("<Up>", 16) + "F<Up>",
         [&] {
             EXPECT_EQ(g.win(6).texte, 31);
             EXPECT_EQ(g.win(6).fond, 8);
             EXPECT_EQ(attrAt(18, 6), 0x80 | 0x0F | 0x30);   // frame: blinking white on cyan
             EXPECT_EQ(attrAt(30, 8) & 0x70, 0x00);          // interior: black
         },
         "<Esc>");
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
}

TEST_F(Colours, LettersSwitchAndOtherKeysAreIgnored) {
    auto& w = g.win(6);
    // C then F: the editing of fond; its own letter, other letters and keys do nothing.
    keys("<F8>C<Up>F<Up><Up>Fxz1<Left><Home><Up><Esc>");
    EXPECT_EQ(w.contour, 12);
    EXPECT_EQ(w.fond, 7);
    // Up before any letter does nothing.
    keys("<F8><Up>x<Down><Esc>");
    EXPECT_EQ(w.contour, 12);
    EXPECT_EQ(w.fond, 7);
    EXPECT_EQ(statusLine().substr(0, 7), "F1:Aide");
}

TEST_F(Colours, F6EndsTheEditingAndTheNextLetterEditsTheNewWindow) {
    keys("<F8>T<F6>T<Up><Shift+F6>B<Down><Esc>");
    EXPECT_EQ(g.win(6).texte, 14);
    EXPECT_EQ(g.win(1).texte, 16);
    EXPECT_EQ(g.win(6).barre, 255);
    EXPECT_EQ(g.activeWindow, 6);
}

TEST_F(Colours, PlainKeysWithTheCodesOfF6AndF1ActAsThem) {
    // "@" is 64 (F6) and ";" is 59 (F1): inside an editing they end it and are carried out.
    keys("<F8>T@T<Up>",
         [&] {
             EXPECT_EQ(g.activeWindow, 1);
             EXPECT_EQ(g.win(1).texte, 16);
         },
         "T;", [&] { EXPECT_EQ(cells(36, 2, 9), " A I D E "); },
         "<Esc>",   // leaves the help; the mode goes on
         [&] { EXPECT_TRUE(statusStartsWith("C:Contour")); },
         "@", [&] { EXPECT_EQ(g.activeWindow, 1); },   // outside an editing a plain "@" is ignored
         "<F6>", [&] { EXPECT_EQ(g.activeWindow, 2); },
         "<Esc>");
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
}

TEST_F(Colours, OnlyTheActiveWindowIsRedrawn) {
    keys("<F6>");   // window 1, drawn over window 6
    std::string before = workArea();
    keys("<F8>F<Up>", [&] {
        std::string after = workArea();
        // Rows 12 to 24 of the screen are untouched; window 1 (rows 2 to 11) changed.
        EXPECT_EQ(after.substr(10 * 160), before.substr(10 * 160));
        EXPECT_NE(after.substr(0, 10 * 160), before.substr(0, 10 * 160));
        EXPECT_EQ(g.win(1).fond, 4);
    });
}

TEST_F(Colours, MenuAndHelpInTheModeComeBackToIt) {
    std::string before = workArea();
    keys("<F8>", [&] { EXPECT_TRUE(statusStartsWith("C:Contour")); },
         "<F10>", [&] { EXPECT_TRUE(statusStartsWith("Choisir une option avec la lettre en majuscule")); },
         "<Esc>",
         [&] {
             EXPECT_EQ(workArea(), before);   // the menu box is painted over
             EXPECT_TRUE(statusStartsWith("C:Contour"));
         },
         "B<F1>", [&] { EXPECT_EQ(cells(36, 2, 9), " A I D E "); }, "<Esc>",
         [&] {
             EXPECT_EQ(workArea(), before);
             EXPECT_TRUE(statusStartsWith("C:Contour"));
         },
         "<Up><Esc>");   // the F1 ended the editing of barre: Up changes nothing
    EXPECT_EQ(g.win(6).barre, 0);
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
}
