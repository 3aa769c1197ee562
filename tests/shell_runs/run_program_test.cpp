// Finding and starting the outside programs: lookup, argument vectors, start failures.
#include <sys/stat.h>

#include "tools/run_program.h"
#include "tests/shell_runs/runs_fixture.h"
#include "ui/ui.h"

using namespace shelltest;

namespace {
// Mode 0755 lets the file be started; 0644 leaves it readable but without any execute bit, which
// is what the lookup and start-failure tests rely on.
void makeExecutable(const fs::path& p, bool on = true) { ::chmod(p.c_str(), on ? 0755 : 0644); }
}  // namespace

class RunProgramTest : public RunsTest {
protected:
    // A program file in a directory of the test, with the given text.
    fs::path program(const std::string& rel, const std::string& text, bool executable = true) {
        writeFile(rel, text);
        // The mode is set on every call, so writing the same name again with false takes away the
        // execute bit an earlier call gave.
        makeExecutable(dir_ / rel, executable);
        return dir_ / rel;
    }
};

TEST_F(RunProgramTest, ProgramsAreFoundIgnoringCaseWithOrWithoutExe) {
    program("bin/alignor", "#!/bin/sh\n");
    program("bin/SCRIVEL.EXE", "#!/bin/sh\n");
    usePath({(dir_ / "bin").string(), STANDINS_DIR});
    struct Case {
        const char* program;
        std::string expected;
    } cases[] = {
        {"Calvex.Exe", std::string(STANDINS_DIR) + "/Calvex.Exe"},
        {"Alignor.Exe", (dir_ / "bin/alignor").string()},
        {"Scrivel.Exe", (dir_ / "bin/SCRIVEL.EXE").string()},
    };
    for (const Case& c : cases) {
        auto found = shell::FindProgram(c.program);
        // An empty result must end the test here, before it is dereferenced below.
        ASSERT_TRUE(found) << c.program;
        EXPECT_EQ(fs::path(*found), fs::path(c.expected)) << c.program;
    }
    EXPECT_FALSE(shell::FindProgram("Absent.Exe"));
}

TEST_F(RunProgramTest, CurrentDirectoryComesBeforePathAndExecutablesBeforeOthers) {
    program("calvex.exe", "#!/bin/sh\n");
    // A hit in the current directory comes back with "./" in front and in the file's own spelling,
    // not the requested one.
    EXPECT_EQ(shell::FindProgram("Calvex.Exe"), "./calvex.exe");
    // A match that cannot be run gives way to one along PATH, and is used only when alone.
    program("calvex.exe", "#!/bin/sh\n", false);
    EXPECT_EQ(shell::FindProgram("Calvex.Exe"), std::string(STANDINS_DIR) + "/Calvex.Exe");
    // PATH keeps only the system directories, so the file without its execute bit has no rival
    // left.
    usePath({});
    EXPECT_EQ(shell::FindProgram("Calvex.Exe"), "./calvex.exe");
}

TEST_F(RunProgramTest, ArgumentStringIsCutTo126AndSplitAtBlanks) {
    using V = std::vector<std::string>;
    EXPECT_EQ(shell::SplitArguments("PROG.ALG S OUI 3"), (V{"PROG.ALG", "S", "OUI", "3"}));
    EXPECT_EQ(shell::SplitArguments("  a   b "), (V{"a", "b"}));
    EXPECT_EQ(shell::SplitArguments(""), V{});
    std::string longName(124, 'x');
    // The name's 124 characters, a blank and "S" make exactly 126, so " OUI 3" is dropped.
    EXPECT_EQ(shell::SplitArguments(longName + " S OUI 3"), (V{longName, "S"}));
    EXPECT_EQ(shell::SplitArguments(longName + " ;rm -rf x"), (V{longName, ";"}));
}

TEST_F(RunProgramTest, ChildGetsItsArgumentsAndTheTerminal) {
    EXPECT_EQ(shell::StartAndWait("Calvex.Exe", "prog.ALG S OUI 3"), 0);
    // No shell interprets the string: variables, patterns and backquotes arrive as typed. The last
    // argument is ";|&" as a whole; its bar merely looks like the log's separator.
    EXPECT_EQ(shell::StartAndWait("Alignor.Exe", "$HOME *.alg `id` ;|&"), 0);
    EXPECT_EQ(shell::StartAndWait("Scrivel.Exe", ""), 0);
    EXPECT_EQ(runs(), (std::vector<std::string>{"Calvex.Exe|prog.ALG|S|OUI|3", "Alignor.Exe|$HOME|*.alg|`id`|;|&",
                                                "Scrivel.Exe"}));
    EXPECT_EQ(dev.suspends(), 3);
    EXPECT_EQ(dev.resumes(), 3);
}

TEST_F(RunProgramTest, StartFailuresGiveTheShellsErrorNumbers) {
    program("bin/Calvex.Exe", "#!/bin/sh\n", false);
    program("fmt/Calvex.Exe", "no interpreter line\n");
    program("interp/Calvex.Exe", "#!/nonexistent/sh\n");
    // /etc/passwd is a file, so using it as a directory in the interpreter's path gives "not a
    // directory", unlike the plain missing interpreter above.
    program("notdir/Calvex.Exe", "#!/etc/passwd/sh\n");
    struct Case {
        const char* dir;
        int number;
    } cases[] = {{"none", 2}, {"bin", 5}, {"fmt", 11}, {"interp", 2}, {"notdir", 3}};
    for (const Case& c : cases) {
        // The programs lie in subdirectories because the current directory is searched first; one
        // placed there would hide the case being tried.
        usePath({(dir_ / c.dir).string()});
        EXPECT_EQ(shell::StartAndWait("Calvex.Exe", "x"), c.number) << c.dir;
    }
    // Five cases but four suspends: "none" fails in the lookup, while the others fail only once
    // the start is attempted.
    EXPECT_EQ(dev.suspends(), 4) << "a program that is not found is not started";
    EXPECT_EQ(dev.resumes(), 4);
    EXPECT_EQ(shell::StartErrorNumber(ENOMEM), 8);
    EXPECT_EQ(shell::ErrorText(shell::StartErrorNumber(EIO)), "Erreur d'exécution"_cp);
}

TEST_F(RunProgramTest, FailuresAreShownOnTheErrorLine) {
    program("fmt/Calvex.Exe", "no interpreter line\n");
    struct Case {
        std::string dir;
        const char* text;
    } cases[] = {{"none", " Erreur : Fichier non trouvé"}, {"fmt", " Erreur : Erreur d'exécution"}};
    for (const Case& c : cases) {
        usePath({(dir_ / c.dir).string()});
        // The keys are queued first because RunProgram waits for input. The "x" must not end that
        // wait, or the Enter would be left over.
        dev.type("x<Enter>");
        EXPECT_FALSE(shell::RunProgram("Calvex.Exe", "prog.ALG"));
        // The width is counted in code page 437 bytes, one per cell: "Fichier non trouvé" with its
        // prefix is 28 cells but 29 UTF-8 bytes.
        EXPECT_EQ(at(1, 25, static_cast<int>(cp437::fromUtf8(c.text).size())), c.text) << c.dir;
        EXPECT_TRUE(dev.inputEmpty()) << "the error line waits for Enter";
    }
}

TEST_F(RunProgramTest, FileNamesAreLookedUpHereThenAlongPath) {
    writeFile("here.alg", "");
    writeFile("lib/there.alg", "");
    usePath({(dir_ / "lib").string()});
    EXPECT_TRUE(shell::FindFileName("HERE.ALG"));
    EXPECT_EQ(shell::FindFileName("there.ALG"), (dir_ / "lib/there.alg").string());
    EXPECT_EQ(shell::FindFileName("HERE.ALG"), "here.alg");
    EXPECT_TRUE(shell::FindFileName((dir_ / "here.alg").string()));
    EXPECT_FALSE(shell::FindFileName("nowhere.ALG"));
    // A name with a directory part is not tried along PATH, although lib holds a there.alg.
    EXPECT_FALSE(shell::FindFileName("/there.alg"));
    EXPECT_FALSE(shell::FindFileName(""));
}
