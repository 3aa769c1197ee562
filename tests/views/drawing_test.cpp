// The palette chain, clipping to the owner chain, overlapping views, shadows and the cursor.
#include <gtest/gtest.h>

#include "views/button.h"
#include "views/cluster.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/frame.h"
#include "views/history.h"
#include "views/inputline.h"
#include "views/listviewer.h"
#include "views/scrollbar.h"
#include "views/statictext.h"
#include "tests/views/support.h"
#include "views/window.h"

using namespace views;

namespace {

// Fills itself with a letter in its colour 1, writing more than its size (clipping test).
class Filler : public View {
public:
    // The default palette sends colour 1 to entry 1 of the owner's palette. A test passes another
    // string to point it elsewhere.
    Filler(const Rect& r, char c, Palette p = "\x01") : View(r), c_(c), p_(std::move(p)) {}
    void draw() override {
        DrawBuffer b(size.x + 4);
        b.moveChar(0, static_cast<uint8_t>(c_), static_cast<uint8_t>(getColor(1)), size.x + 4);
        // Goes 2 columns past the left and right edges and 1 row past the top and bottom: a 10 by
        // 5 view writes 14 by 7 cells. Whatever shows outside the view's bounds is therefore a
        // clipping error. The one buffer serves for all the rows.
        writeLine(-2, -1, size.x + 4, size.y + 2, b);
    }
    const Palette& getPalette() const override { return p_; }

private:
    char c_;
    Palette p_;
};

// A group with a palette chosen by the test, used as the middle link between a view and the
// application.
class Pal : public Group {
public:
    Pal(const Rect& r, Palette p) : Group(r), p_(std::move(p)) {}
    const Palette& getPalette() const override { return p_; }

private:
    Palette p_;
};

TEST(Palette, ColoursMapUpTheOwnerChainToAttributes) {
    vt::AppFixture f;
    auto* g = new Pal(Rect(0, 0, 10, 5), "\x05\x03");      // its 1 -> app 5, 2 -> app 3
    auto* v = new Filler(Rect(0, 0, 2, 2), 'x', "\x02");   // its 1 -> group 2 -> app 3
    g->insert(v);
    f.app.desktop->insert(g);
    // Index 2 is entry 3, as entries count from 1. The path is 1 to 2 in the view, then 2 to 3 in
    // the group.
    EXPECT_EQ(v->mapColor(1), static_cast<uint8_t>(f.app.palette()[2]));
    EXPECT_EQ(v->mapColor(2), 0xCF);   // past the end of its palette: the error colour
    // Changes the application's entry after the views are inserted: the colour must be looked up
    // through the chain at each call, not kept from an earlier one.
    f.app.palette()[2] = 0x4E;
    EXPECT_EQ(v->mapColor(1), 0x4E);
}

TEST(Palette, DialogControlsUseTheEntriesOfTheColourDialogsItems) {
    // Each entry of the application palette holds its own number, so a colour maps to the entry
    // it uses. The colour dialog names gray dialog entries 33 ("Cadre/fond") to 61 ("Volet
    // Information") and window entries 8 to 13 (blue) and 24 to 29 (gray).
    vt::AppFixture f;
    // With entry n holding n, mapColor() returns the entry number itself, which can be compared
    // directly with the table below.
    for (size_t i = 0; i < f.app.palette().size(); ++i) f.app.palette()[i] = static_cast<char>(i + 1);
    auto* d = new Dialog(Rect(0, 0, 60, 16), "D");
    auto* text = new StaticText(Rect(2, 1, 20, 2), "t");
    auto* input = new InputLine(Rect(2, 3, 20, 4), 10);
    auto* label = new Label(Rect(2, 2, 20, 3), "~L~", input);
    auto* hist = new HistoryButton(Rect(20, 3, 23, 4), input, 1);
    auto* button = new Button(Rect(2, 5, 12, 7), "~B~", cmOK, bfNormal);
    auto* boxes = new CheckBoxes(Rect(2, 8, 20, 9), {"~C~"});
    auto* bar = new ScrollBar(Rect(30, 1, 31, 10));
    auto* list = new ListBox(Rect(32, 1, 50, 10), 2, bar);
    for (View* v : std::vector<View*>{text, input, label, hist, button, boxes, bar, list}) d->insert(v);
    // The views need their full owner chain up to the application before mapColor() can give
    // application entries.
    f.app.desktop->insert(d);
    auto* w = new Window(Rect(0, 0, 30, 10), "W", wnNoNumber);
    auto* wbar = w->standardScrollBar(sbVertical);
    f.app.desktop->insert(w);
    struct Case { const char* what; View* v; uint8_t color; int entry; };
    // The color column is the number a view passes to mapColor(), and entry is where it must end
    // up. The same class gives different entries under different owners: colour 1 of a scroll bar
    // is 35 in the dialog but 11 in the blue window.
    const std::vector<Case> cases = {
        {"dialog frame", d->frame, 3, 33},   {"dialog frame icons", d->frame, 5, 34},
        {"dialog bar page", bar, 1, 35},      {"dialog bar icons", bar, 2, 36},
        {"static text", text, 1, 37},         {"label normal", label, 1, 38},
        {"label selected", label, 2, 39},     {"label shortcut", label, 3, 40},
        {"button normal", button, 1, 41},     {"button default", button, 2, 42},
        {"button selected", button, 3, 43},   {"button disabled", button, 4, 44},
        {"button shortcut", button, 5, 45},   {"button shadow", button, 6, 46},
        {"cluster normal", boxes, 1, 47},     {"cluster selected", boxes, 2, 48},
        {"cluster shortcut", boxes, 3, 49},   {"cluster disabled", boxes, 5, 62},
        {"input normal", input, 1, 50},       {"input selected", input, 2, 51},
        {"input arrow", input, 4, 52},        {"history button", hist, 1, 53},
        {"history sides", hist, 2, 54},       {"list normal", list, 1, 57},
        {"list focused", list, 3, 58},        {"list selected", list, 4, 59},
        {"list divider", list, 5, 60},
        {"window frame passive", w->frame, 1, 8}, {"window frame active", w->frame, 3, 9},
        {"window frame icons", w->frame, 5, 10},  {"window bar page", wbar, 1, 11},
        {"window bar icons", wbar, 2, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v->mapColor(c.color), c.entry) << c.what;
    // Changing the field is enough, with no redraw or new insertion. The gray block lies 16
    // entries after the blue one, so the passive frame goes from 8 to 24 and the bar icons from 12
    // to 28.
    w->palette = wpGrayWindow;
    EXPECT_EQ(w->frame->mapColor(1), 24);
    EXPECT_EQ(wbar->mapColor(2), 28);
}

TEST(Palette, StandardPalettesHave135Entries) {
    for (auto k : {apColor, apBlackWhite, apMonochrome}) EXPECT_EQ(standardAppPalette(k).size(), 135u);
    // Index 127 is entry 128, the first one after the cyan dialog block, whose last colour maps to
    // entry 127 as checked below.
    EXPECT_EQ(static_cast<uint8_t>(standardAppPalette(apColor)[127]), 0x37);
    EXPECT_EQ(static_cast<uint8_t>(standardAppPalette(apMonochrome)[127]), 0x07);
    EXPECT_EQ(windowPalette(wpGrayWindow)[0], 24);
    EXPECT_EQ(dialogPalette(dpCyanDialog)[31], 127);
}

TEST(Drawing, ClippedToOwnerAndOverlappedByFrontViews) {
    vt::AppFixture f;
    // A plain character for the background, so that uncovered desktop cells are easy to tell from
    // the fillers' letters.
    f.app.desktop->background->pattern = '.';
    auto* g = new Group(Rect(10, 5, 20, 10));
    g->insert(new Filler(Rect(0, 0, 10, 5), 'a'));
    f.app.desktop->insert(g);
    // Covers screen row 8, columns 15 to 24, and so hides the right half of the group's row. Read
    // from column 8, that row is 2 dots, 5 a, 10 b and 3 dots.
    auto* front = new Filler(Rect(15, 7, 25, 8), 'b');
    f.app.desktop->insert(front);
    f.app.flush();
    // Desktop row y is screen row y + 1 (the menu bar takes row 0).
    EXPECT_EQ(vt::cells(f.dev, 5, 8, 14), "..............");
    EXPECT_EQ(vt::cells(f.dev, 6, 8, 14), "..aaaaaaaaaa..");
    EXPECT_EQ(vt::cells(f.dev, 8, 8, 20), "..aaaaabbbbbbbbbb...");
    // A back view that redraws does not paint over the front one.
    g->drawView();
    f.app.flush();
    EXPECT_EQ(vt::cells(f.dev, 8, 8, 20), "..aaaaabbbbbbbbbb...");
    // Hiding the front view must repaint what it covered: the group's 5 cells and the desktop's 5
    // cells beyond them.
    front->hide();
    f.app.flush();
    EXPECT_EQ(vt::cells(f.dev, 8, 8, 20), "..aaaaaaaaaa........");
}

TEST(Drawing, ShadowDarkensWhatLiesBehindAndNotOnMonochrome) {
    vt::AppFixture f;
    // On screen the window takes columns 5 to 19 and rows 3 to 8. Its shadow therefore falls on
    // columns 20 and 21 from row 4, and on row 9 from column 7.
    auto* w = new Window(Rect(5, 2, 20, 8), "T", 0);
    f.app.desktop->insert(w);
    f.app.flush();
    // Right strip: two columns, from the second row of the window to one row below it.
    EXPECT_EQ(f.dev.screen().at(20, 4).attr, 0x08);
    EXPECT_EQ(f.dev.screen().at(21, 9).attr, 0x08);
    EXPECT_EQ(f.dev.screen().at(7, 9).attr, 0x08);
    // Column 3 is plain background left of the window, so equal attributes mean that no shadow
    // reaches column 6.
    EXPECT_EQ(f.dev.screen().at(6, 9).attr, f.dev.screen().at(3, 9).attr);   // starts two in
    EXPECT_EQ(f.dev.screen().at(20, 4).ch, 0xB0);                            // character kept
    // The same cell is checked again after the switch, since the monochrome palette must leave it
    // without the shadow attribute.
    f.app.setPaletteKind(apMonochrome);
    f.app.flush();
    EXPECT_NE(f.dev.screen().at(20, 4).attr, 0x08);
    f.app.setPaletteKind(apColor);
}

TEST(Drawing, CursorOnlyWhenFocusedAndNotCovered) {
    vt::AppFixture f;
    auto* w = new Window(Rect(0, 0, 20, 8), "A", 0);
    auto* v = new View(Rect(1, 1, 19, 7));
    // A plain view is made selectable here so that it can take the focus, without which its cursor
    // would not show.
    v->options |= ofSelectable;
    w->insert(v);
    v->showCursor();
    v->setCursor(3, 2);
    f.app.desktop->insert(w);
    f.app.flush();
    EXPECT_TRUE(f.dev.cursor().visible);
    // The view's origin (1, 1) plus the cursor's (3, 2) gives (4, 3) in the window, which is at
    // the desktop's origin. The menu bar adds one row, giving (4, 4) on screen.
    EXPECT_EQ(f.dev.cursor().x, 4);
    EXPECT_EQ(f.dev.cursor().y, 4);
    auto* cover = new View(Rect(0, 2, 10, 5));   // in front of the cursor's cell
    w->insert(cover);
    // Makes sure the view has the focus after the insertion, so that the cursor is hidden because
    // of the cover and not because the focus is elsewhere.
    v->select();
    f.app.flush();
    EXPECT_FALSE(f.dev.cursor().visible);
}

}  // namespace

TEST(Palette, MonochromeTellsTheHighlightApartWithoutColour) {
    for (auto k : {apBlackWhite, apMonochrome}) {
        const Palette& p = standardAppPalette(k);
        // Takes entry numbers from 1, as the palettes are documented, and converts to unsigned so
        // that attributes of 0x80 and above do not compare as negative numbers.
        auto at = [&](int entry) { return static_cast<uint8_t>(p[static_cast<size_t>(entry - 1)]); };
        EXPECT_NE(at(2), at(5)) << "menu normal and selected";
        // The low four bits are the text colour; 0x08 is dark grey and the values above it are the
        // bright colours.
        EXPECT_TRUE((at(3) & 0x0F) <= 0x08) << "a disabled item is not bright (dark grey shows dim)";
        EXPECT_NE(at(2), at(3)) << "menu normal and disabled";
        EXPECT_NE(at(5), at(6)) << "menu selected and selected disabled";
        // Each base is the number its dialog block starts at. In the first, 32 + 9, 10 and 11 are
        // entries 41, 42 and 43: button normal, default and selected.
        for (int base : {32, 64, 96}) {
            EXPECT_NE(at(base + 9), at(base + 11)) << "button normal and selected, dialog block " << base;
            EXPECT_NE(at(base + 9), at(base + 10)) << "button normal and default, dialog block " << base;
        }
    }
}
