// The file dialog's names: building a full name from typed text and the wildcard, the refused
// characters, the order of the list, the information pane's line, names in code page 437 and on
// disk, and what a directory listing holds.
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "console/cp437.h"
#include "dialogs/filedialognames.h"
#include "tests/editor_dialogs/support.h"

using namespace editor;

namespace {

// Every row goes through the same call: typed text, the base directory and a wildcard give one
// full path. Wildcard signs are dropped from the borrowed extension, so "TRI" with "*.A?g" becomes
// "TRI.Ag", while typed text that holds a wildcard itself, as "T*", gets ".Alg" added unchanged.
TEST(FileNameBuilding, CompletesFromTheWildcardUnlessADirectoryIsNamed) {
    fdt::TempDir t;
    // The directory has to exist on disk for the rows "sub" and "SUB": that is why they get no
    // extension, where "TRI" does. The lookup ignores letter case, yet the result keeps the case
    // as typed.
    t.subdir("sub");
    t.subdir("Mes documents");
    // With this file present, "TRI" must still give "TRI.Alg": the spelling of an existing file is
    // not taken over.
    t.file("tri.alg");
    // The path ends in a slash, so the expected values append names to it directly, and an empty
    // text gives it back unchanged.
    std::string d = t.dir();
    struct Case { std::string text, wildcard, expected; };
    const Case cases[] = {
        {"TRI", "*.Alg", d + "TRI.Alg"},               // no extension: the wildcard's, without "*"
        {"tri.alg", "*.Alg", d + "tri.alg"},
        {"*.TXT", "*.Alg", d + "*.TXT"},
        {"T*", "*.Alg", d + "T*.Alg"},                 // a wildcard name takes the extension as it is
        {"", "*.Alg", d},                              // nothing: the directory itself
        {"TRI", "*.A?g", d + "TRI.Ag"},
        {"TRI", "*.*", d + "TRI"},                     // no lone dot at the end
        {"sub", "*.Alg", d + "sub"},                   // an existing directory is left alone
        {"SUB", "*.Alg", d + "SUB"},
        {"sub/", "*.Alg", d + "sub/"},
        {"sub/x", "*.Alg", d + "sub/x.Alg"},
        {"sub\\x", "*.Alg", d + "sub/x.Alg"},          // a typed backslash is a slash
        {"sub/../TRI", "*.Alg", d + "TRI.Alg"},
        {"./TRI", "*.Alg", d + "TRI.Alg"},
        {"/tmp/abc", "*.Alg", "/tmp/abc.Alg"},
        {"\\tmp\\abc.x", "*.Alg", "/tmp/abc.x"},
        {"Mes documents/note", "*.Alg", d + "Mes documents/note.Alg"},
        {"nosuch/", "*.Alg", d + "nosuch/*.Alg"},
        {"C:TRI", "*.Alg", d + "C:TRI.Alg"},           // no drive letters: left as typed
    };
    for (const Case& c : cases) EXPECT_EQ(buildFileName(c.text, d, c.wildcard), c.expected) << c.text << " " << c.wildcard;
}

// Blanks go from both ends and stay inside the text. A text of nothing but blanks ends up empty,
// which buildFileName takes as the directory itself.
TEST(FileNameBuilding, TrimsBlanks) {
    EXPECT_EQ(trimBlanks("  TRI  "), "TRI");
    EXPECT_EQ(trimBlanks("   "), "");
    EXPECT_EQ(trimBlanks("a b"), "a b");
}

TEST(FileNameChecks, EachRefusedCharacterIsRefused) {
    // The set includes the blank and the double quote. Each character is tried inside an otherwise
    // good name and then alone, so a check that skips the first position would fail here.
    for (char c : std::string(";,=+<>|\"[] ")) {
        EXPECT_FALSE(validFileName(std::string("TR") + c + "I.ALG")) << c;
        EXPECT_FALSE(validFileName(std::string(1, c))) << c;
    }
    // The last name holds code page 437 bytes, 0x82 for é and 0x8A for è, so bytes above 0x7F have
    // to pass. Its hex escapes end where they should because "l" and "v" are not hex digits.
    for (const char* ok : {"TRI.ALG", "tri-2_b.alg", "a.b.c", "(x)!#$%&'@^{}~", "\x82l\x8Ave.alg"})
        EXPECT_TRUE(validFileName(ok)) << ok;
}

TEST(FileNameChecks, WildcardsAndDirectories) {
    fdt::TempDir t;
    t.subdir("Algo");
    t.file("f.alg");
    EXPECT_TRUE(hasWildcards("*.ALG"));
    EXPECT_TRUE(hasWildcards("TR?"));
    EXPECT_FALSE(hasWildcards("TRI.ALG"));
    // The result is spelled as on disk and closed with a slash, whether or not the given path had
    // one. An empty string means that no such directory exists, and a plain file counts as none.
    EXPECT_EQ(existingDirectory(t.dir() + "algo"), t.dir() + "Algo/");   // letter case matched
    EXPECT_EQ(existingDirectory(t.dir() + "Algo/"), t.dir() + "Algo/");
    EXPECT_EQ(existingDirectory(t.dir() + "f.alg"), "");
    EXPECT_EQ(existingDirectory(t.dir() + "nosuch"), "");
    EXPECT_EQ(existingDirectory("/"), "/");
    EXPECT_TRUE(readableDirectory(t.dir()));
    EXPECT_FALSE(readableDirectory(t.dir() + "nosuch/"));
}

// Fills in what the ordering and the information line need: the attribute, the name as on disk and
// the name as shown. Size and time keep their defaults, so a test that prints them sets them
// itself.
FileEntry entry(const std::string& name, bool dir) {
    FileEntry e;
    e.attr = dir ? faDirectory : faArchive;
    e.name = name;
    e.shown = sys::shownName(name);
    return e;
}

TEST(FileListOrder, FilesThenDirectoriesThenParentIgnoringCaseThenBytes) {
    // Names that differ in case alone fall back to byte order, where capitals come first:
    // "ALPHA.ALG", "Alpha.alg", "alpha.alg". The accented name follows "zz.alg" because its first
    // byte is above "z". The parent closes the list although "." sorts before letters.
    std::vector<FileEntry> expected = {
        entry("ALPHA.ALG", false), entry("Alpha.alg", false), entry("alpha.alg", false), entry("b.alg", false),
        entry("Zeta.alg", false), entry("zz.alg", false), entry("\xC3\xA9l\xC3\xA8ve.alg", false),
        entry("Aaa", true), entry("aab", true), entry("Mes documents", true), entry("..", true)};
    std::vector<FileEntry> v = expected;
    // A fixed seed repeats the same shuffles from run to run, so a failing round can be
    // reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(v.begin(), v.end(), rng);
        // std::sort does not keep the order of equal elements. Getting the same list from every
        // shuffle therefore needs entryLess to separate any two of these names, "ALPHA.ALG" and
        // "alpha.alg" included.
        std::sort(v.begin(), v.end(), entryLess);
        std::vector<std::string> got, want;
        for (auto& e : v) got.push_back(e.name);
        for (auto& e : expected) want.push_back(e.name);
        ASSERT_EQ(got, want);
    }
    EXPECT_EQ(compareEntries(entry("x", false), entry("x", false)), 0);
    EXPECT_GT(compareEntries(entry("A", true), entry("Z", false)), 0);   // a directory after any file
}

TEST(FileInfoLine, FileAndDirectoryOnA12HourClock) {
    struct Case { bool dir; int64_t size; FileTime time; std::string expected; };
    // The name is padded to 12 columns and the size to 9, each followed by a blank; a longer value
    // pushes the rest to the right, as 1234567890 does. Day and hour take two columns. Hour 0
    // prints as 12am, 12 as 12pm and 13 as 1pm. Month 0 leaves three blanks, so the day stays in
    // its column.
    const Case cases[] = {
        {false, 1234, {2026, 12, 24, 17, 7}, " TRI.ALG      1234      Dec 24, 2026   5:07pm"},
        {false, 0, {1980, 1, 1, 0, 0}, " TRI.ALG      0         Jan  1, 1980  12:00am"},
        {false, 5, {2001, 2, 3, 12, 0}, " TRI.ALG      5         Fev  3, 2001  12:00pm"},
        {false, 5, {2001, 3, 3, 11, 59}, " TRI.ALG      5         Mar  3, 2001  11:59am"},
        {false, 5, {2001, 4, 3, 23, 59}, " TRI.ALG      5         Avr  3, 2001  11:59pm"},
        {false, 123456789, {2001, 5, 31, 1, 5}, " TRI.ALG      123456789 Mai 31, 2001   1:05am"},
        {false, 1234567890, {2001, 6, 1, 13, 0}, " TRI.ALG      1234567890 Jun  1, 2001   1:00pm"},
        {true, 0, {2026, 7, 14, 9, 30}, " TRI.ALG      Répertoire Jul 14, 2026   9:30am"},
        {true, 0, {2026, 8, 1, 0, 1}, " TRI.ALG      Répertoire Aou  1, 2026  12:01am"},
        {false, 7, {2026, 9, 1, 0, 1}, " TRI.ALG      7         Sep  1, 2026  12:01am"},
        {false, 7, {2026, 10, 1, 0, 1}, " TRI.ALG      7         Oct  1, 2026  12:01am"},
        {false, 7, {2026, 11, 1, 0, 1}, " TRI.ALG      7         Nov  1, 2026  12:01am"},
        {false, 7, {2026, 0, 1, 0, 1}, " TRI.ALG      7              1, 2026  12:01am"},   // no month
    };
    for (const Case& c : cases) {
        FileEntry e = entry("TRI.ALG", c.dir);
        e.size = c.size;
        e.time = c.time;
        // The line is built in code page 437 while the expected text is UTF-8, which matters for
        // the é of "Répertoire".
        EXPECT_EQ(cp437::toUtf8(infoLine(e)), c.expected);
    }
    FileEntry longName = entry("un-nom-bien-plus-long.alg", false);
    // The name has 25 characters, more than its 12 columns, and is not cut: with the blank on
    // either side it makes 27.
    EXPECT_EQ(infoLine(longName).substr(0, 27), " un-nom-bien-plus-long.alg ");
}

TEST(FileNames, Utf8NamesShowInCodePage437) {
    EXPECT_EQ(sys::shownName("\xC3\xA9l\xC3\xA8ve.alg"), "élève.alg"_cp);
    // The three bytes of the one character give a single question mark, not three.
    EXPECT_EQ(sys::shownName("\xE6\x97\xA5.alg"), "?.alg");                  // a character it lacks
    EXPECT_EQ(sys::shownName("caf\xE9.alg"), "caf\xE9.alg");                 // not UTF-8: the bytes
    EXPECT_EQ(sys::shownName("\xC0\xAF"), "\xC0\xAF");                       // an overlong form is not UTF-8
    // The way back from shown to disk: the code page 437 bytes become UTF-8 again, and plain ASCII
    // stays as it is.
    EXPECT_EQ(diskName("élève.alg"_cp), "\xC3\xA9l\xC3\xA8ve.alg");
    EXPECT_EQ(diskName("TRI.ALG"), "TRI.ALG");
}

// Puts a slash after directory names so that one comparison checks names, order and kind together.
std::vector<std::string> names(const DirectoryListing& l) {
    std::vector<std::string> v;
    for (auto& e : l.entries) v.push_back(e.isDirectory() ? e.name + "/" : e.name);
    return v;
}

TEST(FileListing, MatchingFilesThenSubDirectoriesThenParent) {
    fdt::TempDir t;
    // The names probe the filter: two that differ in case alone, a hidden file, one with no dot
    // and one where ".alg" is not at the end. Two of them match "*.Alg" whatever their case, and
    // ".cache.alg" stays out although it fits the pattern.
    for (const char* f : {"tri.alg", "TRI.ALG", "Bulle.Alg", "notes.txt", ".cache.alg", "alg", "x.alg.bak"}) t.file(f);
    t.subdir("zsub");
    t.subdir("Asub");
    t.subdir(".hidden");
    // A directory whose name fits the pattern is still listed among the directories. These are not
    // filtered: "Asub" appears too, but ".hidden" does not.
    t.subdir("d.alg");
    ::mkfifo((t.dir() + "pipe.alg").c_str(), 0644);
    ::symlink("tri.alg", (t.dir() + "lien.alg").c_str());
    ::symlink("nowhere", (t.dir() + "casse.alg").c_str());
    DirectoryListing l = readDirectory(t.dir(), "*.Alg");
    EXPECT_TRUE(l.readable);
    EXPECT_FALSE(l.tooMany);
    // The pipe and the broken link are missing although their names match, while the link to a
    // real file is listed like a file.
    EXPECT_EQ(names(l), (std::vector<std::string>{"Bulle.Alg", "lien.alg", "TRI.ALG", "tri.alg", "Asub/", "d.alg/",
                                                  "zsub/", "../"}));
    // A copy, so completing it leaves the listing as it was. Index 2 is "TRI.ALG" and index 4
    // "Asub" in the order checked above.
    FileEntry tri = l.entries[2];
    completeEntry(t.dir(), tri);
    EXPECT_EQ(tri.size, 0);
    FileEntry asub = l.entries[4];
    completeEntry(t.dir(), asub);
    EXPECT_EQ(asub.time.minute, 7);
    EXPECT_EQ(tri.time.year, 2026);
    EXPECT_EQ(tri.time.hour, 17);
    // Seven files, three directories and the parent make 11. "alg" is among them, so "*.*" also
    // takes a name with no dot; the two hidden names, the pipe and the broken link stay out.
    EXPECT_EQ(names(readDirectory(t.dir(), "*.*")).size(), 11u);
}

TEST(FileListing, RootHasNoParentEntry) {
    DirectoryListing l = readDirectory("/", "*.Alg");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(l.entries.empty());
    for (auto& e : l.entries) EXPECT_NE(e.name, "..");
}

TEST(FileListing, UnreadableDirectoryStillOffersTheParent) {
    DirectoryListing l = readDirectory("/nonexistent-velmorant-dir/", "*.Alg");
    EXPECT_FALSE(l.readable);
    // Stops the test before entry 0 is read from an empty list. The parent entry gets a 1980 date
    // here, as there is no directory to read a time from.
    ASSERT_EQ(l.entries.size(), 1u);
    EXPECT_EQ(l.entries[0].name, "..");
    EXPECT_TRUE(l.entries[0].isDirectory());
    EXPECT_EQ(l.entries[0].time.year, 1980);
}

}  // namespace
