// The find and replace dialogs as laid out, their records and history lists, the not-found
// message, the save-as dialog of the engine and where the question before a replacement goes.
#include "app/commands.h"
#include "app/finddialogs.h"
#include "console/cp437.h"
#include "dialogs/filedialog.h"
#include "engine/texteditor.h"
#include "tests/editor_dialogs/support.h"
#include "views/history.h"

using namespace editor;

namespace {

// Rows y0 .. y0 + h - 1 of the screen, columns x0 .. x0 + w - 1.
std::vector<std::string> area(const et::Editor& e, int x0, int y0, int w, int h) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) rows.push_back(e.cells(y, x0, w));
    return rows;
}

// The dialog runs inside runModal, which feeds the key strings one step at a time and calls back
// after a step. The empty step lets the callback copy the screen before a key changes anything.
TEST(FindDialog, AsLaidOut) {
    et::Editor e;
    // The history lists outlive a dialog, so they are emptied to keep texts from earlier tests
    // out.
    views::history::clear();
    // Bit 0x0001 checks Majuscules and 0x0002 would check Mots entiers. 0x0105 has the first and
    // not the second, which gives the one cross in the picture below.
    FindDialogData rec{"abc", 0x0105};
    std::vector<std::string> rows;
    fdt::runModal(e, [&] { return SearchEditorDialog(dlgFind, &rec); }, {""}, [&](size_t) { rows = area(e, 21, 6, 38, 12); });
    // 38 x 12, centred on the 80 x 23 desktop: (21, 5), screen row 6.
    EXPECT_EQ(rows, (std::vector<std::string>{
        "╔═[■]═════════ Trouver ══════════════╗",
        "║                                    ║",
        "║  Texte à trou                      ║",
        "║   abc                         ▐↓▌  ║",
        "║                                    ║",
        "║   [X] Majuscules                   ║",
        "║   [ ] Mots entiers seulement       ║",
        "║                                    ║",
        "║                                    ║",
        "║                OK    ▄   Annuler ▄ ║",
        "║              ▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀ ║",
        "╚════════════════════════════════════╝"}));
}

// Of the bits in 0x0114 none has a box in this dialog, so they must come back untouched next to
// those the keys change. In the fourth row Tab leaves the text for the boxes and the two Spaces
// set 0x0001 and 0x0002, which makes 0x0117. Typing "mot" replaces the old "abc" instead of adding
// to it.
TEST(FindDialog, OptionsWordComesBackWholeAndTheTextGoesToHistory10) {
    struct Case { std::string keys; uint16_t result; std::string find; uint16_t options; };
    const Case cases[] = {
        {"mot<Enter>", cmOK, "mot", 0x0114},                 // Enter takes the default button
        {"mot<Alt+J><Enter>", cmOK, "mot", 0x0115},          // only its own bit flips
        {"<Alt+M><Enter>", cmOK, "abc", 0x0116},             // a hot letter checks its box
        {"mot<Tab><Space><Down><Space><Alt+K>", cmOK, "mot", 0x0117},
        {"mot<Esc>", cmCancel, "abc", 0x0114},               // cancelled: the record is kept
    };
    for (const Case& c : cases) {
        et::Editor e;
        // Several rows enter the same "mot". Without this a row could pass on the entry that an
        // earlier one left behind.
        views::history::clear();
        FindDialogData rec{"abc", 0x0114};
        uint16_t r = fdt::runModal(e, [&] { return SearchEditorDialog(dlgFind, &rec); }, {c.keys});
        EXPECT_EQ(r, c.result) << c.keys;
        EXPECT_EQ(rec.find, c.find) << c.keys;
        EXPECT_EQ(rec.options, c.options) << c.keys;
        if (c.result == cmOK) {
            // The text is stored on OK even when it was not edited: the third row finds "abc"
            // here.
            EXPECT_EQ(views::history::at(10, 0), c.find) << c.keys;
        }
    }
}

TEST(ReplaceDialog, AsLaidOut) {
    et::Editor e;
    // 0x0104 holds the bit 0x0004, which checks Arrêt sur remplacement; 0x0008, for Remplacer
    // tout, is clear.
    ReplaceDialogData rec{"old", "new", 0x0104};
    std::vector<std::string> rows;
    // The height left over is 23 - 16 = 7, halved and rounded down to 3. The desktop starts one
    // row below the top of the screen, hence screen row 4.
    fdt::runModal(e, [&] { return SearchEditorDialog(dlgReplace, &rec); }, {""}, [&](size_t) { rows = area(e, 20, 4, 40, 16); });
    // 40 x 16 centred: (20, 3), screen row 4.
    EXPECT_EQ(rows, (std::vector<std::string>{
        "╔═[■]═════════ Remplacer ══════════════╗",
        "║                                      ║",
        "║  Texte à trou                        ║",
        "║   old                           ▐↓▌  ║",
        "║                                      ║",
        "║  Nouveau t                           ║",
        "║   new                           ▐↓▌  ║",
        "║                                      ║",
        "║   [ ] Majuscules                     ║",
        "║   [ ] Mots entiers seulement         ║",
        "║   [X] Arrêt sur remplacement         ║",
        "║   [ ] Remplacer tout                 ║",
        "║                                      ║",
        "║                   OK    ▄  Annuler ▄ ║",
        "║                 ▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀ ║",
        "╚══════════════════════════════════════╝"}));
}

TEST(ReplaceDialog, BothTextsAndTheOptionsWordComeBack) {
    et::Editor e;
    views::history::clear();
    // Starts at 0x0114. The two Alt keys clear 0x0004 and set 0x0008, which gives 0x0118; 0x0100
    // and 0x0010 have no box and must survive.
    ReplaceDialogData rec{"old", "new", 0x0104 | 0x0010};
    uint16_t r = fdt::runModal(e, [&] { return SearchEditorDialog(dlgReplace, &rec); },
                               {"avant<Tab>apres<Alt+R><Alt+A><Enter>"});
    EXPECT_EQ(r, cmOK);
    EXPECT_EQ(rec.find, "avant");
    EXPECT_EQ(rec.replace, "apres");
    EXPECT_EQ(rec.options, 0x0118);   // prompt off, replace-all on, the others kept
    // The two fields keep separate lists: 10 for the text to find, 11 for its replacement.
    EXPECT_EQ(views::history::at(10, 0), "avant");
    EXPECT_EQ(views::history::at(11, 0), "apres");
}

TEST(ReplaceDialog, SharesHistory10WithTheFindDialog) {
    et::Editor e;
    views::history::clear();
    FindDialogData find{"", 0};
    // Closing with Enter is what puts "premier" into the list. The history is not cleared before
    // the second dialog, since that entry is what the test looks for.
    fdt::runModal(e, [&] { return SearchEditorDialog(dlgFind, &find); }, {"premier<Enter>"});
    // Both texts start empty, so "premier" in the result can only have come from the history list.
    ReplaceDialogData rec{"", "", 0};
    std::string listed;
    // Down opens the list under the find field, and the screen is copied while it is open. The
    // first Enter takes the entry and the second closes the dialog through its default button.
    fdt::runModal(e, [&] { return SearchEditorDialog(dlgReplace, &rec); }, {"<Down>", "<Enter><Enter>"},
                  [&](size_t i) { if (i == 0) listed = e.dev.screenText(); });
    EXPECT_NE(listed.find("premier"), std::string::npos);
    EXPECT_EQ(rec.find, "premier");
}

TEST(EngineMessages, NotFoundIsAnErrorBox) {
    et::Editor e;
    std::string screen;
    // This code carries no data, so the info pointer is null. The empty first step shows the box
    // before Enter closes it.
    uint16_t r = fdt::runModal(e, [] { return SearchEditorDialog(dlgNotFound, nullptr); }, {"", "<Enter>"},
                               [&](size_t i) { if (i == 0) screen = e.dev.screenText(); });
    EXPECT_EQ(r, cmOK);
    EXPECT_NE(screen.find(" Erreur "), std::string::npos);
    EXPECT_NE(screen.find("Chaîne non trouvée."), std::string::npos);
}

TEST(ReplacePrompt, PlacedAboveOrBelowTheCursorLine) {
    // Rows 10 and 11 are the two sides of the switch: at 10 the box goes to the lower place, at 11
    // to the upper one. In both places its seven rows leave the cursor's line visible.
    struct Case { int cursorRow; int top; };
    // An 80 x 25 screen: rows 2 to 8 unless the cursor is on rows 1 to 10, then rows 15 to 21.
    for (const Case& c : {Case{11, 2}, Case{12, 2}, Case{23, 2}, Case{10, 15}, Case{9, 15}, Case{1, 15}}) {
        et::Editor e;
        // The engine hands over the cursor's screen position as a pointer to a Point. The column
        // does not move the box: the cursor is at 30 and the box still starts at 20.
        views::Point at{30, c.cursorRow};
        std::vector<std::string> rows;
        // The first step presses nothing and copies the box; the second answers Non with its
        // letter alone, without Alt.
        uint16_t r = fdt::runModal(e, [&] { return SearchEditorDialog(dlgReplacePrompt, &at); }, {"", "n"},
                                   [&](size_t i) { if (i == 0) rows = area(e, 20, c.top, 40, 7); });
        EXPECT_EQ(r, cmNo) << c.cursorRow;
        // The rows stay empty if the callback never ran, and the lines below index into them.
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0], "╔═[■]════════ Information ═════════════╗") << c.cursorRow;
        EXPECT_EQ(rows[2], "║  Remplacer cette occurrence?         ║") << c.cursorRow;
        EXPECT_EQ(rows[4], "║     Oui   ▄     Non   ▄   Annuler ▄  ║") << c.cursorRow;
        EXPECT_EQ(rows[6], "╚══════════════════════════════════════╝") << c.cursorRow;
    }
}

TEST(ReplacePrompt, AnswersYesNoCancel) {
    struct Case { std::string keys; uint16_t result; };
    // Enter takes Oui, the default. Two Tabs move past Non to Annuler, where Enter gives the same
    // cmCancel as Esc.
    for (const Case& c : {Case{"o", cmYes}, Case{"<Enter>", cmYes}, Case{"n", cmNo}, Case{"<Esc>", cmCancel}, Case{"<Tab><Tab><Enter>", cmCancel}}) {
        et::Editor e;
        views::Point at{0, 5};
        EXPECT_EQ(fdt::runModal(e, [&] { return SearchEditorDialog(dlgReplacePrompt, &at); }, {c.keys}), c.result) << c.keys;
    }
}

TEST(SaveAsDialog, GivesTheFullNameOrCancel) {
    // No path is handed to the dialog, yet the expected names lie in this directory, so it has to
    // be set up before the dialog opens.
    fdt::TempDir t;
    t.file("old.alg");
    struct Case { std::string keys; uint16_t result; std::string name; };
    // Success is cmFileOpen here, not cmOK. The typed "nouveau" gains the extension ".alg", while
    // Tab moves to the list, where Enter takes "old.alg" as it stands.
    const Case cases[] = {
        {"nouveau<Enter>", cmFileOpen, t.dir() + "nouveau.alg"},
        {"<Tab><Enter>", cmFileOpen, t.dir() + "old.alg"},
        {"nouveau<Esc>", cmCancel, ""},
    };
    for (const Case& c : cases) {
        et::Editor e;
        // Starts empty, so the cancelled row also shows that typed text does not reach the caller.
        std::string name;
        std::string title;
        uint16_t r = fdt::runModal(e, [&] { return SearchEditorDialog(dlgSaveAs, &name); }, {"", c.keys},
                                   [&](size_t i) { if (i == 0) title = fdt::dialogRow(e, 0); });
        EXPECT_NE(title.find(" Sauver fichier sous "), std::string::npos);
        EXPECT_EQ(r, c.result) << c.keys;
        EXPECT_EQ(name, c.name) << c.keys;
    }
}

}  // namespace
