// F1's help screens and the usage viewer of Alt+U.
#include "system/files.h"
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

class Help : public Views {
protected:
    bool onScreen1() { return cells(13, 4, 12) == "Cet écran - "; }
    bool onScreen2() { return cells(6, 5, 33) == "Quelques raccourcis très utiles :"; }
};

TEST_F(Help, ScreensPageWithSAndP) {
    start();
    std::string banner = row(1);
    keys("<F1>",
         [&] {
             EXPECT_EQ(row(1), banner);   // the banner line stays
             EXPECT_TRUE(matchesGolden("help1.txt"));
             EXPECT_TRUE(onScreen1());
             EXPECT_EQ(attrAt(1, 2), 0x71);    // frame: blue on light grey
             EXPECT_EQ(attrAt(6, 4), 0x1F);    // key names: white on blue
             EXPECT_EQ(attrAt(13, 4), 0x7F);   // explanations: white on light grey
             EXPECT_EQ(attrAt(5, 24), 0x71);   // the last line: blue on light grey
             EXPECT_EQ(attrAt(80, 10), 0x71);  // column 80 cleared with the frame colours
         },
         "P", [&] { EXPECT_TRUE(onScreen1()); },   // P on screen 1 does nothing
         "s",
         [&] {
             EXPECT_TRUE(matchesGolden("help2.txt"));
             EXPECT_TRUE(onScreen2());
         },
         "S", [&] { EXPECT_TRUE(onScreen2()); },        // S on screen 2 does nothing
         "<Down>", [&] { EXPECT_TRUE(onScreen1()); },   // the Down key's scan code 80 is "P"
         "<Del>", [&] { EXPECT_TRUE(onScreen2()); },    // Del's 83 is "S"
         "p", [&] { EXPECT_TRUE(onScreen1()); },
         "<Esc>");
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
    EXPECT_EQ(cells(18, 6, 3), "╔6 ");   // the windows again
}

TEST_F(Help, EscLeavesFromTheSecondScreen) {
    start();
    std::string before = workArea();
    keys("<F1>S<Esc>");
    EXPECT_EQ(workArea(), before);
}

class Usage : public Views {
protected:
    // The lines of the delivered "demo2.txt" (code page 437).
    std::vector<std::string> demoLines() {
        auto path = sys::findDataFile("demo2.txt");
        EXPECT_TRUE(path.has_value());
        std::vector<std::string> lines;
        sys::LineReader r;
        if (!path || !r.open(*path)) return lines;
        std::string s;
        while (r.readLine(s)) lines.push_back(s);
        return lines;
    }
};

TEST_F(Usage, ViewerBrowsesPastTheBufferAndRestoresTheWindows) {
    auto lines = demoLines();
    ASSERT_GT(lines.size(), 300u);
    for (const std::string& l : lines) EXPECT_LE(l.size(), 75u) << l;
    start();
    std::string before = workArea();
    const auto& w = g.win(7);
    std::string number = std::to_string(lines.size()), field;
    for (size_t i = number.size(); i < 6; ++i) field += "═";
    keys("<Alt+U>",
         [&] {
             EXPECT_EQ(g.activeWindow, 7);
             EXPECT_EQ(cells(1, 2, 14), "╔7 Utilisation");
             EXPECT_EQ(cells(1, 3, 20), "║" + cp437::toUtf8(lines[0].substr(0, 19)));
             EXPECT_EQ(attrAt(1, 2), 0x41);   // blue on red
             EXPECT_EQ(attrAt(2, 3), 0x71);   // the bar: blue on light grey
             EXPECT_EQ(statusLine(), "Vous pouvez imprimer ce fichier avec la commande ALT-I           Quitter:Esc" +
                                         std::string(80 - 76, ' '));
         },
         "<PgDn><PgDn><PgDn><PgDn><PgDn><PgDn>",   // 21 rows a page: line 147
         [&] {
             EXPECT_EQ(w.lineNumber, 147);
             EXPECT_EQ(w.line(w.topLine + w.barRow - 1), lines[146]);
             EXPECT_GT(w.linesRead, 100);
         },
         "<End>",
         [&] {
             EXPECT_EQ(w.lineNumber, static_cast<int32_t>(lines.size()));
             EXPECT_EQ(w.line(w.topLine + w.barRow - 1), lines.back());
             EXPECT_EQ(cells(3, 24, 6), field + number);
         },
         "<Home><Down><Down>", [&] { EXPECT_EQ(w.lineNumber, 3); },
         "<Alt+X>ab<F10>", [&] { EXPECT_EQ(w.lineNumber, 3); },   // other keys do nothing
         "<Esc>");
    EXPECT_EQ(g.activeWindow, 6);
    EXPECT_FALSE(g.win(7).text);
    EXPECT_EQ(workArea(), before);
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
}

TEST_F(Usage, AltIPrintsTheGuide) {
    setenv("VELMORANT_PRINTER", (dir_ / "printer.out").c_str(), 1);
    auto lines = demoLines();
    std::string expected;
    for (const std::string& l : lines) expected += l + "\r\n";
    start();
    keys("<Alt+U><Alt+I>",
         [&] {
             EXPECT_EQ(readFile("printer.out"), expected);
             EXPECT_TRUE(statusStartsWith("Vous pouvez imprimer"));
             setenv("VELMORANT_PRINTER", "/nonexistent-dir/lpt", 1);
         },
         "<Alt+I>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Imprimante non prête")); },
         "<Enter>",   // the viewer stays open
         [&] {
             EXPECT_TRUE(statusStartsWith("Vous pouvez imprimer"));
             EXPECT_TRUE(g.win(7).text);
         },
         "<Esc>");
    EXPECT_FALSE(g.win(7).text);
}
