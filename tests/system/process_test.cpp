// Finding and starting programs: the lookup order and its name matching, argument vectors, the
// terminal hand-over around a child, start failures, piped children and the printer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "system/files.h"
#include "system/printer.h"
#include "system/process.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string, so a program that never ran shows up as a failed
// comparison.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets an environment variable for the life of the guard.
class EnvGuard {
public:
    // Only the pointer to the name is kept, so the name must outlive the guard. The old value is
    // copied, because changing the variable may invalidate what getenv returned. A null value
    // unsets the variable.
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvGuard() {
        // had_ tells a variable that was unset from one that was set to an empty string; each is
        // put back as it was.
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("process_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The working directory is changed because lookup starts there; TearDown leaves it before
        // removing it.
        saved_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(saved_);
        fs::remove_all(dir_);
    }
    // A stand-in program: a shell script that appends its arguments, one per line, to "runs".
    fs::path program(const fs::path& rel, bool executable = true, const std::string& text = "") {
        fs::create_directories((dir_ / rel).parent_path());
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before anything starts it. The default script appends to "runs", so several runs in
        // one test would add up.
        std::ofstream(dir_ / rel) << (text.empty() ? "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> " +
                                                         (dir_ / "runs").string() + "\n"
                                                   : text);
        ::chmod((dir_ / rel).c_str(), executable ? 0755 : 0644);
        return dir_ / rel;
    }
    fs::path dir_, saved_;
};

}  // namespace

// One row of the lookup table: where the stand-ins lie (relative to the test directory, whose
// subdirectories "own", "p1" and "p2" play the program's own directory and two PATH entries),
// the name asked for, and the file found.
struct LookupCase {
    const char* label;
    std::vector<std::string> files;       // files made executable
    std::vector<std::string> plainFiles;  // files without execute permission
    const char* asked;
    const char* found;                    // relative to the test directory; "" when nowhere
};

// GoogleTest calls this to show the parameter; without it a failure would print the raw bytes of
// the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }

class ProgramLookup : public ProcessTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ProgramLookup, FindsTheFileTheOrderGives) {
    const LookupCase& c = GetParam();
    for (const std::string& f : c.files) program(f);
    for (const std::string& f : c.plainFiles) program(f, false);
    // "." is the test directory itself, since SetUp made it current. The order of this list is the
    // order of the search.
    std::vector<std::string> dirs = {".", (dir_ / "own").string(), (dir_ / "p1").string(), (dir_ / "p2").string()};
    auto found = sys::findProgramIn(c.asked, dirs);
    if (*c.found == '\0') {
        // found is dereferenced only when the check fails, and then it holds a value.
        EXPECT_FALSE(found) << *found;
        return;
    }
    ASSERT_TRUE(found);
    // The result may be relative, through ".", or reach the temporary directory by a link, so both
    // sides are resolved before they are compared.
    EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(dir_ / c.found));
}

// The order of directories counts before the closeness of the name: "own/calvex" beats
// "p1/Calvex.Exe", and ".Exe" is preferred only within one directory. A file without execute
// permission is passed over when a later directory has an executable one, but is still returned
// when nothing else matches. A name with a directory in it is not searched for along the list,
// though its case is still ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramLookup,
    ::testing::Values(
        LookupCase{"current directory first", {"Calvex.Exe", "own/Calvex.Exe", "p1/Calvex.Exe"}, {}, "Calvex.Exe",
                   "Calvex.Exe"},
        LookupCase{"own directory before PATH", {"own/calvex", "p1/Calvex.Exe"}, {}, "Calvex.Exe", "own/calvex"},
        LookupCase{"PATH in order", {"p2/Calvex.Exe", "p1/CALVEX.EXE"}, {}, "Calvex.Exe", "p1/CALVEX.EXE"},
        LookupCase{"case ignored", {"own/cAlVeX.eXe"}, {}, "Calvex.Exe", "own/cAlVeX.eXe"},
        LookupCase{"without .Exe", {"p2/alignor"}, {}, "Alignor.Exe", "p2/alignor"},
        LookupCase{"with .Exe preferred", {"p1/scrivel", "p1/Scrivel.Exe"}, {}, "Scrivel.Exe", "p1/Scrivel.Exe"},
        LookupCase{"not executable gives way", {"p2/calvex"}, {"calvex.exe"}, "Calvex.Exe", "p2/calvex"},
        LookupCase{"not executable when alone", {}, {"own/Calvex.Exe"}, "Calvex.Exe", "own/Calvex.Exe"},
        LookupCase{"a directory is no program", {}, {}, "p1", ""},
        LookupCase{"nowhere", {"p1/other"}, {}, "Calvex.Exe", ""},
        LookupCase{"a path is taken as it is", {"own/tool", "tool"}, {}, "own/TOOL", "own/tool"}));

TEST_F(ProcessTest, ProgramsBesideTheRunningOneAreFound) {
    // The test program's own directory comes after the current one and before PATH.
    std::string name = "standin_" + std::to_string(::getpid()) + ".Exe";
    // The process id in the name keeps the copy from colliding with a real file or a parallel run
    // in the directory of the test program.
    fs::path own = fs::path(sys::programDirectory()) / name;
    // The same name stays in "p1", which becomes the whole PATH below, so finding the copy proves
    // the order and not just that it can be found. The copy keeps the execute permission.
    fs::copy_file(program("p1/" + name), own);
    EnvGuard path("PATH", (dir_ / "p1").c_str());
    auto found = sys::findProgram(name);
    fs::remove(own);
    ASSERT_TRUE(found);
    EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(own));
}

// The text is cut to max characters before it is split: "abc def" cut at 5 is "abc d", which gives
// "abc" and "d". Tabs separate words only when asked to. Variables, masks, backquotes and the like
// pass through as plain text, since no shell is involved.
TEST(Arguments, CutThenSplitAtBlanksWithNothingInterpreted) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        size_t max;
        bool tabs;
        V words;
    } cases[] = {
        {"PROG.ALG S OUI 3", 126, false, {"PROG.ALG", "S", "OUI", "3"}},
        {"  a   b ", 126, false, {"a", "b"}},
        {"", 126, false, {}},
        {"abc def", 5, false, {"abc", "d"}},
        {"a\tb c", 126, false, {"a\tb", "c"}},
        {"a\tb c", 126, true, {"a", "b", "c"}},
        {"$HOME *.alg `id` ;|&", 126, false, {"$HOME", "*.alg", "`id`", ";|&"}},
    };
    for (const Case& c : cases) EXPECT_EQ(sys::splitArguments(c.text, c.max, c.tabs), c.words) << c.text;
}

TEST_F(ProcessTest, ChildRunsWithItsArgumentsBetweenTheHandOverCalls) {
    fs::path tool = program("bin/tool");
    std::vector<std::string> calls;
    int pid = -1;
    sys::TerminalHandOver terminal{[&] { calls.push_back("release"); },
                                   [&](int p) {
                                       // The same callback reports both ends of the child's life:
                                       // a positive process id once it has started, and a value
                                       // that is not positive once it has ended.
                                       calls.push_back(p > 0 ? "started" : "ended");
                                       if (p > 0) pid = p;
                                   },
                                   [&] { calls.push_back("takeBack"); }};
    EXPECT_EQ(sys::runAndWait(tool.string(), {"prog.ALG", "S", "a b"}, terminal), 0);
    // The script writes one argument per line, so "a b" on a single line shows that it was passed
    // whole and not split again.
    EXPECT_EQ(slurp(dir_ / "runs"), "prog.ALG\nS\na b\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "started", "ended", "takeBack"}));
    EXPECT_GT(pid, 0);
    // The exit status is not looked at.
    EXPECT_EQ(sys::runAndWait(program("bin/fails", true, "#!/bin/sh\nexit 3\n").string(), {}), 0);
}

// runAndWait returns 0 for a child that ran and the errno of the failed start otherwise. A missing
// interpreter gives ENOENT although the script itself exists, and a file without an interpreter
// line is refused with ENOEXEC rather than handed to a shell.
TEST_F(ProcessTest, StartFailuresGiveTheErrno) {
    struct Case {
        const char* label;
        std::string text;
        bool executable;
        int err;
    } cases[] = {
        {"no execute permission", "#!/bin/sh\n", false, EACCES},
        {"no interpreter line", "plain text\n", true, ENOEXEC},
        {"interpreter missing", "#!/nonexistent/sh\n", true, ENOENT},
        {"interpreter below a file", "#!/etc/passwd/sh\n", true, ENOTDIR},
    };
    for (const Case& c : cases) {
        int takeBacks = 0;
        // The first two callbacks are left empty, so runAndWait has to manage without them.
        sys::TerminalHandOver terminal{nullptr, nullptr, [&] { ++takeBacks; }};
        fs::path tool = program(std::string("bad/") + c.label, c.executable, c.text);
        EXPECT_EQ(sys::runAndWait(tool.string(), {}, terminal), c.err) << c.label;
        EXPECT_EQ(takeBacks, 1) << c.label << ": the terminal comes back after a failed start too";
    }
    EXPECT_EQ(sys::runAndWait((dir_ / "absent").string(), {}), ENOENT);
}

TEST_F(ProcessTest, PipedChildGetsTheBytesAndReportsItsStatus) {
    fs::path out = dir_ / "printed";
    // The script stores its input, prints a line that must not end up in the stored bytes, and
    // exits with the status given as its first argument.
    fs::path tool = program("bin/print", true, "#!/bin/sh\ncat > " + out.string() + "\necho noise\nexit $1\n");
    sys::PipedChild ok;
    ASSERT_TRUE(ok.start(tool.string(), {"0"}));
    // The literal is split after \x1b because E is a hexadecimal digit and would be read as part
    // of the escape. The 10 bytes are form feed, escape, "E page" and CR LF.
    EXPECT_TRUE(ok.write(std::string("\x0c\x1b" "E page\r\n", 10)));
    // The stored file can be compared only after this, when the child has seen the end of its
    // input and exited.
    EXPECT_TRUE(ok.finish());
    EXPECT_EQ(slurp(out), std::string("\x0c\x1b" "E page\r\n", 10));
    sys::PipedChild failing;
    ASSERT_TRUE(failing.start(tool.string(), {"4"}));
    EXPECT_FALSE(failing.finish()) << "a non-zero status is a failed job";
    sys::PipedChild early;
    ASSERT_TRUE(early.start(program("bin/early", true, "#!/bin/sh\nexit 0\n").string(), {}));
    ::usleep(100'000);
    // 1 << 20 is 1048576 bytes, more than a pipe holds by default, so the write cannot succeed by
    // merely filling the pipe. Writing to a pipe without a reader also raises SIGPIPE, which by
    // default would end the test program.
    EXPECT_FALSE(early.write(std::string(1 << 20, 'x'))) << "a command that ended early refuses the bytes";
    early.finish();
    sys::PipedChild missing;
    EXPECT_FALSE(missing.start((dir_ / "absent").string(), {}));
    // Checked right after the failed start, before another call can change errno.
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(ProcessTest, PrinterIsAFileACommandOrNotReady) {
    fs::path file = dir_ / "lpt1";
    {
        EnvGuard printer("VELMORANT_PRINTER", file.c_str());
        // Each job opens a Printer of its own, so the second open must keep what the first one
        // wrote.
        for (const char* job : {"un\r\n", "deux\r\n"}) {
            sys::Printer p;
            ASSERT_TRUE(p.open());
            EXPECT_TRUE(p.write(job));
            EXPECT_TRUE(p.close());
        }
        EXPECT_EQ(slurp(file), "un\r\ndeux\r\n") << "each job is appended";
    }
    {
        fs::path tool = program("bin/spool", true, "#!/bin/sh\ncat > " + (dir_ / "spooled").string() + "\n");
        // A leading "|" makes the setting a command, and the words after the program are its
        // arguments, which this script ignores. The temporary string may go after this line,
        // because setenv copies the value.
        EnvGuard printer("VELMORANT_PRINTER", ("|" + tool.string() + " -d lpt1").c_str());
        sys::Printer p;
        ASSERT_TRUE(p.open());
        EXPECT_TRUE(p.write("page\r\n"));
        EXPECT_TRUE(p.close());
        EXPECT_EQ(slurp(dir_ / "spooled"), "page\r\n");
    }
    // A command that does not exist, a file in a missing directory and a "|" with no command all
    // fail at open, and a write after that is refused too.
    for (std::string setting : {"|" + (dir_ / "absent").string(), (dir_ / "no/such/dir/lpt1").string(), std::string("|")}) {
        EnvGuard printer("VELMORANT_PRINTER", setting.c_str());
        sys::Printer p;
        EXPECT_FALSE(p.open()) << setting;
        EXPECT_FALSE(p.write("x")) << setting;
    }
}
