// The translation's file: its name beside the algorithm, its encoding and line ends.
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "q/front.h"
#include "traduq/output.h"

namespace {

// Only a dot inside the last part of the path starts an extension. In "a.b/PROG" the dot belongs
// to the directory, so ".PAS" is added; in "dir/.alg" it begins the name, which is kept whole.
TEST(TraduqOutput, DerivedNames) {
    struct Case { const char* in; const char* ext; const char* out; } cases[] = {
        {"PROG.ALG", "C", "PROG.C"},         {"dir/Prog.alg", "PAS", "dir/Prog.PAS"},
        {"PROG", "C", "PROG.C"},             {"a.b/PROG", "PAS", "a.b/PROG.PAS"},
        {".cache/x.y.alg", "C", ".cache/x.y.C"}, {"dir/.alg", "C", "dir/.alg.C"},
    };
    for (const auto& c : cases) EXPECT_EQ(traduq::derivedName(c.in, c.ext), c.out) << c.in;
}

TEST(TraduqOutput, KeepsTheAlgorithmsEncodingAndLineEnds) {
    const std::string text = "x := 'd\x82j\x85';\nfin\n";   // code page 437
    // The translation arrives in code page 437 and takes its form from the algorithm's bytes. Pure
    // ASCII counts as UTF-8, so \x82 becomes \xC3\xA9, and a file with no line end gets CR LF.
    struct Case { std::string file; std::string expected; } cases[] = {
        {"ALGORITHME A\r\nDEBUT\r\n", "x := 'd\xC3\xA9j\xC3\xA0';\r\nfin\r\n"},      // ASCII: UTF-8, CR LF
        {"ALGORITHME A\nDEBUT\n", "x := 'd\xC3\xA9j\xC3\xA0';\nfin\n"},                // LF
        {"\xEF\xBB\xBF" "ALGORITHME \xC3\xA9\n", "\xEF\xBB\xBFx := 'd\xC3\xA9j\xC3\xA0';\nfin\n"},   // BOM kept
        {"ALGORITHME \xC3\xA9t\xC3\xA9\r\n", "x := 'd\xC3\xA9j\xC3\xA0';\r\nfin\r\n"},  // UTF-8
        {"ALGORITHME \x82t\x82\r\n", "x := 'd\x82j\x85';\r\nfin\r\n"},                  // code page 437
        {"ALGORITHME A", "x := 'd\xC3\xA9j\xC3\xA0';\r\nfin\r\n"},                        // no line end
    };
    for (const auto& c : cases) {
        // normaliseSource fills the map, which formOf needs along with the raw bytes, so it must
        // run first.
        q::SourceMap map;
        q::normaliseSource(c.file, &map);
        EXPECT_EQ(traduq::inForm(text, traduq::formOf(c.file, map)), c.expected) << c.file;
    }
}

}  // namespace
