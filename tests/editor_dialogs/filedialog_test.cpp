// The file dialog on the headless editor: its layout, the list and its incremental search, the
// input line following the focus, the information pane, wildcards and directories typed in the
// input line, the three messages, and names in UTF-8.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/commands.h"
#include "console/cp437.h"
#include "dialogs/filedialog.h"
#include "tests/editor_dialogs/support.h"

using namespace editor;
using fdt::dialogRow;

namespace {

// The input line's text (26 cells after its first one).
std::string inputText(const et::Editor& e) {
    std::string s = dialogRow(e, 3, 4, 26);
    // On a blank line nothing is found, and npos + 1 wraps to 0, which gives an empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

bool showsBox(const et::Editor& e, const std::string& title, const std::string& text) {
    // The title is searched with a blank on each side, as it stands in the box's frame, so the
    // same word inside a message does not count.
    std::string s = e.dev.screenText();
    return s.find(" " + title + " ") != std::string::npos && s.find(text) != std::string::npos;
}

// Only queues the press and the release; they are handled once the editor runs. Two calls in a row
// at one place make a double click.
void mouseClick(et::Editor& e, int x, int y) {
    e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Press, x, y, 1, 1, 0}));
    e.dev.pushEvent(console::InputEvent::ofMouse({console::MouseEvent::Release, x, y, 0, 1, 0}));
}

TEST(FileDialogScreen, OpenDialogAsLaidOut) {
    fdt::TempDir t;
    for (const char* f : {"tri.alg", "TRI2.ALG", "bulle.alg", "notes.txt", ".cache.alg"}) t.file(f, "12345");
    t.subdir("algo");
    t.subdir("Mes documents");
    et::Editor e;
    std::string screen, pane;
    auto run = fdt::runOpen(e, {""}, [&](size_t) {
        // The temporary directory has a different name on each run, so it is masked before the
        // screen is compared with the golden file.
        screen = t.masked(e.dev.screenText());
        // Row 17 of the dialog, whose top is on screen row 3. Each attribute holds the background
        // in its high half and the foreground in its low half.
        pane = e.dev.rowAttrs(3 + 17);
    });
    // Shows that the check ran exactly once, so the strings compared below were filled by it.
    EXPECT_EQ(run.checked, 1u);
    et::expectScreen(screen, "open_dialog.txt");
    // The information pane in its own colour (entry 61: cyan on blue) inside the frame.
    EXPECT_EQ(pane.substr(16, 47), std::string(47, '\x13'));
}

TEST(FileDialogScreen, SaveAsDialogHasOnlyOKAndCancel) {
    fdt::TempDir t;
    t.file("a.alg");
    et::Editor e;
    std::string screen;
    fdt::runFileDialog(e, "*.alg", "Sauver fichier sous", fdOk, 101, "", {""},
                       [&](size_t) { screen = t.masked(e.dev.screenText()); });
    et::expectScreen(screen, "saveas_dialog.txt");
}

TEST(FileDialogScreen, ButtonsInTheirOrderThreeRowsApart) {
    fdt::TempDir t;
    et::Editor e;
    std::vector<std::string> rows;
    // Four flags give five buttons: the one for cancelling needs no flag and comes last. The order
    // on screen is fixed by the dialog, as Ouvrir stands above OK although fdOk is named first.
    fdt::runFileDialog(e, "*.alg", "Fichiers", fdOk | fdOpen | fdReplace | fdClear, 101, "", {""}, [&](size_t) {
        for (int y = 3; y <= 15; y += 3) rows.push_back(dialogRow(e, y, 35, 11));
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"  Ouvrir  ▄", "    OK    ▄", "Remplacer ▄", "Eclaircir ▄", " Annuler  ▄"}));
}

TEST(FileDialogNames, TypedNamesAndTheirResults) {
    fdt::TempDir t;
    t.file("tri.alg");
    t.file("notes.txt");
    t.subdir("Mes documents");
    struct Case { std::string keys; uint16_t result; std::string name; };
    // Blanks around a name are dropped, a relative name is joined to the dialog's directory, and a
    // name without an extension takes the wildcard's, spelled as there: TRI becomes TRI.Alg even
    // though tri.alg exists. After a cancel the name is still the wildcard.
    const Case cases[] = {
        {"TRI<Enter>", cmFileOpen, t.dir() + "TRI.Alg"},
        {"  tri.alg  <Enter>", cmFileOpen, t.dir() + "tri.alg"},
        {"nouveau<Enter>", cmFileOpen, t.dir() + "nouveau.Alg"},   // need not exist
        {"Mes documents/note<Enter>", cmFileOpen, t.dir() + "Mes documents/note.Alg"},
        {"/tmp/x.alg<Enter>", cmFileOpen, "/tmp/x.alg"},
        {"TRI<Alt+O>", cmFileOpen, t.dir() + "TRI.Alg"},
        {"TRI<Esc>", cmCancel, "*.Alg"},
        {"<Tab><Tab><Tab><Enter>", cmCancel, "*.Alg"},             // Annuler
    };
    for (const Case& c : cases) {
        et::Editor e;
        auto run = fdt::runOpen(e, {c.keys});
        EXPECT_EQ(run.result, c.result) << c.keys;
        EXPECT_EQ(run.name, c.name) << c.keys;
    }
}

TEST(FileDialogNames, EachRefusedCharacterGivesTheMessageAndTheDialogStays) {
    fdt::TempDir t;
    // The blank is in the set because it is refused inside a file name, though it is dropped at
    // the ends and accepted in a directory such as "Mes documents/".
    for (char c : std::string(";,=+<>|\"[] ")) {
        et::Editor e;
        // A single < opens a key name in a script, so it is doubled to type the character itself.
        std::string ch = c == '<' ? "<<" : std::string(1, c);
        bool box = false, stays = false;
        // Esc closes only the message. Alt+N then goes back to the input line, where the typed
        // name replaces the refused one, so the result is tri.Alg without a rest of the bad text.
        auto run = fdt::runOpen(e, {"tr" + ch + "i<Enter>", "<Esc>", "<Alt+N>tri<Enter>"}, [&](size_t i) {
            if (i == 0) box = showsBox(e, "Erreur", "Nom de fichier invalide.");
            if (i == 1) stays = dialogRow(e, 0).find("Ouvrir un fichier") != std::string::npos;
        });
        EXPECT_TRUE(box) << c;
        EXPECT_TRUE(stays) << c;
        EXPECT_EQ(run.result, cmFileOpen) << c;
        EXPECT_EQ(run.name, t.dir() + "tri.Alg") << c;
    }
}

TEST(FileDialogListing, AWildcardListsItsFilesAndLaterNamesTakeItsExtension) {
    fdt::TempDir t;
    for (const char* f : {"a.txt", "B.TXT", "tri.alg"}) t.file(f);
    et::Editor e;
    std::vector<std::string> list;
    std::string pane;
    // The typed wildcard matches without regard to case, so it lists a.txt as well as B.TXT. It
    // also becomes the source of the extension: NOTE ends as NOTE.TXT, not NOTE.Alg.
    auto run = fdt::runOpen(e, {"*.TXT<Enter>", "<Alt+N>NOTE<Enter>"}, [&](size_t i) {
        if (i != 0) return;
        // Reads one row more than the three expected entries; the blank fourth row proves that
        // tri.alg is not listed.
        for (int y = 6; y < 10; ++y) list.push_back(dialogRow(e, y, 3, 15));
        pane = t.masked(dialogRow(e, 16, 1, 30));
    });
    EXPECT_EQ(list, (std::vector<std::string>{" a.txt         ", " B.TXT         ", " ../           ", "               "}));
    EXPECT_EQ(pane, " /tmp/fdXXXXXX/*.TXT          ");
    EXPECT_EQ(run.result, cmFileOpen);
    EXPECT_EQ(run.name, t.dir() + "NOTE.TXT");
}

TEST(FileDialogListing, ASubDirectoryTypedOrChosenIsEntered) {
    fdt::TempDir t;
    t.subdir("algo");
    t.file("algo/inner.alg");
    t.file("top.alg");
    struct Case { std::string keys; };
    // Four ways to the same directory: its name, the name in another case, a trailing slash, and
    // the list, where one Down leads from top.alg to algo/.
    for (const Case& c : {Case{"algo<Enter>"}, Case{"ALGO<Enter>"}, Case{"algo/<Enter>"}, Case{"<Tab><Down><Enter>"}}) {
        et::Editor e;
        std::string pane, first, input;
        // The second Enter accepts inner.alg, the entry that has the focus after the directory was
        // entered.
        auto run = fdt::runOpen(e, {c.keys, "<Enter>"}, [&](size_t i) {
            if (i != 0) return;
            pane = t.masked(dialogRow(e, 16, 1, 30));
            first = dialogRow(e, 6, 4, 12);
            input = inputText(e);
        });
        EXPECT_EQ(pane, " /tmp/fdXXXXXX/algo/*.Alg     ") << c.keys;
        EXPECT_EQ(first, "inner.alg   ") << c.keys;
        EXPECT_EQ(input, "inner.alg") << c.keys;   // the list has the focus; the line follows it
        EXPECT_EQ(run.result, cmFileOpen) << c.keys;
        EXPECT_EQ(run.name, t.dir() + "algo/inner.alg") << c.keys;
    }
}

TEST(FileDialogListing, ParentIsLastAndTheRootHasNone) {
    fdt::TempDir t;
    t.subdir("aaa");
    t.file("zzz.alg");
    et::Editor e;
    std::vector<std::string> rows;
    fdt::runOpen(e, {"", "/<Enter>"}, [&](size_t i) {
        if (i == 0) for (int y = 6; y < 9; ++y) rows.push_back(dialogRow(e, y, 4, 8));
        if (i == 1) rows.push_back(dialogRow(e, 16, 1, 8));
    });
    // Three rows from the first step and one from the second; without all four the indexes below
    // would be out of range.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "zzz.alg ");
    EXPECT_EQ(rows[1], "aaa/    ");   // files before directories
    EXPECT_EQ(rows[2], "../     ");
    EXPECT_EQ(rows[3], " /*.Alg ");
    std::string screen = e.dev.screenText();
    EXPECT_EQ(screen.find("../"), std::string::npos);
}

TEST(FileDialogListing, AMissingDirectoryIsRefusedAndTheInputLineTakesTheFocus) {
    fdt::TempDir t;
    t.file("tri.alg");
    et::Editor e;
    bool box = false;
    std::string after;
    // In the first script the characters go to the list, where they only search, so no message is
    // expected. The same text typed in the input line is what gets refused.
    auto run = fdt::runOpen(e, {"<Tab>nosuch/*.alg", "<Alt+N>nosuch/*.alg<Enter>", "<Esc>", "x<Enter>"}, [&](size_t i) {
        if (i == 1) box = showsBox(e, "Erreur", "Contrôleur ou répertoire invalide.");
        if (i == 2) after = dialogRow(e, 6, 4, 8);
    });
    EXPECT_TRUE(box);
    EXPECT_EQ(after, "tri.alg ");   // the listing is kept
    // The input line had the focus again: the typed x replaced its text.
    EXPECT_EQ(run.result, cmFileOpen);
    EXPECT_EQ(run.name, t.dir() + "x.Alg");
}

// Runs the body in a child process without the privilege to read any directory, when the
// tests run as root; returns the child's exit status (0 when the body succeeded).
int asOtherUser(const std::function<bool()>& body) {
    // Without root the permissions already apply, so the body runs in this process.
    if (::geteuid() != 0) return body() ? 0 : 1;
    // Root can read a directory whatever its permissions, and a process that has given up root
    // cannot take it back. The child does it, so the remaining tests keep their rights.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The groups go first and the user last, because after setuid the process may no longer
        // change its groups. If one call fails the body is not run and the child reports failure.
        bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status; 128 makes it count as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(FileDialogListing, AnUnreadableDirectoryIsRefusedAndTheDialogStaysUsable) {
    fdt::TempDir t;
    t.file("tri.alg");
    t.unreadable("ferme");
    int status = asOtherUser([&] {
        et::Editor e;
        bool box = false, kept = false;
        auto run = fdt::runOpen(e, {"ferme<Enter>", "<Esc>", "<Alt+N>tri<Enter>"}, [&](size_t i) {
            if (i == 0) box = showsBox(e, "Erreur", "Contrôleur ou répertoire invalide.");
            if (i == 1) kept = dialogRow(e, 6, 4, 8) == "tri.alg ";
        });
        // The conditions are joined into one bool because only the exit status comes back from the
        // child; a failed EXPECT there would not reach this process's results.
        return box && kept && run.result == cmFileOpen && run.name == t.dir() + "tri.Alg";
    });
    EXPECT_EQ(status, 0);
}

// Files and directories for the incremental search; the list sorts them as
// Alpha.alg beta.alg tri.alg Tri2.alg zed.alg sub/ Tools/ ../
void searchFixture(fdt::TempDir& t) {
    // tri.alg, Tri2.alg and Tools share a first letter in both cases, so one more typed character
    // decides which entry is found.
    for (const char* f : {"Alpha.alg", "beta.alg", "tri.alg", "Tri2.alg", "zed.alg"}) t.file(f);
    t.subdir("sub");
    t.subdir("Tools");
}

TEST(FileDialogSearch, TypedCharactersFindEntries) {
    fdt::TempDir t;
    searchFixture(t);
    // cursor is the number of characters of the focused name that the search has matched: tri2
    // gives 4, and a. gives 6, just after the dot of Alpha.alg.
    struct Case { std::string keys, input; int cursor; };
    // A character that leads to no entry changes neither focus nor position, so tx stays on
    // tri.alg at 1. In t<Down>r the move has set the position to 0 and no name starts with r;
    // without that reset tr would match and give 2.
    const Case cases[] = {
        {"", "Alpha.alg", 0},
        {"t", "tri.alg", 1},
        {"T", "tri.alg", 1},           // typed in upper case, found in lower case
        {"tri2", "Tri2.alg", 4},
        {"b", "beta.alg", 1},
        {"s", "sub/*.Alg", 1},         // no file: the directories
        {"to", "Tools/*.Alg", 2},
        {"tx", "tri.alg", 1},          // no match: the position stays
        {"o", "Alpha.alg", 0},         // a letter not found is still taken (no button pressed)
        {"z<Backspace>", "Alpha.alg", 0},
        {"z<Backspace>b", "beta.alg", 1},
        {"tr<Backspace>", "tri.alg", 1},
        {"a.", "Alpha.alg", 6},        // a dot jumps to the dot of the name
        {"a.a", "Alpha.alg", 7},
        {"a.x", "Alpha.alg", 6},
        {"t<Down>r", "Tri2.alg", 0},   // moving resets the search
        {"<End>.", "../*.Alg", 1},
    };
    for (const Case& c : cases) {
        et::Editor e;
        std::string input;
        console::CursorState cur{};
        fdt::runOpen(e, {"<Tab>" + c.keys}, [&](size_t) {
            input = inputText(e);
            cur = e.dev.cursor();
        });
        EXPECT_EQ(input, c.input) << c.keys;
        EXPECT_TRUE(cur.visible) << c.keys;
        if (c.input.find('/') == std::string::npos && c.keys.find("<End>") == std::string::npos) {
            // The dialog's left edge is column 15, the list starts 3 cells in, and a blank
            // precedes each name: for tri2 the cursor is at 15 + 3 + 1 + 4 = 23.
            EXPECT_EQ(cur.x, 15 + 3 + 1 + c.cursor) << c.keys;   // first column
        }
    }
}

TEST(FileDialogSearch, InputLineAndPaneFollowTheFocusedEntry) {
    fdt::TempDir t;
    searchFixture(t);
    // Gives the directory a time of its own, nine hours before the 5:07pm of the files, so the
    // pane is seen to change with the focus and to write both am and pm.
    t.touch("sub", fdt::kFileTime - 9 * 3600);   // 8:07am
    et::Editor e;
    std::vector<std::string> input, pane;
    // Each script goes on from the focus left by the one before: Down reaches entry 1, beta.alg,
    // and four more reach entry 5, sub/.
    fdt::runOpen(e, {"<Tab><Down>", "<Down><Down><Down><Down>", "<Right>"}, [&](size_t) {
        input.push_back(inputText(e));
        pane.push_back(dialogRow(e, 17, 1, 46));
    });
    EXPECT_EQ(input, (std::vector<std::string>{"beta.alg", "sub/*.Alg", "../*.Alg"}));   // Right: a column on, the last
    EXPECT_EQ(pane[0], " beta.alg     0         Dec 24, 2026   5:07pm ");
    EXPECT_EQ(pane[1], " sub          Répertoire Dec 24, 2026   8:07am");
}

TEST(FileDialogSearch, ADoubleClickOnAnEntryChoosesIt) {
    fdt::TempDir t;
    searchFixture(t);
    struct Case { int row; std::string name; uint16_t result; };
    // A double click on a file ends the dialog with cmOK, not with the cmFileOpen that Enter
    // gives. On a directory the dialog stays open, so the run ends without a command and the
    // result is 0xFFFF.
    for (const Case& c : {Case{1, "beta.alg", cmOK}, Case{5, "", 0xFFFF}}) {
        et::Editor e;
        // The list's first row is row 6 of a dialog whose top is on screen row 3, so beta.alg is
        // at y = 10. x falls on the second character of the name.
        int x = 15 + 3 + 2, y = 3 + 6 + c.row;
        mouseClick(e, x, y);
        mouseClick(e, x, y);
        std::string pane;
        // The check runs after both steps and keeps the last pane, when the queued clicks have
        // been handled.
        auto run = fdt::runOpen(e, {"", ""}, [&](size_t) { pane = t.masked(dialogRow(e, 16, 1, 26)); });
        EXPECT_EQ(run.result, c.result) << c.row;
        if (c.result == cmOK) EXPECT_EQ(run.name, t.dir() + c.name);
        else EXPECT_EQ(pane, " /tmp/fdXXXXXX/sub/*.Alg  ");   // a directory is entered
    }
}

TEST(FileDialogNames, Utf8NamesShowInCodePage437AndOpenTheirFile) {
    fdt::TempDir t;
    t.file("\xC3\xA9l\xC3\xA8ve.alg");   // élève.alg
    t.file("\xE6\x97\xA5\xE6\x9C\xAC.alg");   // two characters code page 437 lacks
    t.file("caf\xE9.alg");               // not UTF-8
    struct Case { std::string keys, shown, name; };   // shown: code page 437
    const Case cases[] = {
        {"<Tab>", "??.alg", "\xE6\x97\xA5\xE6\x9C\xAC.alg"},
        {"<Tab><Down>", "caf\xE9.alg", "caf\xE9.alg"},
        {"<Tab><Down><Down>", "élève.alg"_cp, "\xC3\xA9l\xC3\xA8ve.alg"},
        {"<Tab>é", "élève.alg"_cp, "\xC3\xA9l\xC3\xA8ve.alg"},
    };
    for (const Case& c : cases) {
        et::Editor e;
        std::string input;
        auto run = fdt::runOpen(e, {c.keys, "<Enter>"}, [&](size_t i) { if (i == 0) input = inputText(e); });
        // inputText returns UTF-8, so it is turned back into code page 437, in which the expected
        // texts are written.
        EXPECT_EQ(cp437::fromUtf8(input), c.shown) << c.keys;
        EXPECT_EQ(run.result, cmFileOpen) << c.keys;
        EXPECT_EQ(run.name, t.dir() + c.name) << c.keys;
    }
    // Typed in code page 437, a name finds the file that it spells.
    et::Editor e;
    // The typed characters come back as UTF-8, and the missing extension is filled in from the
    // wildcard as .Alg.
    auto run = fdt::runOpen(e, {"élève<Enter>"});
    EXPECT_EQ(run.name, t.dir() + "\xC3\xA9l\xC3\xA8ve.Alg");
}

TEST(FileDialogApp, F3OpensTheChosenFileInAWindow) {
    fdt::TempDir t;
    t.file("tri.alg", "DEBUT\r\nFIN\r\n");
    et::Editor e(true);
    std::string title;
    e.steps({"<F3>", "tri<Enter>"}, [&](size_t i) {
        if (i == 0) {
            EXPECT_NE(e.row(3).find("Ouvrir un fichier"), std::string::npos);
        } else {
            title = e.row(1);
        }
    });
    // The title has the typed name with the wildcard's extension, tri.Alg, and not the spelling of
    // the file on disk.
    EXPECT_NE(title.find(t.path() + "/tri.Alg"), std::string::npos) << title;
}

}  // namespace
