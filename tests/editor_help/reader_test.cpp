// The help file reader on files the tests write: topic lookup, the no-help topic, damaged
// files, the wrapping of paragraphs and the places of cross references.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "dialogs/helpfile.h"

using namespace editor;

namespace {

// Builds help topics in memory, turns them into file bytes with WriteHelpFile and reads those back
// through HelpFileReader, so a test can break a single byte at a known place and see what the
// reader makes of it. Damage to the index shows in ok(), while damage to one topic shows only when
// TopicFor is asked for it. The layout tests skip the file and work on a TopicRecord directly:
// setWidth comes first, then CountLines, LineText and CrossRefPosition answer for that width.
// Lines and cross references are numbered from 1, columns from 0.
TopicRecord topic(std::vector<HelpParagraph> paragraphs, std::vector<CrossRef> refs = {}) {
    TopicRecord t;
    t.paragraphs = std::move(paragraphs);
    t.refs = std::move(refs);
    return t;
}

// The index holds pointers to the caller's records. The loop must bind by reference, because a
// copy would be gone before WriteHelpFile reads through its pointer.
std::string fileOf(const std::vector<std::pair<uint16_t, TopicRecord>>& topics) {
    std::vector<std::pair<uint16_t, const TopicRecord*>> index;
    for (const auto& [ctx, t] : topics) index.emplace_back(ctx, &t);
    return WriteHelpFile(index);
}

// Leaves t set to this width, so positions asked for afterwards belong to the same layout.
std::vector<std::string> linesOf(TopicRecord& t, int width) {
    t.setWidth(width);
    std::vector<std::string> r;
    for (int i = 1, n = t.CountLines(); i <= n; ++i) r.push_back(t.LineText(i));
    return r;
}

// The no-help text starts with a carriage return, so its first line is empty. Tests here take ""
// as the sign that a context found no topic.
std::string firstLine(HelpFileReader& r, uint16_t ctx) {
    auto t = r.TopicFor(ctx);
    t->setWidth(60);
    return t->LineText(1);
}

const std::string kNoHelp = " No help available in this context.";

// An unknown context gets the topic with the next higher number: 7 lies between 5 and 10 and shows
// "dix". Above the last entry, as with 21, there is none left and the no-help topic appears.
TEST(HelpReader, TopicForTakesItsOwnTopicOrTheNextOneAbove) {
    auto r = HelpFileReader::fromBytes(fileOf({{5, topic({{"cinq", false}})},
                                               {10, topic({{"dix", false}})},
                                               {20, topic({{"vingt", false}})}}));
    ASSERT_TRUE(r->ok());
    struct Case { uint16_t ctx; std::string first; };
    for (const Case& c : {Case{5, "cinq"}, Case{10, "dix"}, Case{20, "vingt"}, Case{0, "cinq"},
                          Case{7, "dix"}, Case{11, "vingt"}, Case{21, ""}, Case{0xFFFF, ""}})
        EXPECT_EQ(firstLine(*r, c.ctx), c.first) << c.ctx;
    // An empty first line alone would also fit a topic that merely starts with a blank line, so
    // the whole text is compared once.
    EXPECT_EQ(r->TopicFor(21)->paragraphs.at(0).text, "\r" + kNoHelp);
}

TEST(HelpReader, NoHelpTopicIsAnEmptyLineThenTheMessage) {
    auto t = TopicRecord::noHelp();
    ASSERT_EQ(t->paragraphs.size(), 1u);
    // One carriage return plus the 35 characters of the message.
    EXPECT_EQ(t->paragraphs[0].text.size(), 36u);
    EXPECT_FALSE(t->paragraphs[0].wrap);
    EXPECT_EQ(t->numRefs(), 0);
    EXPECT_EQ(linesOf(*t, 46), (std::vector<std::string>{"", kNoHelp}));
}

TEST(HelpReader, FilesWithoutTopicsShowTheNoHelpTopic) {
    // An empty index, no signature, a file too short for one, an empty file.
    std::string emptyIndex = fileOf({});
    for (const std::string& data : {emptyIndex, std::string("not a help file at all"), std::string("FBHF"), std::string()}) {
        auto r = HelpFileReader::fromBytes(data);
        // Bytes without a signature count as a help file with no topics, not as an unreadable one.
        // Only a broken index or a file that cannot be opened makes ok() false.
        EXPECT_TRUE(r->ok()) << data;
        EXPECT_TRUE(r->index().contexts.empty());
        for (uint16_t ctx : {0, 1, 42, 0xFFFF}) EXPECT_EQ(r->TopicFor(ctx)->paragraphs.at(0).text, "\r" + kNoHelp);
    }
}

TEST(HelpReader, DamagedIndexMakesTheFileUnreadable) {
    std::string good = fileOf({{1, topic({{"un", false}})}});
    // Reads the low half of the index position, low byte first, which is enough for files this
    // small. The casts through uint8_t keep a byte of 0x80 or more from being sign-extended.
    auto at = [&](const std::string& s) { return static_cast<uint32_t>(static_cast<uint8_t>(s[8]) | static_cast<uint8_t>(s[9]) << 8); };
    std::string wrongType = good;
    wrongType[at(good)] = 0x12;                                          // not the index record type
    std::string truncated = good.substr(0, good.size() - 3);             // positions cut short
    std::string pastEnd = good;
    // The position becomes at least 0x7F00, or 32512, while the file has only a few dozen bytes.
    pastEnd[9] = 0x7F;                                                    // index beyond the file
    std::string negative = good;
    // Byte 11 is the highest byte of the position, so 0xFF there sets the sign bit.
    negative[11] = static_cast<char>(0xFF);                               // a negative position
    for (const std::string& data : {wrongType, truncated, pastEnd, negative})
        EXPECT_FALSE(HelpFileReader::fromBytes(data)->ok());
    // A path that cannot be opened is an error, unlike the empty byte string passed to fromBytes
    // in the previous test.
    EXPECT_FALSE(HelpFileReader("/nonexistent/Manuel22.HLP").ok());
    EXPECT_FALSE(HelpFileReader("").ok());
}

TEST(HelpReader, UsedEntriesOnlyAndDamagedTopicsGiveNoHelp) {
    std::string data = fileOf({{1, topic({{"un", false}})}, {2, topic({{"deux", false}})}});
    // The index: type, used, size, contexts, positions. One entry in use: context 2 is unknown.
    uint32_t at = static_cast<uint8_t>(data[8]) | static_cast<uint8_t>(data[9]) << 8;
    std::string oneUsed = data;
    // The used count follows the two-byte type. Lowering it from 2 to 1 leaves the second entry in
    // the bytes but out of use, so context 2 lies above the last topic.
    oneUsed[at + 2] = 1;
    auto r = HelpFileReader::fromBytes(oneUsed);
    ASSERT_TRUE(r->ok());
    EXPECT_EQ(firstLine(*r, 1), "un");
    EXPECT_EQ(firstLine(*r, 2), "");
    // Topic 1's record: its type number broken, then its paragraph running past the file.
    std::string badType = data;
    // The index position fills bytes 8 to 11, and the first topic's record starts right after it
    // at byte 12.
    badType[12] = 0;
    auto r2 = HelpFileReader::fromBytes(badType);
    EXPECT_EQ(r2->TopicFor(1)->paragraphs.at(0).text, "\r" + kNoHelp);
    // The index is intact, so the broken record costs only its own topic.
    EXPECT_EQ(firstLine(*r2, 2), "deux");
    std::string badSize = data;
    // The paragraph now claims at least 240 bytes where "un" has two, which runs past the end of
    // the file.
    badSize[16] = static_cast<char>(0xF0);   // paragraph size
    auto r3 = HelpFileReader::fromBytes(badSize);
    EXPECT_EQ(r3->TopicFor(1)->paragraphs.at(0).text, "\r" + kNoHelp);
    EXPECT_TRUE(r3->ok());
}

TEST(HelpReader, ReadsTheFileFromDisk) {
    // The process id keeps test runs going on at the same time from writing to the same file.
    auto path = std::filesystem::temp_directory_path() / ("helpreader_" + std::to_string(getpid()) + ".HLP");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader opens the path.
    std::ofstream(path, std::ios::binary) << fileOf({{42, topic({{"Q", true}}, {{1, 1, 1}})}});
    HelpFileReader r(path.string());
    ASSERT_TRUE(r.ok());
    auto t = r.TopicFor(42);
    EXPECT_EQ(t->paragraphs.at(0).text, "Q");
    ASSERT_EQ(t->numRefs(), 1);
    EXPECT_EQ(t->refs[0].target, 1);
    std::filesystem::remove(path);
}

// A wrapped line ends after the last blank that fits, and the blank stays on that line, even one
// column beyond the width. At width 8, "un deux " takes exactly 8 columns and "trois" moves down.
// Carriage returns are left out of the lines, and one at the very end adds no empty line.
TEST(HelpReader, WrapsParagraphs) {
    struct Case { std::string text; bool wrap; int width; std::vector<std::string> lines; };
    const std::vector<Case> cases = {
        {"un deux trois", true, 8, {"un deux ", "trois"}},
        {"un deux trois", true, 5, {"un ", "deux ", "trois"}},
        {"un deux trois", true, 13, {"un deux trois"}},           // exactly the width: one line
        {"abcde fghij", true, 5, {"abcde ", "fghij"}},            // width + 1 with the blank
        {"abcdefghij", true, 4, {"abcd", "efgh", "ij"}},          // a word longer than the width
        {"un deux trois\rquatre", false, 5, {"un deux trois", "quatre"}},   // only at carriage returns
        {"un\r\rdeux\r", false, 40, {"un", "", "deux"}},
        {"un deux\rtrois quatre", true, 9, {"un deux", "trois ", "quatre"}},
        {"a b", true, 1, {"a ", "b"}},
        {"abc", true, 0, {"a", "b", "c"}},                        // a width of nothing is one column
    };
    for (const auto& c : cases) {
        TopicRecord t = topic({{c.text, c.wrap}});
        EXPECT_EQ(linesOf(t, c.width), c.lines) << c.text << " at " << c.width;
    }
}

// The paragraph is not wrapped, so the width of 46 cuts nothing and only the limit of 255 does.
// 300 characters give pieces of 255 and 45. Exactly 255 before a carriage return give one line,
// with no empty piece after it.
TEST(HelpReader, LongLinesAreShownInPiecesOf255) {
    TopicRecord t = topic({{std::string(300, 'a') + "\r" + std::string(255, 'b') + "\rc", false}});
    auto lines = linesOf(t, 46);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(255, 'a'));
    EXPECT_EQ(lines[1], std::string(45, 'a'));
    EXPECT_EQ(lines[2], std::string(255, 'b'));
    EXPECT_EQ(lines[3], "c");
}

TEST(HelpReader, LineTextInAnyOrderMatchesTheLayout) {
    TopicRecord t = topic({{"Le langage Q se lit comme du francais: chaque instruction tient sur une ligne.", true},
                           {"\rSI x ALORS\r  y := 1 ;\rFSI ;\r", false},
                           {"", true},
                           {"Une fin de texte assez longue pour passer sur plusieurs lignes a toutes les largeurs.", true}});
    for (int width : {1, 3, 7, 20, 46, 78}) {
        t.setWidth(width);
        std::vector<std::string> expected;
        for (const auto& p : t.paragraphs)
            for (size_t off = 0; off < p.text.size();) expected.push_back(NextWrappedLine(p.text, off, p.wrap, width));
        ASSERT_EQ(t.CountLines(), static_cast<int>(expected.size())) << width;
        const int n = static_cast<int>(expected.size());
        // The order runs past the end, back to the start, then one step back and two forward
        // around the middle. An answer that depended on the line asked for before would differ
        // from the expected one.
        for (int i : {1, 2, n, n + 1, n + 5, 1, n / 2 + 1, n / 2, n / 2 + 2, 3, 2})
            EXPECT_EQ(t.LineText(i), i >= 1 && i <= n ? expected[static_cast<size_t>(i - 1)] : "") << width << " line " << i;
    }
}

TEST(HelpReader, CrossReferencePositions) {
    // Offsets count every paragraph's bytes, carriage returns included, from 1.
    //  paragraph 1 (wrapped): "voir Editeur et Langage Q" -> at 11: "voir ", "Editeur ", "et Langage ", "Q"
    //  paragraph 2 (as written): "\rPascal\r  et C"
    std::string p1 = "voir Editeur et Langage Q", p2 = "\rPascal\r  et C";
    // Paragraph 2 starts after the 25 bytes of paragraph 1, so "C" at index 13 there has offset 25
    // + 13 + 1 = 39.
    auto off = [&](const std::string& word, int para) {
        return static_cast<int16_t>((para == 1 ? p1.find(word) : p1.size() + p2.find(word)) + 1);
    };
    TopicRecord t = topic({{p1, true}, {p2, false}},
                          {{1, off("Editeur", 1), 7}, {42, off("Langage", 1), 9}, {78, off("Pascal", 2), 6}, {101, off("C", 2), 1}});
    t.setWidth(11);
    EXPECT_EQ(linesOf(t, 11), (std::vector<std::string>{"voir ", "Editeur et ", "Langage Q", "", "Pascal", "  et C"}));
    struct Case { int index; int column, line, length; uint16_t target; };
    for (const Case& c : {Case{1, 0, 2, 7, 1}, Case{2, 0, 3, 9, 42}, Case{3, 0, 5, 6, 78}, Case{4, 5, 6, 1, 101}}) {
        CrossRefPlace p = t.CrossRefPosition(c.index);
        EXPECT_EQ(p.column, c.column) << c.index;
        EXPECT_EQ(p.line, c.line) << c.index;
        EXPECT_EQ(p.length, c.length) << c.index;
        EXPECT_EQ(p.target, c.target) << c.index;
    }
    t.setWidth(80);   // one line for the first paragraph
    EXPECT_EQ(t.CrossRefPosition(2).column, 16);
    EXPECT_EQ(t.CrossRefPosition(2).line, 1);
    EXPECT_EQ(t.CrossRefPosition(4).line, 4);
}

TEST(HelpReader, CrossReferencesOutsideTheTextStayInBounds) {
    TopicRecord t = topic({{"abc", false}}, {{1, 0, 3}, {2, -5, 3}, {3, 100, 2}});
    t.setWidth(10);
    for (int i = 0; i <= 4; ++i) {
        CrossRefPlace p = t.CrossRefPosition(i);
        EXPECT_GE(p.column, 0);
        EXPECT_GE(p.line, i >= 1 && i <= 3 ? 1 : 0);
    }
}

// Damaged copies of the real help file (bytes changed, cut short): the reader refuses them or
// reads them, and every topic, line and cross reference stays within its bytes.
TEST(HelpReader, DamagedFilesAreReadSafely) {
    std::ifstream in(HELP_FILE, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string good = ss.str();
    // Without the real file the string would be empty, and the modulo by its size below would
    // divide by zero.
    ASSERT_GT(good.size(), 1000u);
    // The fixed seed produces the same damaged copies on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::string> damaged;
    // Every length up to 8 is tried, then the steps grow with n: 8, 10, 12, 14, 16, 19. The header
    // is covered densely and the rest of the file cheaply.
    for (size_t n = 0; n < good.size(); n += 1 + n / 8) damaged.push_back(good.substr(0, n));
    for (int k = 0; k < 300; ++k) {
        std::string b = good;
        for (int f = 0; f < 1 + k % 6; ++f) b[rng() % b.size()] = static_cast<char>(rng());
        if (k % 3 == 0) b[8 + rng() % 4] = static_cast<char>(rng());   // the index position
        damaged.push_back(b);
    }
    for (const std::string& b : damaged) {
        auto r = HelpFileReader::fromBytes(b);
        if (!r->ok()) continue;
        std::vector<uint16_t> contexts = r->index().contexts;
        // The two extreme contexts also keep the list from being empty when a damaged index has no
        // entries.
        contexts.push_back(0);
        contexts.push_back(0xFFFF);
        // The step keeps this to 12 topics at most for each copy, however many contexts the index
        // claims.
        for (size_t i = 0; i < contexts.size(); i += 1 + contexts.size() / 12) {
            auto t = r->TopicFor(contexts[i]);
            for (int width : {1, 17, 46}) {
                t->setWidth(width);
                // At width 1 a topic can have a line for nearly every byte, so the count is capped
                // to keep the test quick.
                int n = std::min(t->CountLines(), 2000);
                for (int l = 1; l <= n + 1; ++l) EXPECT_LE(t->LineText(l).size(), 255u);
                for (int x = 0; x <= t->numRefs() + 1 && x < 300; ++x) {
                    CrossRefPlace p = t->CrossRefPosition(x);
                    EXPECT_GE(p.column, 0);
                    EXPECT_GE(p.line, 0);
                }
            }
        }
    }
}

}  // namespace
