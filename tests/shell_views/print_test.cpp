// Printing: the window-number prompt, the printer as a file, a device, a command, and not ready.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "system/printer.h"
#include "tools/print.h"
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

class Print : public Views {
protected:
    std::string out() { return (dir_ / "printer.out").string(); }
    void printToFile() { setenv("VELMORANT_PRINTER", out().c_str(), 1); }
    // An executable script of the working directory.
    std::string script(const std::string& name, const std::string& body) {
        writeFile(name, "#!/bin/sh\n" + body);
        std::string path = (dir_ / name).string();
        chmod(path.c_str(), 0755);
        return path;
    }
    // A file's lines ended by CR LF, as the printer receives them.
    static std::string asPrinted(const std::string& bytes) {
        std::string s, line;
        for (size_t i = 0; i < bytes.size(); ++i) {
            char c = bytes[i];
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
                s += line + "\r\n";
                line.clear();
            } else {
                line.push_back(c);
            }
        }
        if (!line.empty()) s += line + "\r\n";
        return s;
    }
};

TEST_F(Print, PrintsTheExactLinesAppendedToThePrinterFile) {
    printToFile();
    writeFile("printer.out", "avant\r\n");
    writeFile("prog.alg", "abc\r\n\tx  \nlf\rcr\r\n\r\n" + std::string(300, 'y') + "\r\nfin");
    start();
    g.currentFile = "prog.alg";
    g.noFile = false;
    keys("<Alt+I>");
    EXPECT_EQ(readFile("printer.out"), "avant\r\nabc\r\n\tx  \r\nlf\r\ncr\r\n\r\n" + std::string(255, 'y') + "\r\nfin\r\n");
    EXPECT_EQ(statusLine().substr(0, 7), "F1:Aide");
}

TEST_F(Print, WindowNumberPromptTakesTheLastDigit) {
    printToFile();
    start();
    g.currentFile.clear();
    keys("<Alt+I>",
         [&] {
             EXPECT_EQ(cells(20, 10, 46), "[        I  M  P  R  E  S  S  I  O  N        ]");
             EXPECT_EQ(cells(20, 12, 46), "║Numéro de la fenêtre : ?                    ║");
             EXPECT_TRUE(statusStartsWith("Donner un numéro de fenêtre entre 1 et 6  ou Esc pour annuler"));
             EXPECT_EQ(cursorX(), 45);
             EXPECT_EQ(cursorY(), 12);
         },
         "1",
         [&] {
             EXPECT_EQ(cells(45, 12, 1), "1");
             EXPECT_EQ(g.currentFile, "Algorithme.Vlm");
         },
         "2<Enter>");
    EXPECT_EQ(g.currentFile, "Donnees.Vlm");
    EXPECT_FALSE(g.noFile);
    EXPECT_FALSE(readFile("printer.out").empty());
    EXPECT_EQ(readFile("printer.out"), asPrinted(readFile("Donnees.Vlm")));
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
    // The window's file is now the current file: Alt+I prints it again without asking.
    keys("<Alt+I>");
    EXPECT_EQ(readFile("printer.out"), asPrinted(readFile("Donnees.Vlm")) + asPrinted(readFile("Donnees.Vlm")));
}

TEST_F(Print, PromptIgnoresOtherKeysAndEscCancels) {
    printToFile();
    start();
    g.currentFile.clear();
    keys("<Alt+I>079a<F1><Alt+M><Down><Enter>");   // Alt+M's scan code 50 is not a "2"
    EXPECT_TRUE(g.currentFile.empty());
    EXPECT_FALSE(g.noFile);
    EXPECT_FALSE(exists("printer.out"));
    keys("<Alt+I>3<Esc>");
    EXPECT_EQ(g.currentFile, "Resultats.Vlm");   // the digit's choice stays
    EXPECT_TRUE(g.noFile);
    EXPECT_FALSE(exists("printer.out"));
}

TEST_F(Print, MenuAlwaysAsksForTheWindow) {
    printToFile();
    writeFile("prog.alg", "un\r\n");
    start();
    g.currentFile = "prog.alg";
    g.noFile = false;
    run([] { shell::PrintCommand(true); }, "4<Enter>");
    EXPECT_EQ(g.currentFile, "Simulation.Vlm");
    EXPECT_EQ(readFile("printer.out"), asPrinted(readFile("Simulation.Vlm")));
}

TEST_F(Print, PrinterNotReadyIsErrorSeven) {
    writeFile("prog.alg", "un\r\ndeux\r\n");
    for (const char* printer : {"/nonexistent-dir/lpt1", "/dev/full", "|/nonexistent/lp", "|/bin/false", "|"}) {
        setenv("VELMORANT_PRINTER", printer, 1);
        reset();
        start();
        g.currentFile = "prog.alg";
        g.noFile = false;
        keys("<Alt+I>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Imprimante non prête")) << printer; },
             "<Enter>");
        EXPECT_TRUE(statusStartsWith("F1:Aide")) << printer;
    }
}

TEST_F(Print, LinesBeforeAFailureStayPrinted) {
    printToFile();
    writeFile("prog.alg", "un\r\ndeux\r\ntrois\r\nquatre\r\n");
    start();
    // The printer file may not grow past 10 bytes: the third line fails.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    bool errorShown = false;
    run(
        [&] {
            rlimit small = saved;
            small.rlim_cur = 10;
            setrlimit(RLIMIT_FSIZE, &small);
            shell::PrintFile("prog.alg");
        },
        [&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            errorShown = statusStartsWith(" Erreur : Imprimante non prête");
        },
        "<Enter>");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(readFile("printer.out"), "un\r\ndeux\r\n");
}

TEST_F(Print, CommandPrinterGetsTheBytesOnItsInput) {
    std::string copy = script("lpcopy", "cat > \"$1\"\necho printed\necho noise >&2\n");
    setenv("VELMORANT_PRINTER", ("|" + copy + " " + out()).c_str(), 1);
    writeFile("prog.alg", "un\r\ndeux\nfin");
    start();
    g.currentFile = "prog.alg";
    keys("<Alt+I>");
    EXPECT_EQ(readFile("printer.out"), "un\r\ndeux\r\nfin\r\n");
    EXPECT_EQ(statusLine().substr(0, 7), "F1:Aide");
    // The command's own output never reaches the screen.
    EXPECT_EQ(screen().find("printed"), std::string::npos);
}

TEST_F(Print, UnsetPrinterIsLpWhenOnPath) {
    unsetenv("VELMORANT_PRINTER");
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    setenv("PATH", dir_.c_str(), 1);
    EXPECT_EQ(sys::Printer::configured(), "");
    script("lp", "/bin/cat > " + out() + "\n");
    EXPECT_EQ(sys::Printer::configured(), "|lp");
    writeFile("prog.alg", "par lp\r\n");
    shell::PrintFile("prog.alg");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(readFile("printer.out"), "par lp\r\n");
}

TEST_F(Print, TheFileIsTakenWhereItsWindowFoundItAndAMissingOneStops) {
    printToFile();
    start();
    // Window 6's text is delivered with the system: printed from where the window read it.
    ASSERT_FALSE(exists("EnvQ22.Txt"));
    keys("<Alt+I>6<Enter>");
    ASSERT_FALSE(g.win(6).path.empty());
    EXPECT_EQ(readFile("printer.out"), asPrinted(readFile(g.win(6).path)));
    // A current file that is gone is a run-time error, wherever a file of that name may lie.
    fs::remove(out());
    g.currentFile = "absent.alg";
    g.noFile = false;
    try {
        keys("<Alt+I>");
        FAIL();
    } catch (const shell::RunTimeError& e) {
        EXPECT_EQ(e.number, 2);
        EXPECT_EQ(e.file, "absent.alg");
    }
    EXPECT_FALSE(exists("printer.out"));
}

// A name that the file-name prompt found nowhere stays in hand with noFile set; Enter in the
// window-number prompt without a digit must not print it (that ended the shell with run-time
// error 2): it is reported as the file-name prompt reports it, from the menu and from Alt+I.
TEST_F(Print, EnterWithoutADigitAfterARejectedNameReportsIt) {
    printToFile();
    for (const char* print : {"<F10>i", "<Alt+I>"}) {
        reset();
        start();
        keys("<F10>x<Enter><Enter>");   // an empty name: ".ALG", found nowhere
        ASSERT_TRUE(g.noFile);
        ASSERT_EQ(g.currentFile, ".ALG");
        keys(print, "<Enter>", [&] { EXPECT_TRUE(statusStartsWith(" Erreur : Fichier inexistant")) << print; },
             "<Enter>", [&] { EXPECT_TRUE(statusStartsWith("F1:Aide")) << print; });
        EXPECT_TRUE(g.noFile) << print;
        EXPECT_FALSE(exists("printer.out")) << print;
    }
}
