// The mask prompt and Alt+M: the list of window 5, listDir, currentFile and error 9.
#include <algorithm>

#include "system/files.h"
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

// Checks how a mask typed at the Alt+M prompt becomes the file list of window 5. The fixture
// builds a small tree and enters top/work before the shell starts, because the start-up list and
// relative masks are taken from the working directory. The tests then type keys and compare window
// 5, Fichiers.Vlm and the state in g. A match replaces the list, moves listDir and clears
// currentFile, while a failed or cancelled mask sets maskFailed and leaves listDir alone.
class Mask : public Views {
protected:
    // The tree: top/ holds a.alg; top/work/ (the working directory) its own files and sub/.
    void SetUp() override {
        Views::SetUp();
        writeFile("top/a.alg", "");
        writeFile("top/work/b.alg", "");
        writeFile("top/work/A.alg", "");
        writeFile("top/work/_x.alg", "");
        writeFile("top/work/1.alg", "");
        writeFile("top/work/notes.txt", "");
        // Matches *.alg by its ending, yet no expected list holds it, not even that of *.*: names
        // with a leading dot are left out.
        writeFile("top/work/.cache.alg", "");
        writeFile("top/work/sub/z.alg", "");
        writeFile("top/work/sub/Y.ALG", "");
        writeFile("top/work/sub/w.txt", "");
        // A directory whose name fits the mask; the lists must hold files only.
        fs::create_directories(dir_ / "top/work/dir.alg");
        fs::current_path(dir_ / "top/work");
        // Read back from the system instead of built from dir_, so that it has the same absolute
        // form as listDir even if the temporary directory is reached through a link.
        work_ = fs::current_path().string() + "/";
    }

    // The names held by window 5.
    static std::vector<std::string> list() {
        std::vector<std::string> names;
        // Lines count from 1 to lineCount, which covers only the loaded stretch: a longer list
        // shows just its first 100 names here.
        for (int32_t k = 1; k <= g.win(5).lineCount; ++k) names.push_back(g.win(5).line(k));
        return names;
    }

    std::string work_;
};

TEST_F(Mask, StartUpListsTheAlgorithmsInByteOrder) {
    start();
    // Byte order puts digits, capitals, the underscore and small letters in that sequence: 0x31,
    // 0x41, 0x5F, 0x62. A sort that ignores case would put b.alg right after A.alg.
    EXPECT_EQ(list(), (std::vector<std::string>{"1.alg", "A.alg", "_x.alg", "b.alg"}));
    EXPECT_EQ(g.listDir, work_);
    EXPECT_EQ(cells(62, 3, 6), "1.alg ");
}

TEST_F(Mask, MasksListTheirDirectory) {
    // SetUp writes none of the five .Vlm names; they are in the working directory by the time the
    // mask is applied, so *.* lists them too, even the list file Fichiers.Vlm itself.
    std::vector<std::string> everything = {"1.alg", "A.alg", "Algorithme.Vlm", "Donnees.Vlm", "Fichiers.Vlm",
                                           "Resultats.Vlm", "Simulation.Vlm", "_x.alg", "b.alg", "notes.txt"};
    struct Case {
        const char* typed;
        std::vector<std::string> names;
        std::string dir;   // "" the working directory, "sub/" or "../"
    } cases[] = {
        {"sub", {"Y.ALG", "z.alg"}, "sub/"},
        {"sub\\", {"Y.ALG", "z.alg"}, "sub/"},            // a final "\" as typed
        {"sub\\*.TXT", {"w.txt"}, "sub/"},                 // masks ignore case
        {"..", {"a.alg"}, "../"},
        {"*.*", everything, ""},
        {"*.ALG", {"1.alg", "A.alg", "_x.alg", "b.alg"}, ""},
        {"_*.alg", {"_x.alg"}, ""},
    };
    for (const Case& c : cases) {
        reset();
        start();
        // Set to a name beforehand, so that the check for an empty currentFile proves that a
        // successful mask clears it.
        g.currentFile = "b.alg";
        keys(std::string("<Alt+M>") + c.typed + "<Enter>");
        auto names = list();
        EXPECT_EQ(names, c.names) << c.typed;
        std::string top = work_.substr(0, work_.size() - 5);   // without "work/"
        // For ".." listDir must be the resolved parent, ending in "top/", and not work_ with "../"
        // added.
        EXPECT_EQ(g.listDir, c.dir == "../" ? top : work_ + c.dir) << c.typed;
        EXPECT_TRUE(g.currentFile.empty()) << c.typed;
        EXPECT_FALSE(g.maskFailed) << c.typed;
        EXPECT_EQ(g.win(5).title, "Fichiers");
        EXPECT_EQ(statusLine().substr(0, 7), "F1:Aide");
    }
}

TEST_F(Mask, EmptyMaskListsTheRoot) {
    start();
    keys("<Alt+M><Enter>", [&] {
        // What the root holds depends on the machine, so the error line is expected only when no
        // algorithm is found there.
        if (sys::listFiles("/", "*.alg").empty()) {
            EXPECT_TRUE(statusStartsWith(" Erreur : Aucun fichier ( revoir votre masque)"));
        }
    }, "<Enter>");
    auto root = sys::listFiles("/", "*.alg");
    if (root.empty()) {
        EXPECT_TRUE(g.maskFailed);
        EXPECT_EQ(g.listDir, work_);
    } else {
        // Sorted here because window 5 shows byte order, whatever order listFiles returns.
        std::sort(root.begin(), root.end());
        EXPECT_EQ(list(), root);
        EXPECT_EQ(g.listDir, "/");
    }
}

TEST_F(Mask, NoMatchKeepsWindowFiveAndListDir) {
    // Three ways to find nothing: a pattern without a match, a name that is no directory, and a
    // pattern inside a missing directory.
    for (const char* typed : {"*.xyz", "nowhere", "nowhere\\*.alg"}) {
        reset();
        start();
        g.currentFile = "b.alg";
        keys(std::string("<Alt+M>") + typed + "<Enter>",
             [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Aucun fichier ( revoir votre masque)")) << typed; },
             "xy<Esc>",   // the error line waits for Enter
             [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Aucun fichier")) << typed; },
             "<Enter>");
        EXPECT_EQ(statusLine().substr(0, 7), "F1:Aide") << typed;
        EXPECT_EQ(list(), (std::vector<std::string>{"1.alg", "A.alg", "_x.alg", "b.alg"})) << typed;
        EXPECT_EQ(g.listDir, work_) << typed;
        EXPECT_EQ(g.currentFile, "b.alg") << typed;
        EXPECT_TRUE(g.maskFailed) << typed;
        // The list stays in the file too, so that refills and F3 still offer it.
        EXPECT_EQ(readFile("top/work/Fichiers.Vlm"), "1.alg\r\nA.alg\r\n_x.alg\r\nb.alg\r\n") << typed;
        // One step back in the cycle goes from window 6 to window 5, and Home loads its lines
        // again, so a file overwritten by the failed mask would show up here.
        keys("<Shift+F6><Home>");   // window 5 refilled from its file
        EXPECT_EQ(list(), (std::vector<std::string>{"1.alg", "A.alg", "_x.alg", "b.alg"})) << typed;
    }
}

TEST_F(Mask, PromptAcceptsMaskCharactersAndEscCancels) {
    start();
    std::string before = workArea();
    keys("<Alt+M>",
         [&] {
             EXPECT_EQ(cells(20, 10, 46), "[           F  I  C  H  I  E  R  S           ]");
             EXPECT_EQ(cells(20, 12, 46), "║M a s q u e    : ?                          ║");
             EXPECT_EQ(attrAt(20, 12), 0x1F);
             EXPECT_EQ(attrAt(20, 10), 0x70);
             EXPECT_TRUE(statusStartsWith("Donner un masque ( Exemple '*.Alg' "));
             // The "?" of the box stands in column 38, so typing starts right after it.
             EXPECT_EQ(cursorX(), 39);
             EXPECT_EQ(cursorY(), 12);
         },
         "s?u/b! \\.*-:_9",
         [&] { EXPECT_EQ(cells(39, 12, 12), "su/b\\.*-:_9 "); },
         "<Esc>");
    // Of the typed text, "?", "!" and the space are dropped. Esc keeps the rest in maskText but
    // still counts as a failed mask.
    EXPECT_EQ(g.maskText, "su/b\\.*-:_9");
    EXPECT_TRUE(g.maskFailed);
    EXPECT_EQ(g.listDir, work_);
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
    EXPECT_EQ(workArea(), before);
}

TEST_F(Mask, EveryMatchIsListedInByteOrder) {
    // Written from 150 down to 1, so that creation order cannot pass for sorted order. Adding 1000
    // gives all the numbers four digits, which makes byte order equal to number order; otherwise
    // f10 would come before f2.
    for (int i = 150; i >= 1; --i) writeFile("top/work/many/f" + std::to_string(1000 + i) + ".alg", "");
    start();
    keys("<Alt+M>many<Enter>");
    std::vector<std::string> expected;
    for (int i = 1; i <= 150; ++i) expected.push_back("f" + std::to_string(1000 + i) + ".alg");
    // The window holds a stretch of 100 lines of the list; the file holds every name.
    EXPECT_EQ(list(), std::vector<std::string>(expected.begin(), expected.begin() + 100));
    std::string written;
    for (const std::string& name : expected) written += name + "\r\n";
    EXPECT_EQ(readFile("top/work/Fichiers.Vlm"), written);
    EXPECT_EQ(cells(62, 3, 9), "f1001.alg");
    keys("<F6><F6><F6><F6><F6><End>");
    EXPECT_EQ(g.win(5).lineNumber, 150);
    // lineNumber counts in the whole file, while topLine and barRow locate the bar's line inside
    // the loaded stretch, so both are needed to show that End reached the last name.
    EXPECT_EQ(g.win(5).line(g.win(5).topLine + g.win(5).barRow - 1), "f1150.alg");
}
