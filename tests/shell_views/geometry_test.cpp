// F5 zoom and the Ctrl+F5 move/resize mode: geometry, limits, the bar, and the uncovered strips
// repainted as a full redraw shows them.
#include "windows/move_resize.h"
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

namespace {
struct Rect {
    int x1, y1, x2, y2;
    bool operator==(const Rect&) const = default;
};
Rect geometry(int n) {
    const auto& w = g.win(n);
    return {w.x1, w.y1, w.x2, w.y2};
}
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2;
}
}  // namespace

class Geometry : public Views {
protected:
    // Window 6 shows a file of 60 lines of 70 characters, so that every cell of it shows text.
    void SetUp() override {
        Views::SetUp();
        prepare();
    }
    void prepare() {
        std::string s;
        for (int i = 1; i <= 60; ++i) {
            std::string line = "ligne " + std::to_string(i) + " ";
            while (line.size() < 70) line += static_cast<char>('a' + line.size() % 26);
            s += line + "\r\n";
        }
        writeFile("texte.txt", s);
        start();
        shell::LoadWindow(6, "texte.txt", "VELMORANT II", false);
        shell::RedrawWorkArea();
        shell::con().flush();
    }
};

TEST_F(Geometry, MovesAndResizesMatchAFullRedraw) {
    struct Case {
        const char* keys;
        Rect expected;   // window 6 starts at 18,5-70,20
    } cases[] = {
        {"<Ctrl+Right><Ctrl+Right><Ctrl+Right>", {21, 5, 73, 20}},
        {"<Ctrl+Left><Ctrl+Left>", {16, 5, 68, 20}},
        {"<Ctrl+PgUp><Ctrl+PgUp>", {18, 3, 70, 18}},
        {"<Ctrl+PgDn><Ctrl+PgDn><Ctrl+PgDn>", {18, 8, 70, 23}},
        {"<Ctrl+PgDn><Ctrl+PgDn><Ctrl+PgDn><Ctrl+PgDn>", {18, 8, 70, 23}},   // row 23 is the limit
        {"<Right><Right>", {18, 5, 72, 20}},
        {"<Left><Left><Left>", {18, 5, 67, 20}},
        {"<Down><Down>", {18, 5, 70, 22}},
        {"<Up><Up><Up>", {18, 5, 70, 17}},
        {"<Right><Ctrl+Right><Down><Ctrl+PgUp><Left><Up><Ctrl+Left><Ctrl+PgDn>", {18, 5, 70, 20}},
        {"<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>", {18, 5, 79, 20}},
    };
    for (const Case& c : cases) {
        reset();
        prepare();
        keys(std::string("<Ctrl+F5>") + c.keys,
             [&] {
                 EXPECT_EQ(geometry(6), c.expected) << c.keys;
                 EXPECT_TRUE(statusStartsWith("↑↓↔:Tailler   Ctrl ↑↓↔:Déplacer    F6:Suiv")) << c.keys;
                 std::string incremental = workArea();
                 EXPECT_EQ(incremental, redrawnWorkArea()) << c.keys;
             },
             "<Esc>");
        EXPECT_TRUE(statusStartsWith("F1:Aide")) << c.keys;
    }
}

static std::string times(const char* key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

TEST_F(Geometry, NarrowAndFlatWindowsMoveInsteadOfShrinking) {
    auto at = [&](Rect r) { return [r] { EXPECT_EQ(geometry(6), r); }; };
    keys("<Ctrl+F5>" + times("<Left>", 44), at({18, 5, 26, 20}),   // 53 columns down to 9
         "<Left>", at({17, 5, 25, 20}),                              // then it moves
         times("<Left>", 20), at({1, 5, 9, 20}),                     // up to column 1
         times("<Up>", 12), at({1, 5, 9, 8}),                        // 16 rows down to 4
         "<Up>", at({1, 4, 9, 7}), times("<Up>", 5), at({1, 1, 9, 4}),
         [&] { EXPECT_EQ(workArea(), redrawnWorkArea()); },
         // Growing again shows the title, one more character at each step.
         times("<Right>", 6), at({1, 1, 15, 4}),
         [&] {
             EXPECT_EQ(cells(1, 2, 15), "╔6 VELMORANT I╗");
             EXPECT_EQ(workArea(), redrawnWorkArea());
         });
}

TEST_F(Geometry, EdgesOfTheWorkAreaStopMoves) {
    keys("<F6><F6><F6><F6><F6>");   // window 5: 61,1-79,23
    ASSERT_EQ(g.activeWindow, 5);
    std::string before = workArea();
    keys("<Ctrl+F5><Ctrl+Right><Ctrl+PgDn><Ctrl+PgUp><Right><Down>");
    EXPECT_EQ(geometry(5), (Rect{61, 1, 79, 23}));
    EXPECT_EQ(workArea(), before);
}

TEST_F(Geometry, ShrinkingOverTheBarMovesItUp) {
    keys("<PgDn>");   // bar on the last of 14 rows
    auto& w = g.win(6);
    ASSERT_EQ(w.barRow, 14);
    ASSERT_EQ(w.lineNumber, 28);
    keys("<Ctrl+F5><Up>", [&] {
        EXPECT_EQ(w.barRow, 13);
        EXPECT_EQ(w.lineNumber, 27);
        EXPECT_EQ(cells(20, 20, 6), "════27");
        EXPECT_EQ(workArea(), redrawnWorkArea());
    });
}

TEST_F(Geometry, RepaintFollowsTheCycleDirection) {
    // Row 20 of window 6 lies over windows 3 and 5, which overlap in columns 61 to 70.
    keys("<F6><Shift+F6>");   // back to window 6, with the direction -1
    ASSERT_EQ(g.activeWindow, 6);
    ASSERT_EQ(g.cycleDirection, -1);
    keys("<Ctrl+F5><Ctrl+PgUp>",
         [&] {
             // Order 5, 4, 3, 2, 1: window 3 is painted after window 5.
             EXPECT_EQ(attrAt(65, 21), 0x5F);   // window 3's interior: white on magenta
             EXPECT_EQ(attrAt(30, 21), 0x1F);   // window 4 (fond 9 shows as blue)
             g.cycleDirection = 1;
         },
         "<Ctrl+PgUp>",   // order 1, 2, 3, 4, 5: window 5 on top
         [&] {
             EXPECT_EQ(attrAt(65, 20), 0x71);   // window 5's interior: blue on light grey
             EXPECT_EQ(attrAt(65, 21), 0x5F);   // the strip before stays as it was painted
         });
}

TEST_F(Geometry, ZoomTwiceRestores) {
    std::string before = workArea();
    keys("<F5>");
    EXPECT_EQ(geometry(6), (Rect{1, 1, 79, 23}));
    EXPECT_EQ(cells(1, 2, 3), "╔6 ");
    keys("<F5>");
    EXPECT_EQ(geometry(6), (Rect{18, 5, 70, 20}));
    EXPECT_EQ(workArea(), before);
    // In the mode too, and the alternate geometry keeps what resizes did in between.
    keys("<Ctrl+F5><F5><Left><F5>", [&] { EXPECT_EQ(geometry(6), (Rect{18, 5, 70, 20})); }, "<F5>",
         [&] { EXPECT_EQ(geometry(6), (Rect{1, 1, 78, 23})); });
}

TEST_F(Geometry, ZoomKeepsTheBarInsideASmallerInterior) {
    auto& w = g.win(6);
    w.altX1 = 1, w.altY1 = 1, w.altX2 = 40, w.altY2 = 10;   // 8 interior rows
    keys(times("<Down>", 11));
    ASSERT_EQ(w.barRow, 12);
    int32_t line = w.lineNumber, top = w.topLine;
    shell::ZoomWindow();
    EXPECT_EQ(w.barRow, 8);
    EXPECT_EQ(w.lineNumber, line - 4);
    EXPECT_EQ(w.topLine, top);
    EXPECT_EQ(w.altX2, 70);
}

TEST_F(Geometry, WorksOnTheTwoWindowsOfTheTraceReplay) {
    // The replay's layout: windows 1 and 4 across the width, 4 active, the others closed.
    for (int n : {2, 3, 5, 6}) g.win(n).isOpen = false;
    auto& w1 = g.win(1);
    auto& w4 = g.win(4);
    shell::SelectScreenArea(shell::kWorkArea);
    shell::con().textBackground(0);
    shell::con().clrScr();
    shell::DrawWindow(1, 1, 1, 79, 10, 0, w1.contour, w1.fond, w1.texte, w1.barre);
    shell::DrawWindow(4, 1, 11, 79, 23, 1, w4.contour, w4.fond, w4.texte, w4.barre);
    g.activeWindow = 4;
    keys("<Ctrl+F5><Up><Up><Ctrl+PgUp><Ctrl+PgUp><Left><Ctrl+Right>",
         [&] {
             EXPECT_EQ(geometry(4), (Rect{2, 9, 79, 19}));
             EXPECT_EQ(workArea(), redrawnWorkArea());
         },
         "<F6><Down><Ctrl+PgDn>",   // window 1 now, drawn over window 4
         [&] {
             EXPECT_EQ(g.activeWindow, 1);
             EXPECT_EQ(geometry(1), (Rect{1, 2, 79, 12}));
             EXPECT_EQ(workArea(), redrawnWorkArea());
         },
         "<F5>", [&] { EXPECT_EQ(geometry(1), (Rect{1, 1, 79, 23})); }, "<F5><Esc>");
    EXPECT_EQ(geometry(1), (Rect{1, 2, 79, 12}));
}

TEST_F(Geometry, HelpAndMenuInTheModeRedrawTheScreen) {
    std::string before = workArea();
    keys("<Ctrl+F5><F1>", [&] { EXPECT_EQ(cells(36, 2, 9), " A I D E "); }, "<Esc>",
         [&] {
             EXPECT_EQ(workArea(), before);
             EXPECT_TRUE(statusStartsWith("↑↓↔:Tailler"));
         },
         "<F10>", [&] { EXPECT_TRUE(statusStartsWith("Choisir une option")) << statusLine(); }, "<Esc>",
         [&] {
             EXPECT_EQ(workArea(), before);   // the menu box is painted over
             EXPECT_TRUE(statusStartsWith("↑↓↔:Tailler"));
         },
         "<Esc>");
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
}
