// Message boxes: titles, buttons and their places, Esc, wrapping, centring; the about box.
#include "tests/editor/support.h"

#include "app/commands.h"
#include "dialogs/msgbox.h"

using namespace editor;

namespace {

// Shows a message box inside its own modal loop, captures the screen, then types the keys that
// should close it and returns the box's result. The idle hook drives this: at the first empty
// queue it takes the picture and sends the keys, and at the second it gives up, which ends the
// input and turns the result into 0xFFFF, a value no test expects. The tests split the captured
// text into rows and turn them back into code page 437, where one byte is one cell, before cutting
// out columns. Only the formatting and about box tests work without it.
uint16_t runBox(et::Editor& e, const std::function<uint16_t()>& show, const std::string& keys,
                std::string* screen = nullptr) {
    // The box runs its own loop; the idle hook sees the screen once the keys are used up.
    e.dev.setIdleWhenEmpty(true);
    bool typed = false;
    e.app->setIdleHook([&] {
        if (!e.dev.inputEmpty()) return true;
        if (typed) return false;   // the keys did not end the box
        // The picture has to be taken before the keys are typed, since they normally close the
        // box.
        if (screen) *screen = e.dev.screenText();
        typed = true;
        e.dev.type(keys);
        return true;
    });
    uint16_t r = show();
    if (e.app->inputEnded()) r = 0xFFFF;
    // The hook holds references to typed, keys and screen, so it must be gone before this function
    // returns.
    e.app->setIdleHook(nullptr);
    e.dev.setIdleWhenEmpty(false);
    return r;
}

TEST(MessageBox, TitlesByKind) {
    const char* titles[4] = {"Remarque", "Erreur", "Information", "Confirmer"};
    for (uint16_t kind = 0; kind < 4; ++kind) {
        et::Editor e;
        std::string screen;
        // The kind sits in the low bits beside the button flags; the cast is needed because |
        // widens both to int.
        runBox(e, [&] { return ShowMessage("Essai", {}, static_cast<uint16_t>(kind | mfOKButton)); }, "<Enter>", &screen);
        EXPECT_NE(screen.find(std::string(" ") + titles[kind] + " "), std::string::npos) << kind;
    }
}

TEST(MessageBox, YesNoCancelButtonsAt3_15_27OnRow6) {
    et::Editor e;
    std::string screen;
    runBox(e, [&] { return ShowMessage("%s a été modifié. Sauver?"_cp, {std::string("A.ALG")}, 0x0B02); }, "<Esc>", &screen);
    // The box: 40 x 9 at ((80 - 40) / 2, (23 - 9) / 2) = (20, 7) of the desktop, screen row 8.
    std::istringstream in(screen);
    std::vector<std::string> rows;
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    ASSERT_EQ(rows.size(), 25u);
    auto box = [&](int y, int x, int n) {
        // In UTF-8 a frame character takes several bytes and would shift the columns. As code page
        // bytes, box(6, 15, 10) reads screen row 14 from column 35.
        std::string b = cp437::fromUtf8(rows[static_cast<size_t>(8 + y)]);
        return cp437::toUtf8(b.substr(static_cast<size_t>(20 + x), static_cast<size_t>(n)));
    };
    EXPECT_EQ(box(0, 0, 40), "╔═[■]════════ Information ═════════════╗");
    EXPECT_EQ(box(2, 3, 23), "A.ALG a été modifié. Sa");
    EXPECT_EQ(box(6, 3, 10), "   Oui   ▄");
    EXPECT_EQ(box(6, 15, 10), "   Non   ▄");
    EXPECT_EQ(box(6, 27, 10), " Annuler ▄");
    // The shadow lies one cell right of and below its button: the one at 3 has nine cells of face,
    // so its lower shadow covers 4 to 12.
    EXPECT_EQ(box(7, 4, 9), "▀▀▀▀▀▀▀▀▀");
}

TEST(MessageBox, SingleOKButtonAt15To24AndEscGivesCancel) {
    et::Editor e;
    std::string screen;
    uint16_t r = runBox(e, [&] { return ShowMessage("Chaîne non trouvée."_cp, {}, 0x0401); }, "<Esc>", &screen);
    EXPECT_EQ(r, cmCancel);
    std::istringstream in(screen);
    std::vector<std::string> rows;
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    std::string row6 = cp437::fromUtf8(rows[14]);
    EXPECT_EQ(cp437::toUtf8(row6.substr(20 + 15, 10)), "   OK    ▄");
    // The blank at 14 shows that the button does not start earlier. Ten cells centred in a box of
    // 40 begin at (40 - 10) / 2 = 15.
    EXPECT_EQ(row6.substr(20 + 14, 1), " ");
}

TEST(MessageBox, ButtonsByKeys) {
    struct Case { std::string keys; uint16_t result; };
    // A plain letter works as well as Alt with it, and after Tab both Enter and Space press the
    // focused button instead of the first one.
    for (const Case& c : {Case{"<Enter>", cmYes}, Case{"n", cmNo}, Case{"<Alt+O>", cmYes}, Case{"<Tab><Tab><Enter>", cmCancel},
                          Case{"<Tab><Space>", cmNo}}) {
        et::Editor e;
        EXPECT_EQ(runBox(e, [&] { return ShowMessage("Sauver fichier ?", {}, 0x0B02); }, c.keys), c.result) << c.keys;
    }
}

TEST(MessageBox, LongMessagesWrapOnUpToFourLines) {
    et::Editor e;
    std::string screen;
    std::string msg = "Une phrase assez longue pour occuper plusieurs lignes de la boite de message du programme.";
    runBox(e, [&] { return ShowMessage(msg, {}, 0x0400); }, "<Enter>", &screen);
    EXPECT_EQ(et::cells(e.dev, 0, 0, 1), " ");
    std::istringstream in(screen);
    std::vector<std::string> rows;
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    auto text = [&](int y) { return cp437::fromUtf8(rows[static_cast<size_t>(8 + y)]).substr(23, 35); };
    // The text area is 35 cells wide. "Une phrase assez longue pour" takes 28, and a blank with
    // "occuper" would make 36, so that word moves down.
    EXPECT_EQ(text(2), "Une phrase assez longue pour       ");
    EXPECT_EQ(text(3), "occuper plusieurs lignes de la     ");
    EXPECT_EQ(text(4), "boite de message du programme.     ");
}

TEST(MessageBox, CentredLinesAndTheWholeScreenOption) {
    et::Editor e;
    std::string screen;
    // The literal is split because c and e are hex digits: joined, the escape would read on as
    // \x03ce. The leading 3 asks for centring and is not drawn.
    runBox(e, [&] { return ShowMessage("\x03" "centre", {}, mfInsertInApp | mfOKButton); }, "<Enter>", &screen);
    std::istringstream in(screen);
    std::vector<std::string> rows;
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    // On the whole screen: (80 - 40) / 2 = 20, (25 - 9) / 2 = 8.
    EXPECT_EQ(cp437::toUtf8(cp437::fromUtf8(rows[8]).substr(20, 5)), "╔═[■]");
    // Six letters in 35 cells leave 29 blanks: 29 / 2 = 14 go to the left and the odd one to the
    // right.
    EXPECT_EQ(cp437::fromUtf8(rows[10]).substr(23, 35), "              centre               ");
}

TEST(MessageBox, InARectChosenByTheCaller) {
    et::Editor e;
    std::string screen;
    views::Rect r(2, 12, 42, 21);   // desktop cells; screen row 13
    uint16_t res = runBox(e, [&] { return ShowMessageInRect(r, "Remplacer cette occurrence?", {}, 0x0B02); }, "n", &screen);
    EXPECT_EQ(res, cmNo);
    std::istringstream in(screen);
    std::vector<std::string> rows;
    for (std::string l; std::getline(in, l);) rows.push_back(l);
    std::string top = cp437::fromUtf8(rows[13]);
    EXPECT_EQ(cp437::toUtf8(top.substr(2, 5)), "╔═[■]");
    // The inner layout does not depend on the rectangle: the text is at (3, 2) in the box, so row
    // 13 + 2 = 15 and column 2 + 3 = 5, and the buttons are on row 13 + 6 = 19.
    EXPECT_EQ(cp437::fromUtf8(rows[15]).substr(5, 27), "Remplacer cette occurrence?");
    EXPECT_EQ(cp437::fromUtf8(rows[19]).substr(2 + 3, 8), "   Oui  ");
}

TEST(MessageBox, FormatTakesParametersInOrder) {
    EXPECT_EQ(formatMessage("%s a %d ans, %s", {std::string("Paul"), 7L, std::string("ok")}), "Paul a 7 ans, ok");
    // A %s without a parameter left for it gives nothing, and %% takes none.
    EXPECT_EQ(formatMessage("100%% %s", {}), "100% ");
}

TEST(AboutBox, ShowsTheCentredTextAndClosesOnOK) {
    et::Editor e;
    std::string screen;
    // The picture is taken while the box is open; by the time steps returns, Enter has closed it.
    e.steps({"<F10><Enter>a", "<Enter>"}, [&](size_t i) { if (i == 0) screen = e.dev.screenText(); });
    et::expectScreen(screen, "about_box.txt");
    EXPECT_EQ(e.app->desktop->windows(false).size(), 0u);
}

}  // namespace
