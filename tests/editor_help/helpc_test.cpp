// The help compiler: paragraphs, cross references and errors on small sources, and the round
// trip of the real help source through the editor's reader.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <cctype>
#include <set>
#include <sstream>

#include "console/cp437.h"
#include "dialogs/helpfile.h"
#include "helpc/helpc.h"

using namespace editor;

namespace {

// Reads in binary mode so that line ends and high bytes reach the comparisons unchanged. A file
// that cannot be opened gives an empty string rather than an error, so a missing one shows up only
// in the checks made on the result.
std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Goes through the bytes of a help file held in memory, so the tests see what survives the file
// format, not the compiler's own topics. It does not look at the errors: callers check ok()
// themselves.
std::unique_ptr<HelpFileReader> readerOf(const helpc::Result& r) {
    return HelpFileReader::fromBytes(helpc::writeHelpFile(r.topics));
}

// Lines are numbered from 1 and depend on the width, which is set before they are counted. The
// topic keeps that width afterwards.
std::vector<std::string> lines(TopicRecord& t, int width) {
    t.setWidth(width);
    std::vector<std::string> r;
    for (int i = 1, n = t.CountLines(); i <= n; ++i) r.push_back(t.LineText(i));
    return r;
}

// The index counts from 1, while refs counts from 0. The place is the one for the topic's current
// width, so setWidth must come first. A column at or past the line's end gives an empty string,
// where substr could throw, and a length running past the end is cut there.
std::string referenced(TopicRecord& t, int index) {
    CrossRefPlace p = t.CrossRefPosition(index);
    std::string line = t.LineText(p.line);
    return static_cast<size_t>(p.column) < line.size() ? line.substr(static_cast<size_t>(p.column), static_cast<size_t>(p.length)) : "";
}

TEST(HelpCompiler, BuildsParagraphsAndReferences) {
    auto r = helpc::compile(
        "# a comment\n"
        ".topic 2 deux\n"
        "Premier paragraphe\n"
        "  sur deux lignes, vers @{trois|trois}.  \n"
        "\n"
        "| tel quel  @{2|2}\n"
        "|\n"
        "| @@ fin\n"
        "Encore é.\n"
        "\n"
        "\n"
        ".topic 3 trois\r\n"
        "Rien.\r\n");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.topics.size(), 2u);
    auto reader = readerOf(r);
    auto t = reader->TopicFor(2);
    ASSERT_EQ(t->paragraphs.size(), 3u);
    EXPECT_TRUE(t->paragraphs[0].wrap);
    // The continuation line loses its indent and trailing blanks and is joined by one space; the
    // reference leaves only its shown text.
    EXPECT_EQ(t->paragraphs[0].text, "Premier paragraphe sur deux lignes, vers trois.");
    EXPECT_FALSE(t->paragraphs[1].wrap);
    // The first \r is the empty source line before the block. Each "|" line then adds its text and
    // a \r, keeping inner double spaces; "@@" gives one "@".
    EXPECT_EQ(t->paragraphs[1].text, "\rtel quel  2\r\r@ fin\r");
    EXPECT_EQ(t->paragraphs[2].text, "Encore "_cp + "é"_cp + ".");   // the empty lines at the end are dropped
    // The first line holds 28 characters with its final space; "lignes," would bring it to 35,
    // past the width of 30.
    EXPECT_EQ(lines(*t, 30), (std::vector<std::string>{"Premier paragraphe sur deux ", "lignes, vers trois.", "",
                                                         "tel quel  2", "", "@ fin", "Encore \x82."}));
    ASSERT_EQ(t->numRefs(), 2);
    // The first reference names its topic, "trois"; the second gives the number 2, although that
    // topic's name is "deux".
    EXPECT_EQ(t->refs[0].target, 3);
    EXPECT_EQ(t->refs[1].target, 2);
    t->setWidth(30);
    // The text is on the second line, "lignes, vers trois.", at column 13 counted from 0, for 5
    // characters.
    EXPECT_EQ(referenced(*t, 1), "trois");
    EXPECT_EQ(referenced(*t, 2), "2");
    EXPECT_EQ(reader->TopicFor(3)->paragraphs.at(0).text, "Rien.");
}

TEST(HelpCompiler, ReportsErrorsWithTheirLine) {
    // The error is only the start of the expected message, beginning with the source line's
    // number. For a duplicate, that is the line of the second definition, and the text names the
    // first.
    struct Case { std::string source; std::string error; };
    const std::vector<Case> cases = {
        {"texte\n", "1: text outside a topic"},
        {".topic 1 a\n@{x|b}\n", "2: cross reference to an unknown topic \"b\""},
        {".topic 1 a\n@{x|a\n", "2: unterminated cross reference"},
        {".topic 1 a\n@{|a}\n", "2: the shown text of a cross reference must be 1 to 255 characters"},
        {".topic 1 a\nun @ seul\n", "2: \"@\" must start"},
        {".topic 1 a\n.topic 1 b\n", "2: topic 1 already defined on line 1"},
        {".topic 1 a\n.topic 2 a\n", "2: topic name a already used on line 1"},
        {".topic x a\n", "1: expected \".topic NUMBER NAME\""},
        {".topic 70000 a\n", "1: expected \".topic NUMBER NAME\""},
        {".topic 1 a\nnote \xe2\x99\xaa\n", "2: character U+266A cannot be shown"},   // its glyph is a carriage return
        {".topic 1 a\nun \xe2\x82\xac\n", "2: character U+20AC cannot be shown"},    // not in code page 437
    };
    for (const auto& c : cases) {
        auto r = helpc::compile(c.source);
        // Must stop here when there is no error, since front() on an empty list is undefined.
        ASSERT_FALSE(r.ok()) << c.source;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message has this prefix.
        EXPECT_EQ(r.errors.front().rfind(c.error, 0), 0u) << r.errors.front();
    }
}

// The real help source, compiled and read back through the editor's reader.
struct RealHelp : ::testing::Test {
    // The real source is compiled once for the whole suite; the tests share the result and only
    // read it.
    static void SetUpTestSuite() {
        result = new helpc::Result(helpc::compile(slurp(HELP_SOURCE)));
    }
    static void TearDownTestSuite() { delete result; }
    static helpc::Result* result;
};
helpc::Result* RealHelp::result = nullptr;

TEST_F(RealHelp, CompilesAndTheBuildDeliversIt) {
    // Every error is reported before the assertion ends the test.
    for (const auto& e : result->errors) ADD_FAILURE() << e;
    ASSERT_TRUE(result->ok());
    // Compared byte for byte, so a delivered file built from another state of the source fails.
    EXPECT_EQ(slurp(HELP_FILE), helpc::writeHelpFile(result->topics));
}

TEST_F(RealHelp, EveryContextHasItsTopicAndEveryReferenceResolves) {
    auto reader = readerOf(*result);
    ASSERT_TRUE(reader->ok());
    std::set<uint16_t> contexts(reader->index().contexts.begin(), reader->index().contexts.end());
    EXPECT_EQ(contexts.count(0), 0u);   // F1 in an edit window reaches topic 1
    for (uint16_t c : {1, 42, 78, 101}) EXPECT_EQ(contexts.count(c), 1u) << c;
    for (uint16_t c = 3; c <= 41; ++c) EXPECT_EQ(contexts.count(c), 1u) << c;
    std::set<uint16_t> reached;
    for (const helpc::Topic& source : result->topics) {
        auto t = reader->TopicFor(source.context);
        ASSERT_EQ(t->paragraphs.size(), source.paragraphs.size()) << source.context;
        EXPECT_GT(t->paragraphs.size(), 0u) << source.context;
        ASSERT_EQ(t->numRefs(), static_cast<int>(source.refs.size())) << source.context;
        // Starting from 0 with a strict comparison, the first offset must be at least 1 and no two
        // references may share one.
        int last = 0;
        for (int i = 1; i <= t->numRefs(); ++i) {
            const CrossRef& r = t->refs[static_cast<size_t>(i - 1)];
            EXPECT_EQ(contexts.count(r.target), 1u) << source.name << " -> " << r.target;
            EXPECT_GT(r.offset, last) << source.name;   // in the order of their offsets
            last = r.offset;
            reached.insert(r.target);
            // At the window's width, the highlighted cells hold the reference's own text.
            for (int width : {46, 76}) {
                t->setWidth(width);
                std::string shown = referenced(*t, i);
                // referenced() stops at the end of its line, so a reference broken across two
                // lines would come out shorter than its length and fail here.
                EXPECT_EQ(shown.size(), r.length) << source.name << " ref " << i << " at " << width << ": " << cp437::toUtf8(shown);
            }
        }
    }
    // Only direct targets were gathered: a topic passes if some reference names it, even one of
    // its own. Topic 1 is exempt because the edit window's F1 opens it.
    for (uint16_t c : contexts) {
        if (c != 1) {
            EXPECT_EQ(reached.count(c), 1u) << "no cross reference leads to topic " << c;
        }
    }
}

TEST_F(RealHelp, EditorAndLanguageTopicsOpenAsRequired) {
    auto reader = readerOf(*result);
    auto editorTopic = reader->TopicFor(1);
    auto first = lines(*editorTopic, 46);
    ASSERT_GE(first.size(), 6u);
    std::string opening;
    for (size_t i = 0; i < 6; ++i) opening += first[i] + "\n";
    // Each key must stand whole on one line: a wrap inside "Ctrl+K B" would put a newline in it
    // and hide it from the search.
    for (const char* key : {"Ctrl+K B", "Ctrl+K K", "Ctrl+K C", "Ctrl+K Y", "Ctrl+K H"})
        EXPECT_NE(opening.find(key), std::string::npos) << key << " in\n" << opening;
    auto language = reader->TopicFor(42);
    auto q = lines(*language, 46);
    ASSERT_GE(q.size(), 12u);
    std::string example;
    for (size_t i = 0; i < 12; ++i) example += q[i] + "\n";
    EXPECT_EQ(example.rfind("ALGORITHME", 0), 0u) << example;
    EXPECT_NE(example.find("POUR"), std::string::npos) << example;
    EXPECT_NE(example.find("TANTQUE"), std::string::npos) << example;
}

// Looks for the word with no letter, digit or underscore on either side, trying the next position
// after each rejected match. "DE" is thus not found in "DEBUT", where "B" follows. The cast
// matters because isalnum is undefined for negative char values, which bytes above 127 can be.
bool hasWord(const std::string& text, const std::string& word) {
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        size_t end = at + word.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return true;
    }
    return false;
}

TEST_F(RealHelp, EveryReservedWordAndStandardFunctionIsExplained) {
    std::string all;
    auto reader = readerOf(*result);
    for (uint16_t c = 42; c < 78; ++c) {
        auto t = reader->TopicFor(c);
        // The raw paragraphs are used, so no wrapping splits a word; the \r keeps the last word of
        // one from joining the first of the next.
        for (const auto& p : t->paragraphs) all += p.text + "\r";
    }
    for (const char* word : {"ALGORITHME", "CONST", "TYPE", "VAR", "DEBUT", "FIN", "TABLEAU", "DE", "ENREGISTREMENT",
                             "FICHIER", "ENTIER", "REEL", "BOOLEEN", "CARACTERE", "CHAINE", "VRAI", "FAUX",
                             "PROCEDURE", "FONCTION", "LIRE", "ECRIRE", "ECRIRELN", "SI", "ALORS", "SINON", "FSI",
                             "POUR", "FAIRE", "FPOUR", "TANTQUE", "FTANTQUE", "REPETER", "JUSQUA", "CAS", "FCAS",
                             "RETOURNER", "DIV", "MOD", "ET", "OU", "NON", "OUVRIR", "FERMER", "FDF", "LECTURE",
                             "ECRITURE", "AJOUT", "PAS", "LONGUEUR", "SOUSCHAINE", "MAJUSCULE", "ABS", "RACINE",
                             "ENT", "ALEA"})
        EXPECT_TRUE(hasWord(all, word)) << word;
}

}  // namespace
