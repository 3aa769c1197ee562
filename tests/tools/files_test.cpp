// Files of the runs and of the indenter: local files closed at return, French reasons for file
// errors, files rewritten whole or not at all, encodings and line ends kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "console/cp437.h"
#include "q/front.h"
#include "q/indenter.h"
#include "q/paths.h"
#include "tests/tools/support.h"

namespace {

using Lines = std::vector<std::string>;
using qt::prog;
using qt::runQ;

// What a procedure writes in its own file is on disk when it returns, also when it does not
// close the file itself, and also for files held in a local array or record.
TEST(LocalFiles, AreClosedWhenTheirModuleReturns) {
    qt::TempDir dir;
    auto o = runQ(prog("TYPE Paire = ENREGISTREMENT n : ENTIER ; f : FICHIER DE ENTIER ; FIN ;\n"
                       "VAR g : FICHIER DE ENTIER ; x : ENTIER ;\n"
                       "PROCEDURE Ecrit (nom : CHAINE ; v : ENTIER) ;\n"
                       "VAR f : FICHIER DE ENTIER ;\n"
                       "DEBUT OUVRIR (f, nom, ECRITURE) ; ECRIRE (f, v) ; FIN ;\n"
                       "PROCEDURE Range ;\n"
                       "VAR t : TABLEAU [1..2] DE FICHIER DE ENTIER ; p : Paire ;\n"
                       "DEBUT OUVRIR (t[2], 'b.txt', ECRITURE) ; ECRIRE (t[2], 7) ;\n"
                       "      OUVRIR (p.f, 'c.txt', ECRITURE) ; ECRIRE (p.f, 8) ; FIN ;\n",
                       "Ecrit ('a.txt', 5) ;\n"
                       "OUVRIR (g, 'a.txt', LECTURE) ; LIRE (g, x) ; ECRIRELN (x) ; FERMER (g) ;\n"
                       "Ecrit ('a.txt', 6) ; Range ;\n"
                       "OUVRIR (g, 'a.txt', LECTURE) ; LIRE (g, x) ; ECRIRELN (x) ; FERMER (g) ;\n"
                       "OUVRIR (g, 'b.txt', LECTURE) ; LIRE (g, x) ; ECRIRELN (x) ; FERMER (g) ;\n"
                       "OUVRIR (g, 'c.txt', LECTURE) ; LIRE (g, x) ; ECRIRELN (x) ; FERMER (g) ;"));
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.results(), (Lines{"5", "6", "7", "8"}));
}

// A file passed to a procedure stays the caller's: open after the call. So does the file of a
// record passed by value (a file is never copied).
TEST(LocalFiles, AFileParameterStaysOpen) {
    qt::TempDir dir;
    auto o = runQ(prog("TYPE Paire = ENREGISTREMENT n : ENTIER ; f : FICHIER DE ENTIER ; FIN ;\n"
                       "VAR g : FICHIER DE ENTIER ; p : Paire ; x : ENTIER ;\n"
                       "PROCEDURE Ajoute (VAR f : FICHIER DE ENTIER ; v : ENTIER) ;\nDEBUT ECRIRE (f, v) ; FIN ;\n"
                       "PROCEDURE Met (q : Paire) ;\nDEBUT ECRIRE (q.f, q.n) ; FIN ;",
                       "OUVRIR (g, 'a.txt', ECRITURE) ; Ajoute (g, 1) ; Ajoute (g, 2) ; FERMER (g) ;\n"
                       "OUVRIR (g, 'a.txt', LECTURE) ;\nTANTQUE NON FDF (g) FAIRE LIRE (g, x) ; ECRIRE (x) ; FTANTQUE ;\n"
                       "p.n := 3 ; OUVRIR (p.f, 'b.txt', ECRITURE) ; Met (p) ; ECRIRE (p.f, 4) ; FERMER (p.f) ;\n"
                       "OUVRIR (p.f, 'b.txt', LECTURE) ;\nTANTQUE NON FDF (p.f) FAIRE LIRE (p.f, x) ; ECRIRE (x) ; FTANTQUE ;"));
    EXPECT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.results(), (Lines{"1234"}));
}

const std::string kCalvex = TEST_BINARY_DIR "/bin/calvex";
const std::string kAlignor = TEST_BINARY_DIR "/bin/alignor";

struct RoundTrip {
    const char* name;
    std::string before, after;   // bytes of the file
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// Only the indentation and the keywords' case change: the encoding, the byte order mark, the
// line ends (also mixed ones), a last line without one, characters code page 437 lacks, and
// comments with their trailing blanks stay byte for byte (a line that goes on in a comment is
// left as it is).
const RoundTrip kRoundTrips[] = {
    {"LF", "algorithme A ;\ndebut\necrire ('x') ;\nfin.\n", "ALGORITHME A ;\nDEBUT\n  ECRIRE ('x') ;\nFIN.\n"},
    {"CR LF", "algorithme A ;\r\ndebut\r\necrire ('x') ;\r\nfin.\r\n",
     "ALGORITHME A ;\r\nDEBUT\r\n  ECRIRE ('x') ;\r\nFIN.\r\n"},
    {"no final line end", "algorithme A ;\ndebut\nfin.", "ALGORITHME A ;\nDEBUT\nFIN."},
    {"mixed line ends", "algorithme A ;\r\ndebut\nfin.\r\n", "ALGORITHME A ;\r\nDEBUT\nFIN.\r\n"},
    {"UTF-8 with letters code page 437 lacks",
     "algorithme A ;\ndebut\necrire ('5 € — œuvre È') ; // coût\nfin.\n",
     "ALGORITHME A ;\nDEBUT\n  ECRIRE ('5 € — œuvre È') ; // coût\nFIN.\n"},
    {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" "algorithme A ;\ndebut\necrire ('été') ;\nfin.\n",
     "\xEF\xBB\xBF" "ALGORITHME A ;\nDEBUT\n  ECRIRE ('été') ;\nFIN.\n"},
    {"code page 437", "algorithme A ;\ndebut\necrire ('\x82t\x82') ;\nfin.\n",
     "ALGORITHME A ;\nDEBUT\n  ECRIRE ('\x82t\x82') ;\nFIN.\n"},
    {"comment blanks kept", "algorithme A ;\ndebut { un   \n  deux }   \necrire (1) ; // fin   \nfin.\n",
     "ALGORITHME A ;\nDEBUT { un   \n  deux }   \n  ECRIRE (1) ; // fin   \nFIN.\n"},
};

class Encodings : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(Encodings, RoundTripThroughTheIndenter) {
    auto r = q::indent(GetParam().before, 2, true);
    ASSERT_TRUE(r.ok) << qt::utf8(q::listing(r.source, r.diags));
    EXPECT_EQ(r.text, GetParam().after);
    EXPECT_EQ(q::indent(r.text, 2, true).text, r.text);   // twice changes nothing
}

INSTANTIATE_TEST_SUITE_P(Table, Encodings, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return qt::caseName(info.param.name); });

TEST(Alignor, KeepsTheBackupApartFromTheFile) {
    struct Case {
        const char* file;
        const char* backup;
    } cases[] = {{"essai.alg", "essai.BAK"}, {"essai.bak", "essai.bak.BAK"}, {"ESSAI.BAK", "ESSAI.BAK.BAK"}};
    for (const auto& c : cases) {
        qt::TempDir dir;
        std::string text = "algorithme A ;\ndebut\nfin.\n";
        qt::writeFile(dir.file(c.file), text);
        EXPECT_EQ(qt::runProgram(kAlignor, {c.file, "2", "OUI"}, dir.path(), ""), 0) << c.file;
        EXPECT_EQ(qt::readFile(dir.file(c.file)), "ALGORITHME A ;\nDEBUT\nFIN.\n") << c.file;
        EXPECT_EQ(qt::readFile(dir.file(c.backup)), text) << c.file;
        EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "1\r\n");
    }
}

// On a full disk (a limit on file sizes) nothing is cut: the algorithm and its old copy stay,
// the listing says why and "Erreur.Vlm" says 0.
TEST(Alignor, AFailedWriteLosesNothing) {
    qt::TempDir dir;
    std::string text = "algorithme A ;\ndebut\n" + std::string(3000, ' ') + "ecrire (1) ;\nfin.\n";
    qt::writeFile(dir.file("a.alg"), text);
    qt::writeFile(dir.file("a.BAK"), "ancienne copie");
    qt::writeFile(dir.file("Fcompil.Vlm"), "");
    EXPECT_EQ(qt::runProgram("/usr/bin/prlimit", {"--fsize=2000", "--", kAlignor, "a.alg", "2", "OUI"}, dir.path(), ""), 1);
    EXPECT_EQ(qt::readFile(dir.file("a.alg")), text);
    EXPECT_EQ(qt::readFile(dir.file("a.BAK")), "ancienne copie");
    std::string listing = qt::utf8(qt::readFile(dir.file("Fcompil.Vlm")));
    EXPECT_NE(listing.find("écriture impossible de la copie a.BAK : disque plein"), std::string::npos) << listing;
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "0\r\n");
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << "temporary file left: " << e.path();
}

// A read-only algorithm in a directory that anyone may write to (as another user: root passes
// permissions by) is left as it is, with no copy beside it; the listing says why.
TEST(Alignor, AReadOnlyAlgorithmIsNotReplaced) {
    qt::TempDir dir;
    chmod(dir.path().c_str(), 0777);
    std::string text = "algorithme A ;\ndebut\nfin.\n";
    qt::writeFile(dir.file("a.alg"), text);
    chmod(dir.file("a.alg").c_str(), 0444);
    std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", kAlignor, "a.alg", "2", "OUI"};
    EXPECT_EQ(qt::runProgram("/usr/bin/setpriv", args, dir.path(), ""), 1);
    EXPECT_EQ(qt::readFile(dir.file("a.alg")), text);
    struct stat st {};
    ASSERT_EQ(stat(dir.file("a.alg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the file is still its owner's";
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.BAK")));
    std::string listing = qt::utf8(qt::readFile(dir.file("Fcompil.Vlm")));
    EXPECT_NE(listing.find("écriture impossible du fichier a.alg : accès refusé"), std::string::npos) << listing;
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "0\r\n");
}

// A simulation whose trace outgrows a limit on file sizes: every file that could not be written
// is named with the reason of its own failed write, not with whatever the run did last.
TEST(Calvex, AFullDiskIsSaidForTheTraceAndItsObjects) {
    qt::TempDir dir;
    qt::writeFile(dir.file("p.alg"), "ALGORITHME P ;\nVAR i, s : ENTIER ;\nDEBUT\n  s := 0 ;\n"
                                     "  POUR i := 1 A 30000 FAIRE\n    s := s + i ;\n  FPOUR ;\n  ECRIRELN (s) ;\nFIN.\n");
    std::string output;
    qt::runProgram("/usr/bin/prlimit", {"--fsize=20000", "--", kCalvex, "p.alg", "S", "OUI", "3"}, dir.path(), "", &output);
    for (const char* name : {"Simulation.Vlm", "Objets.Vlm"})
        EXPECT_NE(output.find(std::string("écriture impossible de ") + name + " : disque plein"), std::string::npos)
            << name << "\n" << output;
    EXPECT_EQ(output.find("code "), std::string::npos) << output;
}

// A name with accents in an algorithm (code page 437) stands for the file whose UTF-8 name it
// spells: such a file is read, and a new one gets that UTF-8 name, as every Linux name is.
TEST(Calvex, AccentedFileNamesAreTheirUtf8Names) {
    qt::TempDir dir;
    qt::writeFile(dir.file("données.txt"), "3\n4\n");
    std::filesystem::create_directory(dir.file("Résultats"));
    auto o = qt::runQIn(dir.path(), qt::prog("VAR f, g : FICHIER DE ENTIER ; x, s : ENTIER ;",
                                             "s := 0 ;\nOUVRIR (f, 'données.txt', LECTURE) ;\n"
                                             "TANTQUE NON FDF (f) FAIRE LIRE (f, x) ; s := s + x ; FTANTQUE ;\n"
                                             "FERMER (f) ;\nOUVRIR (g, 'résultats/somme é.txt', ECRITURE) ;\n"
                                             "ECRIRE (g, s) ;\nFERMER (g) ;\nOUVRIR (g, 'RéSULTATS/SOMME é.TXT', AJOUT) ;\n"
                                             "ECRIRE (g, 1) ;\nFERMER (g) ;\nECRIRELN (s) ;"));
    ASSERT_TRUE(o.ran) << o.error();
    EXPECT_EQ(o.error(), "");
    EXPECT_EQ(o.results(), std::vector<std::string>{"7"});
    EXPECT_EQ(qt::readFile(dir.file("Résultats/somme é.txt")), "7\r\n1\r\n");
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find('\x82'), std::string::npos) << "a code page 437 name: " << e.path();
}

struct ReasonCase {
    const char* name;
    const char* setup;   // what the test makes in the directory
    const char* open;    // the name the program opens
    const char* mode;
    const char* reason;
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

// Each French reason, from the situation that causes it (as another user where permissions
// matter: root passes them by).
const ReasonCase kReasons[] = {
    {"missing file", "", "absent.txt", "LECTURE", "fichier introuvable : 'absent.txt'"},
    {"missing directory", "", "rep/absent.txt", "LECTURE", "répertoire introuvable : 'rep/absent.txt'"},
    {"missing directory for writing", "", "rep/nouveau.txt", "ECRITURE", "répertoire introuvable"},
    {"a directory as a data file", "dir", "rep", "LECTURE", "c'est un répertoire : 'rep'"},
    {"a directory to write", "dir", "rep", "ECRITURE", "c'est un répertoire"},
    {"access refused", "locked", "rep/f.txt", "ECRITURE", "accès refusé"},
    {"disk full", "full", "plein.txt", "ECRITURE", "disque plein"},
    {"a file in place of a directory", "file", "rep/f.txt", "LECTURE", "répertoire introuvable : 'rep/f.txt'"},
    {"a file in place of a directory for adding", "file", "rep/f.txt", "AJOUT", "répertoire introuvable"},
    {"a file that may not be read", "unreadable", "rep", "LECTURE", "accès refusé"},
};

class FileReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(FileReasons, AreSaidInFrench) {
    const ReasonCase& c = GetParam();
    qt::TempDir dir;
    chmod(dir.path().c_str(), 0777);
    std::string setup = c.setup;
    if (setup == "dir" || setup == "locked") std::filesystem::create_directory(dir.file("rep"));
    if (setup == "locked") chmod(dir.file("rep").c_str(), 0555);
    if (setup == "full") std::filesystem::create_symlink("/dev/full", dir.file("plein.txt"));
    if (setup == "file" || setup == "unreadable") qt::writeFile(dir.file("rep"), "1\n");
    if (setup == "unreadable") chmod(dir.file("rep").c_str(), 0);
    bool write = std::string(c.mode) != "LECTURE";
    qt::writeFile(dir.file("p.alg"), std::string("ALGORITHME P ;\nVAR f : FICHIER DE ENTIER ;\nDEBUT\n  OUVRIR (f, '") +
                                         c.open + "', " + c.mode + ") ;\n" + (write ? "  ECRIRE (f, 1) ;\n  FERMER (f) ;\n" : "") +
                                         "FIN.\n");
    chmod(dir.file("p.alg").c_str(), 0666);
    std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", kCalvex, "p.alg", "N", "OUI", "3"};
    EXPECT_EQ(qt::runProgram("/usr/bin/setpriv", args, dir.path(), ""), 3);
    std::string results = qt::utf8(qt::readFile(dir.file("Resultats.Vlm")));
    EXPECT_NE(results.find(c.reason), std::string::npos) << results;
    EXPECT_EQ(results.find("No such"), std::string::npos) << results;
}

INSTANTIATE_TEST_SUITE_P(Table, FileReasons, ::testing::ValuesIn(kReasons),
                         [](const auto& info) { return qt::caseName(info.param.name); });

TEST(SourceText, ACharacterCodePage437LacksIsNamedWhereItIsTheFault) {
    auto c = q::compile("ALGORITHME A ;\nVAR x : ENTIER ;\nDEBUT\n  x := 5 € ;\nFIN.\n");
    ASSERT_EQ(c->diags.count(), 1u);
    EXPECT_EQ(c->diags.all()[0].text, "caractère inattendu U+20AC"_cp);
    EXPECT_NE(q::listing(c->source, c->diags).find("   4   x := 5 ? ;"), std::string::npos);
}

struct LongValue {
    const char* name;
    const char* decls;
    const char* body;
    std::string input;
    const char* kept;   // the end of the message, kept whole
};

void PrintTo(const LongValue& c, std::ostream* os) { *os << c.name; }

const LongValue kLongValues[] = {
    {"an integer read", "VAR x : ENTIER ;", "LIRE (x) ;", std::string(300, 'a'), "' pour x (ENTIER attendu)"},
    {"a real read", "VAR x : REEL ;", "LIRE (x) ;", std::string(200, 'r'), "' pour x (REEL attendu)"},
    {"a truth value read", "VAR b : BOOLEEN ;", "LIRE (b) ;", std::string(150, 'b'), "' pour b"},
    {"a number too large", "VAR x : ENTIER ;", "LIRE (x) ;", std::string(200, '9'), "' pour x"},
    {"a file name", "VAR f : FICHIER DE ENTIER ; s : CHAINE ;",
     "s := 'rep/' ; TANTQUE LONGUEUR (s) < 200 FAIRE s := s + 'nom' ; FTANTQUE ; OUVRIR (f, s, LECTURE) ;", "", "'"},
};

class LongValues : public ::testing::TestWithParam<LongValue> {};

// A run-time error that shows a long value or name stays on one line of the shell's windows,
// "*** Erreur d'exécution (ligne L) : " included: the value loses its middle.
TEST_P(LongValues, KeepTheRunTimeErrorOnOneLine) {
    const LongValue& c = GetParam();
    qt::TempDir dir;
    auto o = runQ(prog(c.decls, c.body), {c.input});
    ASSERT_FALSE(o.run.ok);
    std::string line = "*** Erreur d'exécution (ligne "_cp + std::to_string(o.run.errorLine) + ") : " + o.run.error;
    EXPECT_LE(line.size(), q::kWindowWidth) << o.error();
    EXPECT_NE(o.error().find("..."), std::string::npos) << o.error();
    std::string kept = c.kept;
    EXPECT_EQ(o.error().substr(o.error().size() - kept.size()), kept) << o.error();
}

INSTANTIATE_TEST_SUITE_P(Table, LongValues, ::testing::ValuesIn(kLongValues),
                         [](const auto& info) { return qt::caseName(info.param.name); });

TEST(LongValues, AValueThatFitsIsShownWhole) {
    // The longest value whose line is just the 120 characters of a window.
    size_t fits = q::kWindowWidth - ("*** Erreur d'exécution (ligne 4) : valeur non numérique : '' pour x (ENTIER attendu)"_cp).size();
    std::string value(fits, 'a');
    auto o = runQ(prog("VAR x : ENTIER ;", "LIRE (x) ;"), {value});
    EXPECT_EQ(o.run.errorLine, 4);
    EXPECT_EQ(o.error(), "valeur non numérique : '" + value + "' pour x (ENTIER attendu)");
    o = runQ(prog("VAR x : ENTIER ;", "LIRE (x) ;"), {value + "a"});
    EXPECT_NE(o.error().find("..."), std::string::npos);
}

TEST(LongValues, ASubstringOutsideItsStringIsSaidOnOneLine) {
    auto o = runQ(prog("VAR s : CHAINE ;", "s := 'abc' ; s := SOUSCHAINE (s, 1000, 1000) ;"), {});
    ASSERT_FALSE(o.run.ok);
    EXPECT_EQ(o.error(), "SOUSCHAINE hors de la chaîne : position 1000, longueur 1000, chaîne de 3 caractères");
    // With numbers of four digits at line 999 of an algorithm, it still fits a window's line.
    EXPECT_LE(("*** Erreur d'exécution (ligne 999) : "_cp + o.run.error).size(), q::kWindowWidth);
}

TEST(ExchangeLines, AreBrokenAtBlanks) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += (i ? " mot" : "mot") + std::to_string(i % 10);
    std::string fitted = q::fitLines(words + "\r\n", 120, "     ");
    for (const auto& line : qt::splitCrlf(fitted)) {
        EXPECT_LE(line.size(), 120u);
        EXPECT_NE(line.back(), ' ');
    }
    std::string joined;
    for (const auto& line : qt::splitCrlf(fitted)) joined += (joined.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
    EXPECT_EQ(joined, words);
    EXPECT_EQ(q::shortName(std::string(30, 'a') + std::string(40, 'b')).size(), 48u);
}

}  // namespace
