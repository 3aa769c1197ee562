// The user guide's pages on the language say what calvex does: its list of reserved words is the
// lexer's, and each documented example of a written real or of MAJUSCULE is what a run prints.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "q/lexer.h"
#include "tests/tools/support.h"

namespace {

using qt::prog;
using qt::runQ;

// The text of one topic of the guide's source (UTF-8), up to the next topic.
std::string topic(const std::string& context) {
    std::string guide = qt::readFile(GUIDE_SOURCE);
    size_t at = guide.find(" " + context + "\n");
    if (at == std::string::npos) return {};
    size_t end = guide.find("\n.topic ", at);
    return guide.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(Guide, ListsEveryReservedWordAndOnlyThose) {
    std::set<std::string> lexer;
    for (int k = static_cast<int>(q::TokenKind::Algorithme); k <= static_cast<int>(q::TokenKind::Ajout); ++k) {
        auto kind = static_cast<q::TokenKind>(k);
        ASSERT_TRUE(q::isKeyword(kind));
        std::string word = q::spelling(kind);   // "'FIN'"
        lexer.insert(word.substr(1, word.size() - 2));
    }
    std::string page = topic("hcQReserved");
    ASSERT_FALSE(page.empty());
    std::set<std::string> listed;
    std::regex link(R"(@\{([A-Z]+)\|)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
        listed.insert((*it)[1]);
    EXPECT_EQ(listed, lexer);
    // A and PAS are words only inside POUR, and names elsewhere.
    EXPECT_EQ(listed.count("A") + listed.count("PAS"), 0u);
    EXPECT_NE(page.find("A et PAS sont des noms comme les autres"), std::string::npos);
    auto o = runQ("ALGORITHME A ;\nVAR a, pas : ENTIER ;\nDEBUT\n  pas := 2 ;\n  POUR a := 1 A 5 PAS pas FAIRE ECRIRE (a) ; FPOUR ;\nFIN.");
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), (std::vector<std::string>{"135"}));
}

struct Shown {
    const char* value;    // as the guide writes it in the program
    const char* printed;  // as the guide says it is written
};

// "X s'écrit Y" in the page on simple types, and the run prints Y.
const Shown kReals[] = {
    {"0.1 + 0.2", "0.3"},           {"1.0 / 3", "0.333333333333333"}, {"123456789012.5", "123456789012.5"},
    {"100.0", "100.0"},             {"1E15", "1.0E+15"},              {"0.00000025", "2.5E-07"},
};

TEST(Guide, RealsAreWrittenAsItsRuleSays) {
    std::string page = topic("hcQTypes");
    for (const auto& c : kReals) {
        SCOPED_TRACE(c.value);
        EXPECT_NE(page.find(std::string(c.value) + " s'écrit " + c.printed), std::string::npos);
        auto o = runQ(prog("", std::string("ECRIRELN (") + c.value + ") ;"));
        ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
        EXPECT_EQ(o.results(), (std::vector<std::string>{c.printed}));
    }
    EXPECT_NE(page.find("Zéro s'écrit toujours 0.0, jamais -0.0"), std::string::npos);
    auto o = runQ(prog("VAR x : REEL ;", "x := -0.0 ; ECRIRELN (x, ' ', 0.0 * -1) ;"));
    EXPECT_EQ(o.results(), (std::vector<std::string>{"0.0 0.0"}));
}

// Every "x donne Y" of the page on the standard functions is what MAJUSCULE gives, and its
// example prints the capitals shown beside it.
TEST(Guide, MajusculeGivesTheCapitalsItsRuleSays) {
    std::string page = topic("hcQStandard");
    std::regex gives(R"((?:^|[ :])(\S{1,2}) donne (\S{1,2}?)[,. ])");   // one letter (UTF-8) gives one letter
    int pairs = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), gives); it != std::sregex_iterator(); ++it) {
        std::string from = (*it)[1], to = (*it)[2];
        SCOPED_TRACE(from);
        auto o = runQ(prog("VAR c : CARACTERE ;", "c := '" + from + "' ; ECRIRELN (MAJUSCULE (c)) ;"));
        ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
        EXPECT_EQ(o.results(), (std::vector<std::string>{to}));
        ++pairs;
    }
    EXPECT_GE(pairs, 7);
    EXPECT_NE(page.find("| ECRIRELN (MAJUSCULE ('élève à Noël')) ;\n|   { ÉLEVE A NOEL }"), std::string::npos);
    auto o = runQ(prog("", "ECRIRELN (MAJUSCULE ('élève à Noël')) ;"));
    EXPECT_EQ(o.results(), (std::vector<std::string>{"ÉLEVE A NOEL"}));
}

// The guide's way round a function result that cannot be indexed compiles and runs.
TEST(Guide, AFunctionResultIsIndexedThroughAVariable) {
    std::string page = topic("hcQModules");
    EXPECT_NE(page.find("Trois[2], Origine.y ou Point (3).y sont refusés avant l'exécution"), std::string::npos);
    EXPECT_NE(page.find("| t := Trois ;\n| x := t[2] ;"), std::string::npos);
    auto o = runQ(prog("TYPE T3 = TABLEAU [1..3] DE ENTIER ;\nVAR t : T3 ; x : ENTIER ;\n"
                       "FONCTION Trois : T3 ;\nVAR r : T3 ;\nDEBUT\n  r[2] := 7 ;\n  RETOURNER r ;\nFIN ;",
                       "t := Trois ;\nx := t[2] ;\nECRIRELN (x) ;"));
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), (std::vector<std::string>{"7"}));
    EXPECT_NE(topic("hcQArrays").find("m[i, j] et m[i][j] désignent le même élément"), std::string::npos);
}

}  // namespace
