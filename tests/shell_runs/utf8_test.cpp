// Outside names and texts in UTF-8: shown through their code page 437 form in window 5, the
// prompt, the titles and the windows; typed in code page 437 letters they find the UTF-8 file,
// and the tools get its real name. Code page 437 texts show as they stand.
#include "core/text_forms.h"
#include "tests/shell_runs/runs_fixture.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

class Utf8 : public RunsTest {
protected:
    void SetUp() override {
        RunsTest::SetUp();
        writeFile("élève.alg", "ALGO élève\r\nDÉBUT\r\n  ÉCRIRE(\"déjà\")\r\nFIN\r\n");
        toolWrites(calvexFiles("001pas un\r\n003pas deux\r\n"));
    }
};

TEST_F(Utf8, ANameIsShownInTheListThePromptAndTheTitleAndTheToolGetsItsRealName) {
    EXPECT_FALSE(runShell(""));
    EXPECT_EQ(readFile("Fichiers.Vlm"), "\x82l\x8Ave.alg\r\n");
    EXPECT_EQ(at(62, 3, 10), "élève.alg ");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S><F3>"));
    EXPECT_EQ(at(39, 12, 10), "élève.alg ");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S><F3><Enter>"));
    EXPECT_EQ(runs(), std::vector<std::string>{"Calvex.Exe|élève.alg|S|OUI|3"});
    EXPECT_EQ(g.currentFile, "élève.alg"_cp);
    EXPECT_EQ(at(2, 2, 11), "1 élève.alg");
}

TEST_F(Utf8, AMaskInCodePage437LettersMatchesTheUtf8Names) {
    writeFile("autre.alg", "");
    EXPECT_FALSE(runShell("<Alt+M>é*.alg<Enter>"));
    EXPECT_EQ(readFile("Fichiers.Vlm"), "\x82l\x8Ave.alg\r\n");
    EXPECT_FALSE(g.maskFailed);
}

TEST_F(Utf8, TypingTheNameInCodePage437LettersRunsThatFile) {
    EXPECT_FALSE(runShell("<Alt+S>élève<Enter>"));
    EXPECT_EQ(runs(), std::vector<std::string>{"Calvex.Exe|élève.alg|S|OUI|3"});
    EXPECT_EQ(g.currentFile, "élève.ALG"_cp);
    EXPECT_FALSE(g.noFile);
    EXPECT_EQ(at(2, 2, 11), "1 élève.ALG");
    EXPECT_EQ(at(20, 12, 30), std::string(30, ' ')) << "no prompt left: the name was found";
}

TEST_F(Utf8, TheAlgorithmIsShownInCodePage437DuringTheReplay) {
    dev.whenSpent([] {   // while the replay waits for its next key
        EXPECT_EQ(g.win(1).line(1), "ALGO élève"_cp);
        EXPECT_EQ(g.win(1).line(3), "  ÉCRIRE(\"déjà\")"_cp);
    });
    EXPECT_FALSE(runShell("<Alt+S>élève<Enter><Alt+T>"));
    EXPECT_EQ(at(2, 3, 10), "ALGO élève");
    EXPECT_EQ(at(2, 5, 16), "  ÉCRIRE(\"déjà\")");
}

// The form of a text is decided by what its first fill reads: UTF-8 with multi-byte sequences is
// shown through code page 437, anything else as it stands.
TEST_F(Utf8, WindowTextsInEachForm) {
    const std::string longUtf8 = [] {
        std::string s;
        for (int i = 0; i < 130; ++i) s += "é";
        return s;
    }();
    struct Case {
        const char* what;
        std::string bytes;   // first line of the file
        std::string shown;   // code page 437 bytes of window line 1
    } cases[] = {
        {"UTF-8", "Données lues : élève", "Données lues : élève"_cp},
        {"code page 437", "Donn\x82" "es lues : \x82l\x8Ave", "Donn\x82" "es lues : \x82l\x8Ave"},
        {"Latin-1, not UTF-8", "caf\xE9 cr\xE8me", "caf\xE9 cr\xE8me"},
        {"ASCII", "plain text", "plain text"},
        {"a character code page 437 lacks", "prix : 5 €", "prix : 5 ?"},
        {"long UTF-8 line cut at 120 characters", longUtf8, std::string(120, '\x82')},
        {"box drawing and a tab", "┌─┐\tfin", "\xDA\xC4\xBF fin"},
    };
    EXPECT_FALSE(runShell(""));
    for (const Case& c : cases) {
        writeFile("texte.txt", c.bytes + "\r\nsuite\r\n");
        shell::LoadWindow(2, "texte.txt", "Texte", false);
        EXPECT_EQ(g.win(2).line(1), c.shown) << c.what;
        EXPECT_EQ(g.win(2).line(2), "suite") << c.what;
    }
    // The environment text in UTF-8 next to the shell.
    writeFile("EnvQ22.Txt", "Première ligne de l'environnement\r\n");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell(""));
    EXPECT_EQ(g.win(6).line(1), "Première ligne de l'environnement"_cp);
    EXPECT_EQ(at(19, 7, 33), "Première ligne de l'environnement");
    // The exchange files that tools write stay as they are, valid UTF-8 or not.
    writeFile("Donnees.Vlm", "déjà\r\n");
    shell::LoadWindow(2, "Donnees.Vlm", "Données", false);
    EXPECT_EQ(g.win(2).line(1), "déjà");
}

TEST_F(Utf8, AUtf8TextIsSearchedInTheFormItIsShown) {
    std::string s;
    for (int i = 1; i <= 30; ++i) s += "ligne " + std::to_string(i) + (i == 25 ? " élève" : "") + "\r\n";
    writeFile("texte.txt", s);
    EXPECT_FALSE(runShell(""));
    shell::LoadWindow(2, "texte.txt", "Texte", false);
    shell::ActivateWindow(2);
    EXPECT_FALSE(keys("<Alt+R>élève<Enter>"));
    EXPECT_EQ(g.win(2).lineNumber, 25);
}

TEST_F(Utf8, ANameHoldingALineEndIsOneEntryAndCanBePicked) {
    fs::remove(dir_ / "élève.alg");
    writeFile("a\nb.alg", "");
    EXPECT_FALSE(runShell(""));
    EXPECT_EQ(g.win(5).lineCount, 1);
    EXPECT_EQ(g.win(5).line(1), "a\nb.alg");
    EXPECT_EQ(at(62, 3, 8), "a◙b.alg ");
    shell::ResetShell(dev);
    EXPECT_FALSE(runShell("<Alt+S><F3><Enter>"));
    EXPECT_EQ(g.currentFile, "a\nb.alg");
    EXPECT_FALSE(g.noFile);
    ASSERT_FALSE(runs().empty());
    EXPECT_EQ(runs()[0], "Calvex.Exe|a") << "the name reached the tool whole, line end included";
    EXPECT_EQ(at(2, 2, 9), "1 a◙b.alg");
}

TEST(TextForms, WhatCountsAsUtf8AndTheListLines) {
    struct Case {
        const char* bytes;
        bool cutAtEnd;
        bool utf8;
    } cases[] = {
        {"élève", false, true},      {"ascii", false, false},        {"\x82l\x8Ave", false, false},
        {"\xC0\xA9", false, false},  // overlong
        {"\xED\xA0\x80", false, false},  // a surrogate
        {"\xF4\x90\x80\x80", false, false},  // past U+10FFFF
        {"é\xC3", false, false},     {"é\xC3", true, true},  // a sequence cut by the line's length
        {"é\xE2\x82", true, true},  {"a\xC3", true, false},  {"é\xC3\x41", true, false},
        {"\xE2\x82\xAC", false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::isMultibyteUtf8(c.bytes, c.cutAtEnd), c.utf8) << c.bytes;
    EXPECT_EQ(shell::Utf8ToShown("é\xC3"), "\x82");
    for (std::string name : {"a\nb", "c\rd", "e\x10" "f", "plain", "\x10\x10\n"}) {
        std::string line = shell::EscapeListLine(name);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(shell::UnescapeListLine(line), name);
    }
}
