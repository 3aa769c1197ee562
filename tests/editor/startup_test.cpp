// The editor's first screen, its start-up, the window commands, quitting and resizing.
#include "tests/editor/support.h"

#include "app/commands.h"
#include "views/menu.h"
#include "views/statusline.h"

using namespace editor;

namespace {

// Runs a whole editor on a headless screen and checks its state between key scripts. steps types
// one script, lets the editor handle it, then calls back with the script's index, so the number
// tested in a callback refers to the list just above it; an empty script gives a look at the
// screen without a key. Scripts of one list act on the same editor, each starting from what the
// previous one left. Mind the order of coordinates: cells takes the row first, screen().at the
// column first. The bars leave the desktop 23 of the 25 rows.
TEST(Startup, FirstScreenHasMenuBarClockDesktopAndStatusLine) {
    et::Editor e;
    std::string s = e.screenAfter("");
    et::expectScreen(s, "first_screen.txt");
    EXPECT_EQ(e.cells(0, 71), "09:05:03 ");
    EXPECT_EQ(e.dev.screen().at(71, 0).attr, 0x31);
    EXPECT_EQ(e.dev.screen().at(79, 0).attr, 0x31);
    // Close, zoom and next are greyed without a window.
    uint8_t normal = static_cast<uint8_t>(e.app->palette()[1]), disabled = static_cast<uint8_t>(e.app->palette()[2]);
    EXPECT_EQ(e.dev.screen().at(1, 24).attr, static_cast<uint8_t>(e.app->palette()[3]));   // "F1" hot
    EXPECT_EQ(e.dev.screen().at(5, 24).attr, normal);
    // The three items before it take 9 + 10 + 15 = 34 cells, so column 38 falls inside "Alt-F3":
    // the key name is greyed along with the word.
    EXPECT_EQ(e.dev.screen().at(38, 24).attr, disabled);   // "Fermer"
}

TEST(Startup, MonochromeScreenTakesTheMonochromePaletteWithoutShadows) {
    console::HeadlessBackend dev(80, 25);
    // This must come before the application is built, because its constructor chooses the palette
    // from what the device reports.
    dev.setColours(false);
    EditorApplication app(dev, {});
    EXPECT_EQ(app.paletteKind(), views::apMonochrome);
    EXPECT_EQ(app.getPalette().size(), 135u);
    EXPECT_EQ(static_cast<uint8_t>(app.getPalette()[127]), 0x07);   // help window entries
    EXPECT_EQ(static_cast<uint8_t>(app.getPalette()[130]), 0x70);
    EXPECT_FALSE(views::Group::showShadows);
    // showShadows is a static shared by all groups, so going back to colour also leaves shadows on
    // for the tests that follow.
    app.setPaletteKind(views::apColor);
    EXPECT_EQ(static_cast<uint8_t>(app.getPalette()[127]), 0x37);
    // Entry 134 is the last of the 135, so this also checks that the colour palette reaches as far
    // as the monochrome one.
    EXPECT_EQ(static_cast<uint8_t>(app.getPalette()[134]), 0x1E);
    EXPECT_TRUE(views::Group::showShadows);
}

TEST(Startup, EditingCommandsStartDisabled) {
    et::Editor e;
    for (uint16_t c : std::vector<uint16_t>{cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmSave, cmSaveAs, cmPrint, cmFind,
                                            cmReplace, cmSearchAgain})
        EXPECT_FALSE(views::View::commandEnabled(c)) << c;
    for (uint16_t c : std::vector<uint16_t>{cmNew, cmOpen, cmQuit, cmAbout, cmAsciiTable})
        EXPECT_TRUE(views::View::commandEnabled(c)) << c;
}

// Printing follows the active editor: with no edit window, or another window on top, the menu
// item is greyed and picking it leaves the menu open, instead of closing it having done nothing.
TEST(Startup, PrintOnlyWithAnActiveEditor) {
    et::Editor e;
    // The chart opened at step 2 covers the editor and greys the item; step 3 closes the chart,
    // step 4 the editor itself.
    e.steps({"", "<Alt+F>n", "<F10><Enter>t", "<Alt+F3>", "<Alt+F3>"}, [&](size_t i) {
        bool expect = i == 1 || i == 3;   // a new window, or again on top once the chart is closed
        EXPECT_EQ(views::View::commandEnabled(cmPrint), expect) << i;
    });
    // The same editor goes on, now without a window. The letter i is the key of "Imprimer" inside
    // the open menu.
    e.steps({"<Alt+F>", "i"}, [&](size_t i) {
        EXPECT_EQ(e.cells(7, 6, 8), "Imprimer") << "the menu is open, and stays open on the greyed item";
        if (i == 0) {
            // The attributes are compared with those of neighbouring items instead of fixed
            // numbers, so the check holds when the palette changes.
            EXPECT_EQ(e.dev.screen().at(6, 7).attr, e.dev.screen().at(6, 4).attr) << "greyed as Sauver";
            EXPECT_NE(e.dev.screen().at(6, 7).attr, e.dev.screen().at(6, 3).attr) << "not as Ouvrir";
        }
    });
}

TEST(Startup, ClipboardHiddenAndStartFileOpenedOnTop) {
    std::string longName(100, 'n');
    // Only the first argument names the file to open; the second must not bring up another window,
    // which the count below checks.
    et::Editor e(true, {longName, "ignored"});
    EXPECT_EQ(StartFileName, longName);
    ASSERT_NE(e.app->ClipboardWindow, nullptr);
    EXPECT_FALSE(e.app->ClipboardWindow->state & views::sfVisible);
    auto wins = e.app->desktop->windows(false);
    ASSERT_EQ(wins.size(), 1u);   // the clipboard is hidden
    auto* w = static_cast<views::Window*>(wins[0]);
    EXPECT_EQ(w->title, longName);   // never cut: a name too long for the system is refused when read
    EXPECT_EQ(w->getBounds(), e.app->desktop->getExtent());
}

TEST(Startup, TileAndCascadeOnlyWithAVisibleTileableWindow) {
    et::Editor e(true);
    // closing the clipboard window hides it: it can be shown again
    e.steps({"", "<F10><Enter>t", "<Alt+F3>", "<Alt+F>n", "<Alt+F3>", "<Alt+E>p", "<Alt+F3>", "<Alt+E>p"},
            [&](size_t i) {
        // Step 1 opens the ASCII chart, a window that can be closed but not tiled, hence the extra
        // case for cmClose below. Step 5 shows the clipboard, step 6 hides it and step 7 shows it
        // again.
        bool expect = i == 3 || i == 5 || i == 7;   // a new window; the clipboard shown
        EXPECT_EQ(views::View::commandEnabled(cmTile), expect) << i;
        EXPECT_EQ(views::View::commandEnabled(cmCascade), expect) << i;
        EXPECT_EQ(views::View::commandEnabled(cmClose), expect || i == 1) << i;   // a window is active
    });
}

TEST(Startup, WindowCommandsFromKeys) {
    et::Editor e(true);
    e.steps({"<Alt+F>n<Alt+F>n", "<F6>", "<Alt+N>t", "<Alt+N>c", "<F5>", "<Alt+F3>"}, [&](size_t i) {
        // The list runs from front to back: wins[0] is the active window, the one that F5 zooms
        // and Alt+F3 closes.
        auto wins = e.app->desktop->windows(false);
        switch (i) {
            case 0: ASSERT_EQ(wins.size(), 2u); break;
            case 2:
                // Two windows share the 80 columns as 80 / 2 = 40 each, over all 23 rows of the
                // desktop.
                EXPECT_EQ(wins[0]->getBounds(), views::Rect(0, 0, 40, 23));
                EXPECT_EQ(wins[1]->getBounds(), views::Rect(40, 0, 80, 23));
                break;
            case 3:
                // In a cascade a window further forward starts one cell more to the right and
                // down, so the frame of the one behind stays visible; all keep the same lower
                // right corner.
                EXPECT_EQ(wins[0]->getBounds(), views::Rect(1, 1, 80, 23));
                EXPECT_EQ(wins[1]->getBounds(), views::Rect(0, 0, 80, 23));
                break;
            case 4: EXPECT_EQ(wins[0]->getBounds(), views::Rect(0, 0, 80, 23)); break;
            case 5: EXPECT_EQ(wins.size(), 1u); break;
            default: break;
        }
    });
}

TEST(Startup, CtrlF5ShowsTheMoveResizeLineUntilEnterOrEsc) {
    et::Editor e(true);
    const std::string moveLine = " ↑↓→← Déplace  shift-↑↓→← Retaille  ◄─┘ Valide  Esc Annule ";
    e.steps({"<Alt+F>n", "<Ctrl+F5>", "<Right><Shift+Left>", "<Enter>", "<Ctrl+F5><Left>", "<Esc>"}, [&](size_t i) {
        // The length is counted in code page bytes, that is in cells; in UTF-8 the arrows would
        // count several times.
        std::string status = e.cells(24, 0, static_cast<int>(cp437::fromUtf8(moveLine).size()));
        auto* w = e.app->desktop->windows(false).at(0);
        switch (i) {
            case 1: EXPECT_EQ(status, moveLine); EXPECT_TRUE(e.app->WindowDragging); break;
            case 2:
                EXPECT_EQ(status, moveLine);
                // The order of the keys matters: Right comes first and is refused, then Shift+Left
                // takes one column off. The other way round, the freed column would let the window
                // move to 1.
                EXPECT_EQ(w->getBounds(), views::Rect(0, 0, 79, 23));   // full size: no room to move
                break;
            case 3:
                EXPECT_FALSE(e.app->WindowDragging);
                EXPECT_EQ(e.cells(24, 0, 9), " F1 Aide ");
                EXPECT_EQ(e.cells(24, 9, 10), " F10 Menu ");
                break;
            case 5: EXPECT_EQ(e.cells(24, 0, 9), " F1 Aide "); break;
            default: break;
        }
    });
}

TEST(Startup, MoveResizeOfASmallerWindowKeepsOrPutsBack) {
    et::Editor e(true);
    e.steps({"<Alt+F>n", "<Ctrl+F5><Shift+Left><Shift+Up><Enter>", "<Ctrl+F5><Left><Esc>",
             "<Ctrl+F5><Right><Right><Enter>"}, [&](size_t i) {
        auto* w = e.app->desktop->windows(false).at(0);
        if (i == 1 || i == 2) {
            // Step 2 expects the bounds of step 1 again, because Esc drops whatever was done since
            // Ctrl+F5.
            EXPECT_EQ(w->getBounds(), views::Rect(0, 0, 79, 22)) << i;
        }
        if (i == 3) {
            // A window 79 wide has one free column in 80, so the second Right is stopped at the
            // edge.
            EXPECT_EQ(w->getBounds(), views::Rect(1, 0, 80, 22));
        }
    });
}

TEST(Startup, AltQQuitsAndRightClickDoesNothing) {
    et::Editor e(true);
    e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 3, 0, 2, 2, 0}));
    e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 3, 0, 0, 2, 0}));
    std::string before;
    uint16_t r = e.steps({"", "<Alt+Q>"}, [&](size_t i) {
        if (i == 0) {
            // current is -1 while no item of the bar is chosen; 0 would mean that the click had
            // opened the first one.
            EXPECT_EQ(e.app->menuBar->current, -1);
        }
    });
    EXPECT_EQ(r, cmQuit);
}

TEST(Startup, RightClickOnAnOpenMenuChoosesNothing) {
    // The ≡ box is open from the keyboard; a right click on "Table ASCII" leaves it open.
    et::Editor e;
    // The click queued in the callback of step 0 is handled during the empty script. Without that
    // script, Esc would follow in the same step and close the menu before the check.
    e.steps({"<F10><Enter>", "", "<Esc>"}, [&](size_t i) {
        if (i == 0) {
            ASSERT_EQ(e.cells(4, 3, 11), "Table ASCII");
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, 5, 4, 2, 2, 0}));
            e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, 5, 4, 0, 2, 0}));
        }
        if (i == 1) {
            EXPECT_TRUE(e.app->desktop->windows(false).empty());
            EXPECT_EQ(e.app->menuBar->current, 0);
            EXPECT_EQ(e.cells(4, 3, 11), "Table ASCII");
        }
        if (i == 2) {
            EXPECT_EQ(e.app->menuBar->current, -1);
        }
    });
    EXPECT_TRUE(e.app->desktop->windows(false).empty());
}

TEST(Startup, DesktopFollowsTheTerminalSize) {
    et::Editor e;
    e.dev.resizeDevice(100, 30);
    e.steps({""}, [&](size_t) {
        // The clock keeps its nine cells at the right edge: 100 - 9 = 91, as 80 - 9 = 71 on the
        // usual screen.
        EXPECT_EQ(e.cells(0, 91), "09:05:03 ");
        // The menu bar keeps row 0 and the status line the last row, 29, which leaves rows 1 to 28
        // to the desktop.
        EXPECT_EQ(e.app->desktop->getBounds(), views::Rect(0, 1, 100, 29));
        EXPECT_EQ(e.cells(29, 0, 9), " F1 Aide ");
    });
}

TEST(Startup, HelpWithoutAHelpViewerShowsTheErrorBox) {
    et::Editor e;
    e.steps({"<F1>", "<Enter>", "<Alt+A>e", "<Enter>"}, [&](size_t i) {
        std::string s = e.dev.screenText();
        if (i == 0) {
            // The two ways into help differ by one word, "du" from F1 and "de" from the menu,
            // which tells their messages apart.
            EXPECT_NE(s.find("Ouverture du fichier d'aide"), std::string::npos);
        }
        if (i == 2) {
            EXPECT_NE(s.find("Ouverture de fichier d'aide"), std::string::npos);
        }
        if (i == 0 || i == 2) {
            // This word is looked for on its own because the box wraps before it: 27 + 1 + 11 = 39
            // cells do not fit a line of 35.
            EXPECT_NE(s.find("impossible."), std::string::npos);
        }
        if (i == 1 || i == 3) {
            EXPECT_EQ(s.find("Ouverture"), std::string::npos);
            // The flag must be down again after a failed opening too, not just after a help window
            // has been closed.
            EXPECT_FALSE(e.app->HelpShowing);
        }
    });
}

}  // namespace
