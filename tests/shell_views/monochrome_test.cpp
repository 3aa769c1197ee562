// The shell's screens as terminals of each kind show them (read back through the screen writer
// and a terminal model): what the colours tell apart stays apart without colours too, where the
// shell draws with its monochrome set.
#include "tests/console/vt_model.h"
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;
using Colours = console::TerminalProfile::Colours;

namespace {

const char* kindName(Colours c) { return c == Colours::None ? "none" : c == Colours::Eight ? "eight" : "sixteen"; }

class Shown : public Views, public ::testing::WithParamInterface<Colours> {
protected:
    void SetUp() override {
        Views::SetUp();
        for (const char* name : {"aire.alg", "somme.alg", "tri.alg"}) std::ofstream(name) << "ALGORITHME A ;\r\n";
        sdev.setColours(GetParam() != Colours::None);
        reset();
        start();
    }
    // The screen as the terminal shows it.
    vtmodel::Vt shown() { return vtmodel::shownOn(sdev.screen(), GetParam()); }
    // Cells in screen columns and rows from 1.
    static bool apart(const vtmodel::Vt& vt, int x1, int y1, int x2, int y2) {
        return vtmodel::visiblyApart(vt.at(x1 - 1, y1 - 1), vt.at(x2 - 1, y2 - 1));
    }
    // Each cell of row y, from column x1 to x2, against the cell dy rows below it.
    static int sameAsBelow(const vtmodel::Vt& vt, int y, int x1, int x2, int dy = 1) {
        int same = 0;
        for (int x = x1; x <= x2; ++x) same += !apart(vt, x, y, x, y + dy);
        return same;
    }
};

TEST_P(Shown, EachWindowsBarStandsOutFromItsInterior) {
    int checked = 0;
    for (int n = 1; n <= 6; ++n) {
        shell::ActivateWindow(n);
        shell::RedrawWorkArea();
        shell::con().flush();
        const shell::ShellWindow& w = g.win(n);
        ASSERT_GE(w.lineCount, 2) << n;
        ASSERT_GE(w.height(), 2) << n;
        int barY = 1 + w.y1 + w.barRow;   // the work area starts on screen row 2
        vtmodel::Vt vt = shown();
        EXPECT_EQ(sameAsBelow(vt, barY, w.x1 + 1, w.x2 - 1), 0) << "window " << n;
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST_P(Shown, BannerAndStatusLineStandOutFromTheWorkArea) {
    vtmodel::Vt vt = shown();
    EXPECT_EQ(sameAsBelow(vt, 1, 1, 80), 0) << "banner";
    EXPECT_EQ(sameAsBelow(vt, 24, 1, 80), 0) << "status line";
}

TEST_P(Shown, StatusLineKeysStandOutFromWhatTheyDo) {
    // "F1:Aide   F8:Personaliser ..." and, in the colour mode, "C:Contour F:Fond ..."
    auto check = [&](int key, int text) {
        vtmodel::Vt vt = shown();
        EXPECT_TRUE(apart(vt, key, 25, text, 25)) << statusLine();
    };
    check(2, 3);
    check(12, 13);
    keys("<F8>", [&] {
        ASSERT_TRUE(statusStartsWith("C:Contour"));
        check(1, 2);
        check(11, 12);
    });
}

TEST_P(Shown, MenuHotLettersStandOutFromTheirItems) {
    keys("<F10>", [&] {
        vtmodel::Vt vt = shown();
        ASSERT_EQ(cells(4, 3, 10), "E   : Edit");
        for (int y = 3; y <= 10; ++y) EXPECT_TRUE(apart(vt, 4, y, 10, y)) << row(y);
    });
}

TEST_P(Shown, QuitBoxStandsOutFromTheWindowBelowIt) {
    keys("<Esc>", [&] {
        ASSERT_NE(row(13).find("Voulez-vous"), std::string::npos);
        vtmodel::Vt vt = shown();
        // The box's bottom row (15) above the presentation window's interior (16).
        EXPECT_EQ(sameAsBelow(vt, 15, 19, 69), 0);
    }, "N");
}

TEST_P(Shown, HelpKeysStandOutFromTheirExplanations) {
    keys("<F1>", [&] {
        ASSERT_EQ(cells(6, 4, 2), "F1");
        vtmodel::Vt vt = shown();
        EXPECT_TRUE(apart(vt, 6, 4, 13, 4));    // "F1" and "Cet écran"
        EXPECT_TRUE(apart(vt, 7, 4, 28, 4));    // and "Heure système"
        EXPECT_TRUE(apart(vt, 6, 13, 37, 13));  // "Consultation" and its line
        ASSERT_EQ(cells(36, 2, 9), " A I D E ");
        for (int x = 36; x <= 44; ++x) EXPECT_TRUE(apart(vt, x, 1, x, 2)) << x;   // the banner above
    });
}

TEST_P(Shown, OptionValuesStandOutFromTheDialog) {
    keys("<Alt+O>", [&] {
        ASSERT_EQ(cells(59, 12, 3), "OUI");
        vtmodel::Vt vt = shown();
        for (int x = 59; x <= 61; ++x) EXPECT_TRUE(apart(vt, x, 12, x - 20, 12)) << x;   // "Trace complète"
        EXPECT_TRUE(apart(vt, 59, 14, 58, 14));   // the blank field of the loop limit
    });
}

// The usage viewer is read, not chosen from: its bar is drawn in its interior's colour, and so
// without colours.
TEST_P(Shown, UsageViewerShowsNoBar) {
    keys("<Alt+U>", [&] {
        const shell::ShellWindow& w = g.win(7);
        ASSERT_GE(w.lineCount, 2);
        vtmodel::Vt vt = shown();
        EXPECT_EQ(sameAsBelow(vt, 1 + w.y1 + w.barRow, w.x1 + 1, w.x2 - 1), w.width());
    });
}

INSTANTIATE_TEST_SUITE_P(Terminals, Shown, ::testing::Values(Colours::None, Colours::Eight, Colours::Sixteen),
                         [](const auto& info) { return std::string(kindName(info.param)); });

}  // namespace

