// The colour dialog: the selectors' keys, reopening on the last group and item, the sample,
// changing a colour with OK and Annuler, the monochrome selector and the mouse.
#include "tests/editor/support.h"

#include "dialogs/colors.h"
#include "views/group.h"

using namespace editor;

namespace {

// The dialog (61 x 18) is centred on the desktop: its origin is screen cell (9, 3).
constexpr int kDx = 9, kDy = 3;

// Rows come as one byte per cell. The cast keeps attributes of 0x80 and above, such as 0xCF, from
// turning negative in comparisons.
uint8_t attr(et::Editor& e, int x, int y) { return static_cast<uint8_t>(e.dev.rowAttrs(y)[static_cast<size_t>(x)]); }

// Searches the desktop anew at each call and gives null when no colour dialog is open. The tests
// call it in every step instead of keeping the pointer, which would outlive a closed dialog.
ColorDialog* dialog(et::Editor& e) {
    for (views::View* v : e.app->desktop->children())
        if (auto* d = dynamic_cast<ColorDialog*>(v)) return d;
    return nullptr;
}

// The remembered selection is a global that outlives the dialog and the application object, so it
// is emptied on both sides of each test.
struct Colors : ::testing::Test {
    void SetUp() override { ColorSelection.reset(); }
    void TearDown() override { ColorSelection.reset(); }
};

// Colours lie in rows of four. Left and Right step by one and wrap at the ends. Up and Down step
// by four, and past an edge they go on in the neighbouring column: with max 7, Down from 5 (row 1,
// column 1) gives 2, the top of column 2, and Up from 2 gives 5 again. The corners join, so Up
// from 0 gives max. A key the selector does not handle gives -1.
TEST_F(Colors, SelectorKeys) {
    namespace k = console::keys;
    struct Case { int max; int color; uint16_t key; int result; };
    const std::vector<Case> cases = {
        // background (0 to 7)
        {7, 5, k::kDown, 2}, {7, 2, k::kUp, 5}, {7, 7, k::kDown, 0}, {7, 0, k::kUp, 7}, {7, 3, k::kDown, 7},
        {7, 4, k::kUp, 0}, {7, 0, k::kLeft, 7}, {7, 7, k::kRight, 0}, {7, 3, k::kRight, 4}, {7, 1, k::kUp, 4},
        // foreground (0 to 15)
        {15, 0, k::kUp, 15}, {15, 15, k::kDown, 0}, {15, 0, k::kLeft, 15}, {15, 15, k::kRight, 0},
        {15, 1, k::kUp, 12}, {15, 3, k::kUp, 14}, {15, 12, k::kDown, 1}, {15, 14, k::kDown, 3},
        {15, 5, k::kDown, 9}, {15, 9, k::kUp, 5}, {15, 6, k::kLeft, 5},
        // the Ctrl forms, and keys that are not the selector's
        {15, 0, k::kCtrlUp, 15}, {15, 15, k::kCtrlDown, 0}, {15, 0, k::kCtrlLeft, 15}, {7, 7, k::kCtrlRight, 0},
        {15, 3, k::kEnter, -1}, {7, 3, k::kHome, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorSelector::keyColor(c.color, c.max, c.key), c.result) << c.max << " " << c.color << " " << std::hex << c.key;
}

TEST_F(Colors, GroupsAndItemsOfTheProgram) {
    auto groups = EditorColorGroups();
    ASSERT_EQ(groups.size(), 5u);
    // Item indexes count palette entries from 1, so Bureau's index 1 is palette()[0] in the tests
    // below. The list for Dialogues is left empty because that group is checked apart.
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {"Bureau", {1}}, {"Menus", {2, 3, 4, 5, 6, 7}}, {"Dialogues", {}}, {"Editeur", {8, 9, 10, 11, 12, 13}},
        {"Table ASCII", {24, 25, 26, 27, 28, 29}}};
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].name, expected[g].first);
        std::vector<int> indexes;
        for (const auto& it : groups[g].items) indexes.push_back(it.index);
        if (g == 2) {
            // 29 items with 33 first and 61 last fit an unbroken run of indexes, 61 - 33 + 1 = 29.
            ASSERT_EQ(indexes.size(), 29u);
            EXPECT_EQ(indexes.front(), 33);
            EXPECT_EQ(indexes.back(), 61);
            EXPECT_EQ(groups[g].items.back().name, "Volet Information");
        } else {
            EXPECT_EQ(indexes, expected[g].second) << groups[g].name;
        }
    }
    // Names are kept in the console's code page, where byte 0x82 is é; cells() returns UTF-8,
    // which is why the screen check further down reads "Inhibé".
    EXPECT_EQ(groups[1].items[1].name, "Inhib\x82");
}

TEST_F(Colors, ReopensOnTheLastGroupAndItem) {
    et::Editor e;
    // Dialogues, its third item; then Menus and its second item: the dialog keeps both.
    e.steps({"<Alt+O>c", "<Down><Down><Tab><Down><Down>", "<Shift+Tab><Up><Tab><Down><Esc>", "<Alt+O>c",
             "<Down><Enter>", "<Alt+O>c", "<Esc>"},
            [&](size_t i) {
                if (i == 0) {
                    ASSERT_NE(dialog(e), nullptr);
                    EXPECT_EQ(dialog(e)->groupList->focused, 0);
                    EXPECT_EQ(e.cells(kDy + 2, kDx + 2, 8), " Groupe ");
                    EXPECT_EQ(e.cells(kDy + 2, kDx + 20, 8), " Elément");
                }
                if (i == 2) {
                    EXPECT_EQ(dialog(e), nullptr);   // Annuler (Esc) remembers nothing
                    // Accepts either no selection at all or one still on group 0, since opening
                    // the dialog may already create one. What matters is that the group chosen
                    // before Esc was not kept.
                    EXPECT_FALSE(ColorSelection.has_value() && ColorSelection->group != 0);
                }
                if (i == 3) {
                    // reopened after Esc: the first group again
                    EXPECT_EQ(dialog(e)->groupList->focused, 0);
                }
                if (i == 4) {
                    ASSERT_TRUE(ColorSelection.has_value());
                    EXPECT_EQ(ColorSelection->group, 1);
                    // One byte for each of the five groups, holding the item last focused there;
                    // no item was moved in this round, so all are 0.
                    EXPECT_EQ(ColorSelection->items, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
                }
                if (i == 5) {
                    auto* d = dialog(e);
                    ASSERT_NE(d, nullptr);
                    EXPECT_EQ(d->groupList->focused, 1);
                    EXPECT_EQ(d->itemList->focused, 0);
                }
            });
    // Through OK after choosing an item in two groups.
    ColorSelection.reset();
    et::Editor f;
    // The whole visit is a single step: item 2 in Dialogues (group 2), then back up to Menus
    // (group 1) and its item 1, then OK. That gives group 1 and the items 0, 1, 2, 0, 0.
    f.steps({"<Alt+O>c<Down><Down><Tab><Down><Down><Shift+Tab><Up><Tab><Down><Enter>", "<Alt+O>c", "<Down>",
             "<Esc>"},
            [&](size_t i) {
                if (i == 0) {
                    ASSERT_TRUE(ColorSelection.has_value());
                    EXPECT_EQ(ColorSelection->group, 1);
                    EXPECT_EQ(ColorSelection->items, (std::vector<uint8_t>{0, 1, 2, 0, 0}));
                    // The layout is the group, the number of groups, then one item per group. The
                    // length 7 is passed because the zero bytes would otherwise end the string
                    // early.
                    EXPECT_EQ(ColorSelectionBytes(), std::string("\x01\x05\x00\x01\x02\x00\x00", 7));
                }
                if (i == 1) {
                    auto* d = dialog(f);
                    EXPECT_EQ(d->groupList->focused, 1);
                    EXPECT_EQ(d->itemList->focused, 1);
                    EXPECT_EQ(f.cells(kDy + 4, kDx + 21, 8), " Inhibé ");
                }
                if (i == 2) {
                    // The dialog opens with the keys going to the group list, so a single Down
                    // leaves Menus for Dialogues.
                    EXPECT_EQ(dialog(f)->itemList->focused, 2);   // Dialogues, on its remembered item
                    EXPECT_EQ(f.cells(kDy + 5, kDx + 21, 20), " Barre défil. page  ");
                }
            });
}

// An attribute holds the background in its high four bits and the foreground in the low four: 0x71
// becomes 0x72, then 0x32. The dialog edits its own copy, pal, and only Enter carries it to the
// application's palette. The last step repeats the whole edit, as Esc threw the first one away.
TEST_F(Colors, ChangesAColourWithOkOnly) {
    et::Editor e;
    const uint8_t desktop = static_cast<uint8_t>(e.app->palette()[0]);
    ASSERT_EQ(desktop, 0x71);
    // Bureau / Couleur: foreground 1 -> 2 (Right), background 7 -> 3 (Up from 7 gives 3).
    e.steps({"<Alt+O>c<Tab><Tab><Right>", "<Tab><Up>", "<Esc>", "<Alt+O>c<Tab><Tab><Right><Tab><Up><Enter>"},
            [&](size_t i) {
                if (i == 0) {
                    EXPECT_EQ(dialog(e)->pal[0], '\x72');
                    EXPECT_EQ(attr(e, kDx + 44, kDy + 12), 0x72);   // the sample follows
                    EXPECT_EQ(e.cells(kDy + 12, kDx + 44, 14), "Texte Texte Te");
                }
                if (i == 1) {
                    EXPECT_EQ(dialog(e)->pal[0], '\x32');
                }
                if (i == 2) {
                    EXPECT_EQ(static_cast<uint8_t>(e.app->palette()[0]), 0x71);   // Annuler changes nothing
                    EXPECT_EQ(attr(e, 0, 1), 0x71);
                }
                if (i == 3) {
                    EXPECT_EQ(static_cast<uint8_t>(e.app->palette()[0]), 0x32);
                    EXPECT_EQ(attr(e, 0, 1), 0x32);   // the desktop redrawn in the new colour
                    // A change replaces one byte in place, so the palette must keep its length.
                    EXPECT_EQ(e.app->palette().size(), 135u);
                }
            });
}

TEST_F(Colors, SelectorsShowTheColoursAndTheMark) {
    et::Editor e;
    e.steps({"<Alt+O>c<Down>", "<Esc>"}, [&](size_t i) {
        // Each colour is three cells wide, four to a row, so colour c starts at column 3 * (c % 4)
        // on row c / 4; colour 5, for example, is at fx + 3, fy + 1. The mark sits in the middle
        // cell.
        if (i != 0) return;
        // Menus / Normal is 0x70: foreground 0 (its mark in 0x70), background 7.
        const int fx = kDx + 45, fy = kDy + 3, bx = kDx + 45, by = kDy + 9;
        EXPECT_EQ(e.dev.screen().at(fx + 1, fy).ch, 0x08);
        // Colour 0 drawn in its own attribute would be black on black, so its mark is drawn in
        // 0x70 to be seen. The mark on colour 7 needs no such exception and keeps 0x07.
        EXPECT_EQ(attr(e, fx + 1, fy), 0x70);
        EXPECT_EQ(e.dev.screen().at(fx, fy).ch, 0xDB);
        for (int c = 1; c < 16; ++c) {
            EXPECT_EQ(attr(e, fx + 3 * (c % 4), fy + c / 4), c) << c;
            EXPECT_EQ(e.dev.screen().at(fx + 3 * (c % 4) + 1, fy + c / 4).ch, 0xDB) << c;
        }
        EXPECT_EQ(e.dev.screen().at(bx + 3 * 3 + 1, by + 1).ch, 0x08);   // colour 7: row 1, column 3
        EXPECT_EQ(attr(e, bx + 10, by + 1), 0x07);
    });
}

TEST_F(Colors, SampleOfAnAttributeOfNothingIsShownInErrorColour) {
    et::Editor e;
    // Written before the dialog opens, so that the dialog starts from it. Attribute 0 is black on
    // black, in which a sample text could not be read.
    e.app->palette()[0] = 0;
    e.steps({"<Alt+O>c", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            for (int x = 0; x < 14; ++x) EXPECT_EQ(attr(e, kDx + 44 + x, kDy + 12), 0xCF) << x;
            EXPECT_EQ(attr(e, kDx + 44, kDy + 13), 0xCF);
        }
    });
}

TEST_F(Colors, MonochromeScreenOffersTheFourAttributes) {
    et::Editor e;
    // Set before the dialog opens, because this decides which selectors it shows: the two colour
    // grids give way to the cluster.
    e.app->setPaletteKind(views::apMonochrome);
    // Bureau / Couleur (Normal in monochrome), then the cluster: Inverse is the fourth button.
    e.steps({"<Alt+O>c", "<Alt+C><Down><Down><Down>", "<Enter>"}, [&](size_t i) {
        // Enter closes the dialog, so in step 2 the lookup finds none and only the palette is
        // read.
        auto* d = dialog(e);
        if (i == 0) {
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->forSel->getState(views::sfVisible));
            EXPECT_FALSE(d->bakSel->getState(views::sfVisible));
            EXPECT_TRUE(d->monoSel->getState(views::sfVisible));
            EXPECT_NE(e.row(kDy + 3).find("Normal"), std::string::npos);
            EXPECT_NE(e.row(kDy + 6).find("Inverse"), std::string::npos);
            EXPECT_NE(e.row(kDy + 2).find("Couleur"), std::string::npos);
            EXPECT_EQ(d->monoSel->value, 0);
        }
        if (i == 1) {
            // Three times Down from value 0 reaches 3, and the choice is written to pal at once as
            // 0x70, before OK.
            EXPECT_EQ(d->monoSel->value, 3);
            EXPECT_EQ(static_cast<uint8_t>(d->pal[0]), 0x70);
        }
        if (i == 2) {
            EXPECT_EQ(static_cast<uint8_t>(e.app->palette()[0]), 0x70);
        }
    });
}

TEST_F(Colors, MouseOnTheSelectors) {
    et::Editor e;
    auto click = [&](int x, int y) {
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, x, y, 1, 1, 0}));
        e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x, y, 0, 1, 0}));
    };
    // Events pushed in the callback of one step are handled by the next, so the two empty steps
    // are there to let the clicks take effect.
    e.steps({"<Alt+O>c", "", "", "<Esc>"}, [&](size_t i) {
        // Seven cells from the left edge is column 7 / 3 = 2, and row 2 makes 2 * 4 + 2 = 10. With
        // the background still 7 the attribute becomes 0x7A.
        if (i == 0) click(kDx + 45 + 7, kDy + 3 + 2);   // foreground: row 2, column 2 -> colour 10
        if (i == 1) {
            EXPECT_EQ(dialog(e)->forSel->color, 10);
            EXPECT_EQ(dialog(e)->pal[0], '\x7A');
            // pressed on colour 1 of the background, released outside: the colour before stays
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, kDx + 48, kDy + 9, 1, 1, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Move, kDx + 30, kDy + 9, 1, 0, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, kDx + 30, kDy + 9, 0, 1, 0}));
        }
        if (i == 2) {
            EXPECT_EQ(dialog(e)->bakSel->color, 7);
            EXPECT_EQ(dialog(e)->pal[0], '\x7A');
        }
    });
}

TEST_F(Colors, SelectionBytesOfTheDesktopFile) {
    // With nothing remembered the text is empty, yet an empty text is refused when read back, as
    // the cases below show.
    EXPECT_EQ(ColorSelectionBytes(), "");
    EXPECT_TRUE(SetColorSelectionBytes(std::string("\x03\x05\x01\x02\x03\x04\x05", 7)));
    EXPECT_EQ(ColorSelection->group, 3);
    EXPECT_EQ(ColorSelection->items.size(), 5u);
    // Refused in turn: no bytes, a group without a count, a count of 5 followed by one item, and a
    // count of 1 followed by two. The count must match the bytes that follow exactly.
    for (const std::string& bad : {std::string(""), std::string("\x01", 1), std::string("\x00\x05\x01", 3),
                                   std::string("\x00\x01\x01\x02", 4)})
        EXPECT_FALSE(SetColorSelectionBytes(bad));
    EXPECT_EQ(ColorSelection->group, 3);   // unchanged by the bad ones
    // A selection for another number of groups is dropped when the dialog opens.
    ASSERT_TRUE(SetColorSelectionBytes(std::string("\x01\x02\x01\x01", 4)));
    et::Editor e;
    e.steps({"<Alt+O>c", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_EQ(dialog(e)->groupList->focused, 0);
            EXPECT_EQ(ColorSelection->items.size(), 5u);
        }
    });
}

}  // namespace
