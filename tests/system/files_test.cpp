/*
 * Checks name lookup that ignores case, line reading with seeks, path and mask helpers, and the
 * replacing of a file through a temporary one. The fixture gives a test a directory named by
 * process id and removes it with its contents afterwards, so several tests can use the name "t".
 * The files are mostly made with sys::writeFile and then given to the function under test, so a
 * broken writer fails these tests too. The last test changes limits of the whole process and has
 * to put them back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "system/files.h"
#include "system/replace.h"

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(FilesTest, NamesAreMatchedIgnoringCase) {
    ASSERT_TRUE(sys::writeFile(path("Donnees.Vlm"), "x"));
    EXPECT_EQ(sys::findExisting(path("DONNEES.VLM")), path("Donnees.Vlm"));
    // An existing file wins over the spelling asked for, so creating "donnees.vlm" reuses
    // "Donnees.Vlm" rather than leaving two files that differ only in case. A name with no match
    // keeps its own spelling.
    EXPECT_EQ(sys::pathForCreate(path("donnees.vlm")), path("Donnees.Vlm"));
    EXPECT_EQ(sys::pathForCreate(path("Neuf.Vlm")), path("Neuf.Vlm"));
    EXPECT_FALSE(sys::findExisting(path("absent")));
    fs::create_directories(dir_ / "Sous" / "Rep");
    ASSERT_TRUE(sys::writeFile(path("Sous/Rep/Deep.alg"), "x"));
    EXPECT_EQ(sys::findExisting(path("SOUS/rep/DEEP.ALG")), path("Sous/Rep/Deep.alg")) << "directories too";
    EXPECT_EQ(sys::pathForCreate(path("sous/REP/neuf.alg")), path("Sous/Rep/neuf.alg"));
    EXPECT_FALSE(sys::findExisting(path("SOUS/absent/DEEP.ALG")));
}

TEST_F(FilesTest, LinesEndAtCrLfLfOrCr) {
    ASSERT_TRUE(sys::writeFile(path("t"), "un\r\ndeux\ntrois\rquatre\r\n\r\ncinq"));
    sys::LineReader r;
    ASSERT_TRUE(r.open(path("t")));
    std::vector<std::string> lines;
    std::string line;
    while (r.readLine(line, 3)) lines.push_back(line);
    // The limit of 3 cuts a line and drops its rest: "deux" gives "deu" and the next read starts
    // at "trois". CR LF counts as one end, so only the doubled one gives an empty line, and "cinq"
    // is returned though no line end follows it.
    EXPECT_EQ(lines, (std::vector<std::string>{"un", "deu", "tro", "qua", "", "cin"}));
}

TEST_F(FilesTest, AtEndIsTrueAfterTheLastLineEnd) {
    ASSERT_TRUE(sys::writeFile(path("t"), "a\r\n"));
    sys::LineReader r;
    ASSERT_TRUE(r.open(path("t")));
    std::string line;
    EXPECT_FALSE(r.atEnd());
    EXPECT_TRUE(r.readLine(line));
    EXPECT_TRUE(r.atEnd());
}

TEST(Paths, ExpandAndSplit) {
    EXPECT_EQ(sys::expandPath("/a/b/../c/./d"), "/a/c/d");
    EXPECT_EQ(sys::expandPath("/a/b/.."), "/a/");
    EXPECT_EQ(sys::expandPath("\\a\\b\\"), "/a/b/");
    auto p = sys::splitPath("/x/y/PROG.ALG");
    EXPECT_EQ(p.dir, "/x/y/");
    EXPECT_EQ(p.name, "PROG");
    EXPECT_EQ(p.ext, ".ALG");
    EXPECT_TRUE(sys::matchMask("prog.ALG", "*.alg"));
    // "*.*" also takes a name without a dot, as DOS does.
    EXPECT_TRUE(sys::matchMask("a", "*.*"));
    EXPECT_FALSE(sys::matchMask("prog.alg.bak", "*.alg"));
}

// Seeking back to a line start read before, inside the buffered bytes or before them, and to the
// end; cutting a file back.
TEST_F(FilesTest, SeekBackToALineAndTruncate) {
    std::string text;
    // The lines come to 248890 bytes in all.
    for (int i = 0; i < 20000; ++i) text += "ligne " + std::to_string(i) + "\r\n";   // beyond one buffer
    ASSERT_TRUE(sys::writeFile(path("t"), text));
    sys::LineReader r;
    ASSERT_TRUE(r.open(path("t")));
    std::vector<uint64_t> starts;
    std::string line;
    for (int i = 0; i < 20000; ++i) {
        starts.push_back(r.offset());
        ASSERT_TRUE(r.readLine(line));
    }
    EXPECT_TRUE(r.atEnd());
    // Jumps go backwards, to the very start and forwards again; the second read below shows that
    // reading carries on from the new place.
    for (int i : {19999, 19990, 15000, 3, 0, 12345, 19999}) {
        ASSERT_TRUE(r.seek(starts[static_cast<size_t>(i)]));
        ASSERT_TRUE(r.readLine(line));
        EXPECT_EQ(line, "ligne " + std::to_string(i));
        if (i < 19999) {
            ASSERT_TRUE(r.readLine(line));
            EXPECT_EQ(line, "ligne " + std::to_string(i + 1));
        }
    }
    ASSERT_TRUE(r.seek(text.size()));
    EXPECT_TRUE(r.atEnd());
    r.close();
    ASSERT_TRUE(sys::truncateFile(path("t"), starts[2]));
    EXPECT_EQ(sys::readFile(path("t")), "ligne 0\r\nligne 1\r\n");
    EXPECT_FALSE(sys::truncateFile(path("absent"), 0));
}

// A write that failed some time before the commit (errno has changed since) is reported with its
// own reason, and the old file stays whole.
TEST_F(FilesTest, AReplacingFileSaysWhyAnEarlierWriteFailed) {
    ASSERT_TRUE(sys::writeFile(path("Simulation.Vlm"), "ancienne trace"));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process; once it is ignored, a write beyond the limit
    // fails with EFBIG instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    sys::ReplacingFile out(path("Simulation.Vlm"));
    FILE* f = out.open();
    int err = -1;
    if (f) {
        std::string line(100, 'x');
        // 100 times 100 bytes is 10000, well past the limit of 4096.
        for (int i = 0; i < 100; ++i) fwrite(line.data(), 1, line.size(), f);
        fflush(f);
        errno = ENOENT;   // what some later call left behind
        err = out.commit();
    }
    // Restored before the first ASSERT, which returns from the test when it fails and would leave
    // later tests under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(sys::readFile(path("Simulation.Vlm")), std::optional<std::string>("ancienne trace"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file is removed";
}
