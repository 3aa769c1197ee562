// Window text buffers: loads, line cleaning and the five refills.
#include <cstring>
#include <random>

#include "system/files.h"
#include "tests/support/shell_fixture.h"
#include "windows/line_count.h"
#include "windows/windows.h"

using namespace shelltest;
using shell::g;

// The numbered files make each line's text tell its place in the file, so a test can check which
// part of the file the buffer holds by looking at its first and last lines.
class Buffer : public ShellTest {
protected:
    // Loads `count` numbered lines into window 1 as file `name`.
    shell::ShellWindow& load(int count, const std::string& name = "f.txt") {
        // Overwrites any earlier file of that name. The result refers to window 1 of the global
        // state, not to a copy, so later refills show through it.
        writeFile(name, numberedLines(count));
        shell::LoadWindow(1, name, "Titre", true);
        return g.win(1);
    }
    // The file lines held, as "first..last".
    static std::string stretch(const shell::ShellWindow& w) {
        // Lines are numbered from 1, so an empty buffer has no first line to read.
        if (w.lineCount == 0) return "empty";
        return w.line(1) + ".." + w.line(w.lineCount);
    }
};

// The boundary is between 100 and 101 lines: a file of exactly 100 is held whole and already at
// its end, while one more line leaves the count at 100 and atEnd false.
TEST_F(Buffer, LoadKeepsTheFirstHundredLines) {
    struct Case {
        int lines;
        int32_t lineCount;
        bool atEnd;
        const char* stretch;
    } cases[] = {
        {0, 0, true, "empty"},
        {1, 1, true, "ligne 1..ligne 1"},
        {100, 100, true, "ligne 1..ligne 100"},
        {101, 100, false, "ligne 1..ligne 100"},
        {5000, 100, false, "ligne 1..ligne 100"},
    };
    for (const Case& c : cases) {
        auto& w = load(c.lines);
        EXPECT_EQ(w.lineCount, c.lineCount) << c.lines;
        EXPECT_EQ(w.linesRead, c.lineCount) << c.lines;
        EXPECT_EQ(w.atEnd, c.atEnd) << c.lines;
        EXPECT_EQ(stretch(w), c.stretch) << c.lines;
        EXPECT_EQ(w.topLine, 1);
        EXPECT_EQ(w.altX2, 79);
    }
}

TEST_F(Buffer, LinesAreCleaned) {
    // One text covers each rule: a tab becomes one space, two tabs two spaces, 130 characters are
    // cut to 120, and LF, lone CR and CR LF each end a line. The last line counts without an end.
    writeFile("t.txt", "a\tb\t\tc\r\n" + std::string(130, 'x') + "\nlf\rcr\r\n\r\nfin");
    shell::LoadWindow(1, "t.txt", "T", true);
    auto& w = g.win(1);
    ASSERT_EQ(w.lineCount, 6);
    EXPECT_EQ(w.line(1), "a b  c");
    EXPECT_EQ(w.line(2), std::string(120, 'x'));
    EXPECT_EQ(w.line(3), "lf");
    EXPECT_EQ(w.line(4), "cr");
    EXPECT_EQ(w.line(5), "");
    EXPECT_EQ(w.line(6), "fin");
}

TEST_F(Buffer, SimulationFileLosesItsStepPrefix) {
    // The first three characters go, whatever they are: "0045" leaves "5", and a line of three or
    // fewer leaves an empty one.
    writeFile("Simulation.Vlm", "001i <- 3\r\n02\r\n123\r\n0045\r\n");
    shell::LoadWindow(4, "Simulation.Vlm", "Simulation", true);
    auto& w = g.win(4);
    EXPECT_EQ(w.line(1), "i <- 3");
    EXPECT_EQ(w.line(2), "");
    EXPECT_EQ(w.line(3), "");
    EXPECT_EQ(w.line(4), "5");
    // The same file under another letter case keeps its prefix.
    shell::LoadWindow(4, "SIMULATION.VLM", "Simulation", false);
    // The file is still found, as names are looked up ignoring case; only the test for the prefix
    // is exact.
    EXPECT_EQ(w.line(1), "001i <- 3");
}

TEST_F(Buffer, ReloadAroundALine) {
    struct Case {
        int32_t line, skip;
        const char* stretch;
    } cases[] = {
        {120, 50, "ligne 51..ligne 150"},
        {100, 0, "ligne 1..ligne 100"},
        {150, 50, "ligne 51..ligne 150"},
        {151, 100, "ligne 101..ligne 200"},
        {1, 0, "ligne 1..ligne 100"},
        {330, 250, "ligne 251..ligne 300"},
    };
    for (const Case& c : cases) {
        auto& w = load(300);
        EXPECT_EQ(shell::ReloadTextAround(1, c.line), c.skip) << c.line;
        EXPECT_EQ(stretch(w), c.stretch) << c.line;
        EXPECT_EQ(w.linesRead, c.skip + w.lineCount) << c.line;
    }
    auto& w = load(300);
    shell::ReloadTextAround(1, 120);
    EXPECT_EQ(w.line(70), "ligne 120");
}

// The start follows the same blocks of 50, so the buffer is not always full: 1001 lines skip 950
// and leave 51, while 150 lines skip 50 and leave 100.
TEST_F(Buffer, ReloadAtTheEnd) {
    struct Case {
        int lines;
        const char* stretch;
    } cases[] = {
        {130, "ligne 51..ligne 130"}, {150, "ligne 51..ligne 150"}, {40, "ligne 1..ligne 40"},
        {100, "ligne 1..ligne 100"},  {0, "empty"},                 {1001, "ligne 951..ligne 1001"},
    };
    for (const Case& c : cases) {
        auto& w = load(c.lines);
        shell::ReloadTextAtEnd(1);
        EXPECT_EQ(stretch(w), c.stretch) << c.lines;
        EXPECT_EQ(w.linesRead, c.lines);
        // Reaching the end also makes the file's total known, even when the buffer holds only its
        // last part.
        EXPECT_EQ(w.lineNumber, c.lines);
        EXPECT_TRUE(w.atEnd);
    }
}

TEST_F(Buffer, ShiftsSlideByFiftyLines) {
    auto& w = load(230);
    w.topLine = 60;
    shell::ShiftTextForward(1);
    EXPECT_EQ(stretch(w), "ligne 51..ligne 150");
    EXPECT_EQ(w.topLine, 10);
    EXPECT_FALSE(w.atEnd);
    shell::ShiftTextForward(1);
    shell::ShiftTextForward(1);
    // The third slide finds only 80 lines from 151 on, which sets atEnd.
    EXPECT_EQ(stretch(w), "ligne 151..ligne 230");
    EXPECT_TRUE(w.atEnd);
    EXPECT_EQ(w.linesRead, 230);
    shell::ShiftTextBack(1);
    EXPECT_EQ(stretch(w), "ligne 101..ligne 200");
    EXPECT_EQ(w.lineCount, 100);
    EXPECT_EQ(w.linesRead, 200);
    EXPECT_FALSE(w.atEnd);
}

TEST_F(Buffer, AChangedFileIsReadAfreshAtTheNextRefill) {
    auto& w = load(400);
    shell::ReloadTextAround(1, 350);
    EXPECT_EQ(w.line(1), "ligne 251");
    // "autre " is as long as "ligne ", so the file's size does not give the change away.
    writeFile("f.txt", numberedLines(400, "autre "));
    shell::ReloadTextAround(1, 350);
    EXPECT_EQ(w.line(1), "autre 251");
}

TEST_F(Buffer, MissingFilesAreRunTimeErrors) {
    EXPECT_THROW(shell::LoadWindow(1, "absent.txt", "T", true), shell::RunTimeError);
    auto& w = load(300);
    (void)w;
    fs::remove(dir_ / "f.txt");
    try {
        // Must throw; the next line fails the test if it returns.
        shell::ShiftTextForward(1);
        FAIL();
    } catch (const shell::RunTimeError& e) {
        EXPECT_EQ(e.number, 2);
        EXPECT_EQ(e.file, "f.txt");
        EXPECT_EQ(e.message(), "velmorant: erreur d'exécution 2 (f.txt) : fichier ou répertoire introuvable");
    }
}

TEST_F(Buffer, NamesAreMatchedIgnoringCase) {
    writeFile("Donnees.Vlm", "x\r\n");
    shell::LoadWindow(2, "DONNEES.VLM", "T", true);
    EXPECT_EQ(g.win(2).line(1), "x");
}

// The one-pass line count against a line-by-line reading: the total and every block start, for
// each kind of line end, a CR or a CR LF across the 1 MiB chunk boundary, and no final line end.
TEST(LineCount, AgreesWithReadingLineByLine) {
    namespace fs = std::filesystem;
    // The process number keeps test programs running at the same time from sharing the file.
    const std::string path = (fs::temp_directory_path() / ("line_count_" + std::to_string(::getpid()))).string();
    // The slow but simple count to compare with: start[0] is 0 and start[k] is the offset after 50
    // * k lines. A total that is a multiple of 50 therefore ends with a start at the end of the
    // file.
    auto reference = [&](shell::BlockIndex& b) {
        sys::LineReader r;
        ASSERT_TRUE(r.open(path));
        b.clear();
        b.start.push_back(0);
        int32_t line = 0;
        while (r.skipLine()) {
            ++line;
            if (line % 50 == 0) b.start.push_back(r.offset());
        }
        b.totalLines = line;
        b.complete = true;
    };
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Lines of 0 to 69 characters until size is reached or just passed. W stands for CR LF, R for
    // CR and N for LF. In a mix, a CR followed by an empty line ending in LF reads as one CR LF,
    // so the expected total comes from the reader, not from this loop.
    auto text = [&](size_t size, const char* ends) {
        std::string s;
        while (s.size() < size) {
            s.append(random() % 70, 'x');
            s += ends[random() % std::strlen(ends)] == 'W' ? "\r\n" : std::string(1, ends[random() % std::strlen(ends)] == 'R' ? '\r' : '\n');
        }
        return s;
    };
    // With mib - 1 letters in front, the CR is the last byte of the first chunk. A following LF
    // must not count as a second line, and a following "b" must start a new one.
    const size_t mib = size_t{1} << 20;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"one line without an end", "abc"},
        {"LF", text(300'000, "N")},
        {"CR LF", text(300'000, "W")},
        {"CR", text(300'000, "R")},
        {"mixed", text(3 * mib, "NWR")},
        {"CR LF across the chunk boundary", std::string(mib - 1, 'a') + "\r\n" + text(10'000, "W") + "tail"},
        {"CR alone at the chunk's end", std::string(mib - 1, 'a') + "\rb\r"},
        {"empty lines", std::string(1000, '\n') + std::string(1000, '\r') + "\r\n\r\n"},
    };
    // The switch is global: its value is kept here and put back after the loop. Each text is then
    // counted with that value and with false.
    const bool wide = shell::lineCountWide;
    for (bool useWide : {wide, false})
    for (const Case& c : cases) {
        shell::lineCountWide = useWide;
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        shell::BlockIndex expected, got;
        reference(expected);
        // The count goes on from the last start in the index, so a fresh index needs offset 0
        // first.
        got.start.push_back(0);
        ASSERT_TRUE(shell::CountRemainingLines(path, got)) << c.what;
        EXPECT_EQ(got.totalLines, expected.totalLines) << c.what;
        EXPECT_EQ(got.start, expected.start) << c.what;
        // From a block start already known, halfway.
        if (expected.start.size() > 4) {
            shell::BlockIndex half;
            half.start.assign(expected.start.begin(), expected.start.begin() + 3);
            ASSERT_TRUE(shell::CountRemainingLines(path, half));
            EXPECT_EQ(half.totalLines, expected.totalLines) << c.what;
            EXPECT_EQ(half.start, expected.start) << c.what;
        }
    }
    shell::lineCountWide = wide;
    fs::remove(path);
}
