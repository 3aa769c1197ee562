// The indenter's files as their owner wrote them: encodings, line ends and comments kept byte
// for byte, the copy beside the file, characters code page 437 lacks, and writes that never lose a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "console/cp437.h"
#include "q/front.h"
#include "q/indenter.h"
#include "tests/tools/support.h"

namespace fs = std::filesystem;

namespace {

// Checks that indenting an algorithm changes only the spaces before statements and the case of
// keywords, first on strings given to q::indent, then on real files given to the alignor program.
// The string cases come from one table, where withEnds and noFinalEnd derive variants from a few
// shared texts. The program cases each start in a fresh temporary directory, then compare the exit
// code, the algorithm, its copy, the result in "Erreur.Vlm" and the listing in "Fcompil.Vlm". The
// failing cases check that the algorithm is still whole.
const std::string kAlignor = TEST_BINARY_DIR "/bin/alignor";

// A UTF-8 layout with "\n" where each case puts its own line end.
std::string withEnds(std::string_view text, std::string_view end) {
    // Only '\n' is replaced, so the text must not hold "\r\n" already: with "\r\n" as the end, it
    // would come out as "\r\r\n".
    std::string out;
    for (char c : text) {
        if (c == '\n') out += end;
        else out += c;
    }
    return out;
}

struct RoundTrip {
    const char* name;
    std::string before, after;
};

const char* kBody =
    "algorithme Prix ;\n"
    "var nom : chaine ; { l'article   \n"
    "   et son prix }\n"
    "debut\n"
    "nom := '5 € — œuvre' ;   // È et œ   \n"
    "ecrire (nom) ;\n"
    "fin.\n";
// The second line of the comment keeps its own three spaces, and the spaces at line ends stay,
// since both belong to the owner's text; only the statements between DEBUT and FIN move.
const char* kIndented =
    "ALGORITHME Prix ;\n"
    "VAR nom : CHAINE ; { l'article   \n"
    "   et son prix }\n"
    "DEBUT\n"
    "  nom := '5 € — œuvre' ;   // È et œ   \n"
    "  ECRIRE (nom) ;\n"
    "FIN.\n";
// Code page 437 has é, è and ç but not the others.
const char* kBody437 = "algorithme Prix ;\nvar été : chaine ;\ndebut\nété := 'ça et là' ; { déjà }\nfin.\n";
const char* kIndented437 = "ALGORITHME Prix ;\nVAR été : CHAINE ;\nDEBUT\n  été := 'ça et là' ; { déjà }\nFIN.\n";

// Takes off all the line ends at the end of the text, so "FIN.\r\n" loses both characters. An
// empty string comes back empty.
std::string noFinalEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

std::vector<RoundTrip> roundTrips() {
    const std::string bom = "\xEF\xBB\xBF";
    // "CR alone" uses kBody437 without converting it, so that case is UTF-8 text. In the mixed
    // case the line ends differ from line to line, so one style guessed for the whole text would
    // fail.
    return {
        {"utf8 LF", kBody, kIndented},
        {"utf8 CRLF", withEnds(kBody, "\r\n"), withEnds(kIndented, "\r\n")},
        {"utf8 with BOM", bom + kBody, bom + kIndented},
        {"utf8 BOM CRLF no final end", bom + noFinalEnd(withEnds(kBody, "\r\n")), bom + noFinalEnd(withEnds(kIndented, "\r\n"))},
        {"cp437 CRLF", withEnds(cp437::fromUtf8(kBody437), "\r\n"), withEnds(cp437::fromUtf8(kIndented437), "\r\n")},
        {"cp437 LF no final end", noFinalEnd(cp437::fromUtf8(kBody437)), noFinalEnd(cp437::fromUtf8(kIndented437))},
        {"CR alone", withEnds(kBody437, "\r"), withEnds(kIndented437, "\r")},
        {"mixed ends, each kept", "ALGORITHME A ;\r\nDEBUT\nECRIRE (1) ;\rFIN.", "ALGORITHME A ;\r\nDEBUT\n  ECRIRE (1) ;\rFIN."},
    };
}

class OwnersBytes : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(OwnersBytes, OnlyIndentationAndKeywordsChange) {
    const RoundTrip& c = GetParam();
    auto r = q::indent(c.before, 2, true);
    ASSERT_TRUE(r.ok) << qt::utf8(q::listing(r.source, r.diags));
    EXPECT_EQ(r.text, c.after);
    EXPECT_EQ(q::indent(r.text, 2, true).text, r.text) << "indenting twice changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, OwnersBytes, ::testing::ValuesIn(roundTrips()),
                         [](const auto& info) { return qt::caseName(info.param.name); });

TEST(ForeignCharacters, NamedInTheMessageShownAsQuestionMarkInTheListing) {
    auto c = q::compile("ALGORITHME A ;\nVAR x : ENTIER ;\nDEBUT\nx := 5 € ;\nFIN.\n");
    ASSERT_FALSE(c->diags.empty());
    EXPECT_EQ(qt::utf8(c->diags.sorted()[0].text), "caractère inattendu U+20AC");
    EXPECT_EQ(c->diags.sorted()[0].line, 4);
    // Columns count from 1: in "x := 5 € ;" the 5 is at 6 and the sign at 8.
    EXPECT_EQ(c->diags.sorted()[0].col, 8);
    std::string listing = q::listing(c->source, c->diags);
    EXPECT_NE(listing.find("   4 x := 5 ? ;\r\n"), std::string::npos) << listing;
    // A '?' written as such is named as itself.
    auto q = q::compile("ALGORITHME A ;\nDEBUT\n? ;\nFIN.\n");
    // From here q is the variable. The call above still found the namespace because a name before
    // "::" is looked up among namespaces and types only.
    ASSERT_FALSE(q->diags.empty());
    EXPECT_EQ(qt::utf8(q->diags.sorted()[0].text), "caractère inattendu '?'");
}

// alignor itself: the file indented in place, the old text in the copy, "Erreur.Vlm" 1.
TEST(AlignorFiles, UTF8FileIndentedInPlaceOldTextInTheCopy) {
    // Must come first: the files below have relative names, and the program is started in
    // dir.path(), so both have to mean the same directory.
    qt::TempDir dir;
    // The name already ends in ".bak", so the copy adds ".BAK" instead of replacing the ending as
    // for "a.alg". "essai.BAK" would be the same file where case does not count.
    qt::writeFile("essai.bak", kBody);
    ASSERT_EQ(qt::runProgram(kAlignor, {"essai.bak", "2", "OUI"}, dir.path(), ""), 0);
    EXPECT_EQ(qt::readFile("essai.bak"), kIndented);
    EXPECT_EQ(qt::readFile("essai.bak.BAK"), kBody);
    EXPECT_EQ(qt::readFile("Erreur.Vlm"), "1\r\n");
    EXPECT_NE(qt::readFile("Fcompil.Vlm").find(cp437::fromUtf8("   5   nom := '5 ? ? ?uvre' ;")), std::string::npos);
}

// Sorted because a directory is read in no fixed order. The comparison is by byte, which puts
// capitals first: "a.BAK" comes before "a.alg".
std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A full disk: nothing is cut off, the earlier copy stays, "Erreur.Vlm" says 0.
TEST(AlignorFiles, AFullDiskLosesNothing) {
    qt::TempDir dir;
    std::string body = "ALGORITHME A ;\nDEBUT\n";
    while (body.size() < 20000) body += "ECRIRE ('une ligne assez longue pour remplir le disque') ;\n";
    body += "FIN.\n";
    qt::writeFile("a.alg", body);
    qt::writeFile("a.BAK", "copie precedente\n");
    qt::writeFile("Fcompil.Vlm", "ancienne liste\r\n");
    std::string out;
    // The limit of 8192 bytes holds for each file written, so neither a copy nor a new text of
    // over 20000 bytes fits, while the few bytes of "Erreur.Vlm" do. A write past it also raises
    // SIGXFSZ, which ends a process by default, so the program has to outlive that signal.
    int rc = qt::runProgram("/usr/bin/prlimit", {"--fsize=8192", kAlignor, "a.alg", "2", "OUI"}, dir.path(), "", &out);
    EXPECT_EQ(rc, 1) << out;
    EXPECT_EQ(qt::readFile("a.alg"), body);
    EXPECT_EQ(qt::readFile("a.BAK"), "copie precedente\n");
    EXPECT_EQ(qt::readFile("Erreur.Vlm"), "0\r\n");
    EXPECT_NE(out.find("disque plein"), std::string::npos) << out;
    // The parentheses around the vector are needed: without them the preprocessor would take the
    // commas between the braces as separating macro arguments.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Erreur.Vlm", "Fcompil.Vlm", "a.BAK", "a.alg"})) << "no temporary file left";
}

// The algorithm's directory is not writable: the listing says why.
TEST(AlignorFiles, ARefusedWriteIsExplainedInTheListing) {
    qt::TempDir dir;
    fs::create_directories("rep");
    qt::writeFile("rep/b.alg", "ALGORITHME B ;\nDEBUT\nECRIRE (1) ;\nFIN.\n");
    // Another user must be able to write "Erreur.Vlm" and "Fcompil.Vlm" here, while "rep" refuses
    // new files.
    fs::permissions(".", fs::perms(0777));
    fs::permissions("rep", fs::perms(0555));
    std::string out;
    // Root passes over permission bits and would write into "rep" anyway, so the program is then
    // run as an ordinary user id.
    int rc = ::geteuid() == 0
                 ? qt::runProgram("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", kAlignor, "rep/b.alg", "2", "OUI"},
                                  dir.path(), "", &out)
                 : qt::runProgram(kAlignor, {"rep/b.alg", "2", "OUI"}, dir.path(), "", &out);
    // Given back before the checks, because a user other than root cannot delete "rep/b.alg" from
    // a directory closed to writing.
    fs::permissions("rep", fs::perms(0755));
    EXPECT_EQ(rc, 1) << out;
    EXPECT_EQ(qt::readFile("rep/b.alg"), "ALGORITHME B ;\nDEBUT\nECRIRE (1) ;\nFIN.\n");
    EXPECT_EQ(qt::readFile("Erreur.Vlm"), "0\r\n");
    // The suffix _cp applies to both literals, which the language joins first. The refusal names
    // the copy, which is written before the algorithm is touched.
    EXPECT_EQ(qt::readFile("Fcompil.Vlm"),
              "*** Erreur : écriture impossible de la copie rep/b.BAK : accès refusé (l'algorithme n'est pas modifié)\r\n"
              "Nombre d'erreurs : 1\r\n"_cp);
}

TEST(AlignorFiles, NamesThatAreNotFilesGiveTheirReason) {
    qt::TempDir dir;
    fs::create_directories("rep.alg");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"absent.alg", "*** Erreur : fichier introuvable : absent.alg"},
        {"nulle/part.alg", "*** Erreur : répertoire introuvable : nulle/part.alg"},
        {"rep.alg", "*** Erreur : c'est un répertoire : rep.alg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qt::runProgram(kAlignor, {c.file, "2", "OUI"}, dir.path(), ""), 1);
        EXPECT_EQ(qt::utf8(qt::splitCrlf(qt::readFile("Fcompil.Vlm"))[0]), c.message);
        EXPECT_EQ(qt::readFile("Erreur.Vlm"), "0\r\n");
    }
}

}  // namespace
