// The real programs in a temporary directory: command lines, exchange files in code page 437
// with CR LF, names matched ignoring case, the terminal in UTF-8, and no crash on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "console/cp437.h"
#include "q/front.h"
#include "q/indenter.h"
#include "tests/tools/support.h"

namespace {

const std::string kCalvex = TEST_BINARY_DIR "/bin/calvex";
const std::string kAlignor = TEST_BINARY_DIR "/bin/alignor";

std::string sample(const std::string& name) { return qt::shipped(qt::readFile(std::string(ALGOS_DIR) + "/" + name + ".alg")); }

// Checks both directions: an LF without a CR before it fails, and so does a CR without an LF after
// it. The text must also end with CR LF, so an empty file fails, and so does the "<absent>" that
// stands for a file that is not there.
bool allCrlf(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
    }
    return !text.empty() && text.substr(text.size() - 2) == "\r\n";
}

// No control character but the line end reaches the terminal.
bool cleanForTerminal(const std::string& out) {
    // The bytes are taken as unsigned: where char is signed, the bytes of a UTF-8 letter, all 0x80
    // or more, would be negative and count as control characters. A CR or a tab fails here too.
    for (unsigned char c : out)
        if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
    return true;
}

TEST(Calvex, ExecutesWithScriptedInputAndWritesTheExchangeFiles) {
    qt::TempDir dir;
    qt::writeFile(dir.file("ELEVES.ALG"), sample("eleves"));
    std::string out;
    // The file on disk is ELEVES.ALG and the argument eleves.alg. The typed marks mix a decimal
    // comma and a decimal point; both are accepted, and 12,5 comes back as 12.5 in the data file
    // below.
    int rc = qt::runProgram(kCalvex, {"eleves.alg", "N", "OUI", "3"}, dir.path(),
                            "3\nDupont\n12,5\nMartin\n17\nDurand\n9.5\n", &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_TRUE(cleanForTerminal(out));
    EXPECT_NE(out.find("Meilleur élève : MARTIN (17.0)\n"), std::string::npos) << out;   // UTF-8
    EXPECT_NE(out.find("Appuyer sur Entrée pour revenir à VELMORANT"), std::string::npos);
    std::string listing = qt::readFile(dir.file("Fcompil.Vlm"));
    EXPECT_TRUE(allCrlf(listing));
    EXPECT_EQ(listing.substr(0, 5), "   1 ");
    EXPECT_NE(listing.find("Nombre d'erreurs : 0\r\n"), std::string::npos);
    std::string data = qt::readFile(dir.file("Donnees.Vlm"));
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // file and leaves the pupils after the first unchecked.
    EXPECT_EQ(data.rfind("n = 3\r\nclasse[1].nom = Dupont\r\nclasse[1].note = 12.5\r\n", 0), 0u) << data;
    std::string results = qt::readFile(dir.file("Resultats.Vlm"));
    EXPECT_TRUE(allCrlf(results));
    EXPECT_NE(results.find("Meilleur \x82l\x8Ave : MARTIN (17.0)\r\n"), std::string::npos);   // code page 437
    EXPECT_EQ(qt::readFile(dir.file("Simulation.Vlm")), "<absent>");   // only a simulation writes it
}

TEST(Calvex, SimulationWritesTheTraceWithTheOptions) {
    qt::TempDir dir;
    qt::writeFile(dir.file("matrice.alg"), sample("matrice"));
    // The loop looked at makes 9 passes. A limit of 3 must announce 6 hidden passes and a limit of
    // 5 must announce 4; a limit of 10 hides none, so the announcement is not looked for.
    for (const char* limit : {"3", "5", "10"}) {
        int rc = qt::runProgram(kCalvex, {"MATRICE.ALG", "S", "NON", limit}, dir.path(), "");
        EXPECT_EQ(rc, 0);
        std::string trace = qt::readFile(dir.file("Simulation.Vlm"));
        ASSERT_TRUE(allCrlf(trace));
        auto lines = qt::splitCrlf(trace);
        EXPECT_LT(lines.size(), 600u);
        int n = std::atoi(limit);
        if (n < 9) {
            EXPECT_NE(trace.find("... " + std::to_string(9 - n) + " passages non affich\x82s"), std::string::npos);
        }
        EXPECT_NE(trace.find("+++ Sortie boucle \"POUR\""), std::string::npos);
        EXPECT_NE(trace.find("+++ Sortie boucle \"TANTQUE\""), std::string::npos);
    }
    // The same program and a limit of 3, but with "OUI": the trace must stay long, which shows
    // that the limit does not shorten a full trace.
    qt::runProgram(kCalvex, {"matrice.alg", "S", "OUI", "3"}, dir.path(), "");
    auto full = qt::splitCrlf(qt::readFile(dir.file("Simulation.Vlm")));
    EXPECT_GT(full.size(), 500u);
}

// Options as the shell may pass them, in any case, and any limit from 1 up (wrong values are
// refused before the run: tests/cli).
TEST(Calvex, OptionsInAnyCaseAndOddLimits) {
    qt::TempDir dir;
    qt::writeFile(dir.file("p.alg"), "ALGORITHME P ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n  POUR i := 1 A 20 FAIRE\r\n"
                                     "    ECRIRE (i) ;\r\n  FPOUR ;\r\nFIN.\r\n");
    // The program loops 20 times, and shown is the number of passes the trace must contain. With
    // "NON" it is the limit, but no more than 20, so 1000000 gives 20; with "OUI" it is 20
    // whatever the limit.
    struct Case {
        const char *trace, *limit;
        int shown;
    } cases[] = {{"NON", "3", 3},  {"non", "5", 5},  {"Non", "10", 10}, {"NON", "7", 7},
                 {"NON", "1", 1},  {"OUI", "3", 20}, {"oui", "10", 20}, {"NON", "1000000", 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trace) + " " + c.limit);
        // The trace of the previous case is removed first, so that the one read below can only
        // come from this run.
        std::filesystem::remove(dir.file("Simulation.Vlm"));
        EXPECT_EQ(qt::runProgram(kCalvex, {"P.ALG", "s", c.trace, c.limit}, dir.path(), ""), 0);
        std::string trace = qt::readFile(dir.file("Simulation.Vlm"));
        int passes = 0;
        // A trace line opens with a three-digit program line number, so the text of a pass starts
        // at index 3. The comparison adds 1 for such a line and 0 for any other.
        for (const auto& l : qt::splitCrlf(trace)) passes += l.find("Pour i <- ") == 3;
        EXPECT_EQ(passes, c.shown);
        if (c.shown < 20) {
            // The announcement carries the number of the FPOUR line, the sixth of the program.
            // With a limit of 3 it reads "006... 17 passages", for 20 - 3.
            EXPECT_NE(trace.find("006... " + std::to_string(20 - c.shown) + " passages non affich\x82s\r\n"),
                      std::string::npos);
        }
    }
}

// The windows keep 120 characters of a line: longer lines of the results, the data and the
// listing go on over several lines, and nothing is lost.
TEST(Calvex, LongLinesAreSplitForTheWindows) {
    qt::TempDir dir;
    // With its braces the comment has 132 characters, more than one window line even without the
    // statement before it, so the listing has to cut it as well as move it to a new line.
    std::string comment = "{" + std::string(130, '-') + "}";
    qt::writeFile(dir.file("l.alg"), "ALGORITHME L ;\r\nVAR s : CHAINE ;\r\nDEBUT\r\n  LIRE (s) ;\r\n  ECRIRELN (s, s) ; " +
                                         comment + "\r\nFIN.\r\n");
    std::string typed(150, 'y');
    EXPECT_EQ(qt::runProgram(kCalvex, {"l.alg", "S", "OUI", "3"}, dir.path(), typed + "\n"), 0);
    for (const char* name : {"Fcompil.Vlm", "Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm"}) {
        std::string text = qt::readFile(dir.file(name));
        EXPECT_TRUE(allCrlf(text)) << name;
        // The simulation file may reach 123 characters because the three digits of the line number
        // come before the 120 of text.
        for (const auto& l : qt::splitCrlf(text))
            EXPECT_LE(l.size(), std::string(name) == "Simulation.Vlm" ? 123u : 120u) << name << ": " << l;
    }
    // The program writes s twice on one line: 300 characters, which must come out as 120, 120 and
    // 60 with nothing added between the pieces.
    std::string results = qt::readFile(dir.file("Resultats.Vlm"));
    EXPECT_EQ(results, std::string(120, 'y') + "\r\n" + std::string(180, 'y') .substr(0, 120) + "\r\n" +
                           std::string(60, 'y') + "\r\n");
    // Broken at a blank; a word longer than a line is cut.
    EXPECT_EQ(qt::readFile(dir.file("Donnees.Vlm")),
              "s =\r\n" + std::string(120, 'y') + "\r\n" + std::string(30, 'y') + "\r\n");
    std::string listing = qt::readFile(dir.file("Fcompil.Vlm"));
    // The first 24 characters end at the semicolon; the blank after it is where the line breaks,
    // and it is dropped. Continuation lines start with five blanks, the width of the number
    // column, which leaves 115 characters of the comment on the first and 17 on the second.
    std::string line5 = "   5   ECRIRELN (s, s) ; " + comment;
    EXPECT_NE(listing.find(line5.substr(0, 24) + "\r\n     " + comment.substr(0, 115) + "\r\n     " + comment.substr(115) +
                           "\r\n"),
              std::string::npos)
        << listing;
}

TEST(Calvex, NamesIgnoreCaseAndBackslashes) {
    qt::TempDir dir;
    std::filesystem::create_directory(dir.file("Sous"));
    qt::writeFile(dir.file("Sous/Recursivite.Alg"), sample("recursivite"));
    std::string out;
    // The backslash has to be taken as a directory separator, and the file name has to match
    // although its case differs from the name on disk.
    int rc = qt::runProgram(kCalvex, {"Sous\\RECURSIVITE.ALG", "N", "OUI", "3"}, dir.path(), "5\n", &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(qt::readFile(dir.file("Resultats.Vlm")).find("5! = 120\r\n"), std::string::npos);
}

// The shell splits its command line at blanks: a name with blanks arrives in pieces.
TEST(Calvex, ANameWithBlanksArrivesInPiecesAndIsJoined) {
    qt::TempDir dir;
    qt::writeFile(dir.file("mon prog.alg"), sample("recursivite"));
    std::string out;
    // The name comes in two pieces followed by the three options. It can only be found if the
    // pieces are joined again with one blank, and the "S" must still be read as the mode, which
    // the trace file confirms.
    EXPECT_EQ(qt::runProgram(kCalvex, {"mon", "prog.alg", "S", "OUI", "3"}, dir.path(), "5\n", &out), 0) << out;
    EXPECT_NE(qt::readFile(dir.file("Resultats.Vlm")).find("5! = 120\r\n"), std::string::npos);
    EXPECT_FALSE(qt::readFile(dir.file("Simulation.Vlm")).empty()) << "a simulation: the trace is written";
    qt::writeFile(dir.file("a b c.alg"), "algorithme X ;\r\ndebut\r\nfin.\r\n");
    // alignor takes two options after the name instead of three, so here the first three arguments
    // make up the name. The keyword in capitals below proves that this very file was rewritten.
    EXPECT_EQ(qt::runProgram(kAlignor, {"a", "b", "c.alg", "2", "OUI"}, dir.path(), ""), 0);
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")).substr(0, 1), "1");
    EXPECT_EQ(qt::readFile(dir.file("a b c.alg")).substr(0, 13), "ALGORITHME X ");
}

// Linux names are UTF-8: the texts, which are code page 437, show their letters, not their bytes.
TEST(Calvex, AUtf8NameShowsItsLettersOnTheTerminalAndInTheFiles) {
    qt::TempDir dir;
    qt::writeFile(dir.file("élève.alg"), "ALGORITHME E ;\r\nDEBUT\r\n  ECRIRELN (1) ;\r\nFIN.\r\n");
    std::string out;
    EXPECT_EQ(qt::runProgram(kCalvex, {"élève.alg", "N", "OUI", "3"}, dir.path(), "", &out), 0) << out;
    EXPECT_NE(out.find("Exécution de élève.alg\n"), std::string::npos) << out;
    // No such file exists, so the status is 2 and the name is only quoted. The listing must hold
    // each é as the single byte 0x82, while the terminal shows the same name in UTF-8.
    EXPECT_EQ(qt::runProgram(kCalvex, {"été.alg", "S", "OUI", "3"}, dir.path(), "", &out), 2);
    EXPECT_NE(qt::readFile(dir.file("Fcompil.Vlm")).find("fichier introuvable : \x82t\x82.alg\r\n"), std::string::npos);
    EXPECT_NE(out.find("fichier introuvable : été.alg\n"), std::string::npos) << out;
    // The final dot after FIN is left out on purpose: this one error makes calvex print its error
    // count with the name, and makes alignor refuse the file further down.
    qt::writeFile(dir.file("noël.alg"), "ALGORITHME N ;\r\nDEBUT\r\nFIN\r\n");
    qt::runProgram(kCalvex, {"noël.alg", "N", "OUI", "3"}, dir.path(), "", &out);
    EXPECT_NE(out.find("noël.alg : 1 erreur"), std::string::npos) << out;
    EXPECT_EQ(qt::runProgram(kAlignor, {"élève.alg", "2", "OUI"}, dir.path(), "", &out), 0);
    EXPECT_NE(out.find("alignor : élève.alg arrangé\n"), std::string::npos) << out;
    qt::runProgram(kAlignor, {"noël.alg", "2", "OUI"}, dir.path(), "", &out);
    EXPECT_NE(out.find("alignor : noël.alg non arrangé"), std::string::npos) << out;
    qt::runProgram(kAlignor, {"été.alg", "2", "OUI"}, dir.path(), "", &out);
    EXPECT_NE(out.find("été.alg"), std::string::npos) << out;
}

TEST(Calvex, ErrorsStopBeforeRunningAndEveryFileSaysSo) {
    qt::TempDir dir;
    qt::writeFile(dir.file("erreurs.alg"), sample("erreurs"));
    std::string out;
    qt::runProgram(kCalvex, {"erreurs.alg", "S", "OUI", "3"}, dir.path(), "", &out);
    EXPECT_NE(qt::readFile(dir.file("Fcompil.Vlm")).find("Nombre d'erreurs : 5\r\n"), std::string::npos);
    // The count is the one given in the listing. The results file must hold the same text as the
    // data file, so that neither window is left with the output of an earlier run.
    EXPECT_EQ(qt::readFile(dir.file("Donnees.Vlm")),
              "Algorithme non simul\x82 : 5 erreurs de compilation (voir la liste)\r\n");
    EXPECT_EQ(qt::readFile(dir.file("Resultats.Vlm")), qt::readFile(dir.file("Donnees.Vlm")));
    // The trace gives each error under its line, so that a replay steps through them; the replay
    // drops the line it holds at the end of the file, the closing line.
    EXPECT_EQ(qt::readFile(dir.file("Simulation.Vlm")),
              cp437::fromUtf8("000Algorithme non simulé : 5 erreurs de compilation (voir la liste)\r\n"
              "017*** Erreur (ligne 17, colonne 3) : identificateur non déclaré : compteur\r\n"
              "018*** Erreur (ligne 18, colonne 8) : types incompatibles : ENTIER := CHAINE\r\n"
              "019*** Erreur (ligne 19, colonne 6) : condition non booléenne (ENTIER)\r\n"
              "021*** Erreur (ligne 21, colonne 10) : nombre d'arguments incorrect pour Carre : 1 attendu, 2 donnés\r\n"
              "022*** Erreur (ligne 22, colonne 6) : ';' attendu\r\n"
              "022=== Fin de la simulation\r\n"));
    EXPECT_NE(out.find("*** Erreur (ligne 17, colonne 3) : identificateur non déclaré : compteur\n"), std::string::npos);
}

// An exchange file that cannot be written (a directory in its place, a full disk) is said on the
// terminal; the run and the other files go on, and the exit status is the run's.
TEST(Calvex, AnExchangeFileThatCannotBeWrittenIsReported) {
    struct Case {
        const char* file;
        bool fullDevice;   // a link to /dev/full: opened, but every write fails
    };
    const Case cases[] = {{"Fcompil.Vlm", false}, {"Donnees.Vlm", false}, {"Resultats.Vlm", false},
                          {"Simulation.Vlm", false}, {"Simulation.Vlm", true}};
    const char* all[] = {"Fcompil.Vlm", "Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm"};
    for (const Case& c : cases) {
        // Not every system has /dev/full; without it this one case is skipped and the others still
        // run.
        if (c.fullDevice && !std::filesystem::exists("/dev/full")) continue;
        qt::TempDir dir;
        qt::writeFile(dir.file("p.alg"), "ALGORITHME P ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n  LIRE (i) ;\r\n"
                                         "  ECRIRELN (i * 2) ;\r\nFIN.\r\n");
        // A directory under the file's name makes opening it fail, while the link lets it open and
        // fails at the writes. The two cases reach the error at different moments and must be
        // reported alike.
        if (c.fullDevice) std::filesystem::create_symlink("/dev/full", dir.file(c.file));
        else std::filesystem::create_directory(dir.file(c.file));
        std::string out;
        EXPECT_EQ(qt::runProgram(kCalvex, {"p.alg", "S", "OUI", "3"}, dir.path(), "21\n", &out), 0) << c.file;
        // The expected text stops after the colon: the reason that follows differs between a
        // directory and a full device.
        EXPECT_NE(out.find(std::string("calvex : écriture impossible de ") + c.file + " : "), std::string::npos)
            << c.file << "\n" << out;
        // 42 is twice the 21 typed in: the program has read its input and written its result in
        // spite of the lost file.
        EXPECT_NE(out.find("42\n"), std::string::npos) << out;
        for (const char* other : all)
            if (std::string(other) != c.file) {
                // The file in trouble is left out of this check, as what stands in its place is
                // the directory or the link made above.
                EXPECT_NE(qt::readFile(dir.file(other)), "<absent>") << c.file << ": " << other;
            }
    }
}

// The program divides by i without ever giving it a value, so the test relies on an ENTIER
// variable starting at 0. What was written before the error stays in the results, and the message
// follows it.
TEST(Calvex, RunTimeErrorGoesToResultsAndTrace) {
    qt::TempDir dir;
    qt::writeFile(dir.file("d.alg"), "ALGORITHME D ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n  ECRIRELN ('avant') ;\r\n"
                                     "  i := 1 DIV i ;\r\nFIN.\r\n");
    std::string out;
    int rc = qt::runProgram(kCalvex, {"d.alg", "S", "OUI", "3"}, dir.path(), "", &out);
    // Status 3 is a program that started and stopped on an error, as opposed to 2 for an algorithm
    // that could not be opened.
    EXPECT_EQ(rc, 3);
    // The literal is cut after \x82 because a hexadecimal escape takes in every hex digit that
    // follows, and the c of "cution" is one.
    EXPECT_EQ(qt::readFile(dir.file("Resultats.Vlm")),
              "avant\r\n*** Erreur d'ex\x82" "cution (ligne 5) : division par z\x82ro (DIV)\r\n");
    EXPECT_NE(qt::readFile(dir.file("Simulation.Vlm")).find("005*** Erreur d'ex\x82"), std::string::npos);
    EXPECT_NE(out.find("*** Erreur d'exécution (ligne 5)"), std::string::npos) << out;
}

// A missing algorithm file is said in the exchange files; missing arguments end calvex before
// anything is written.
TEST(Calvex, MissingFileOrArguments) {
    qt::TempDir dir;
    std::string out;
    EXPECT_EQ(qt::runProgram(kCalvex, {"absent.alg", "S", "OUI", "3"}, dir.path(), "", &out), 2);
    EXPECT_NE(qt::readFile(dir.file("Fcompil.Vlm")).find("*** Erreur : "), std::string::npos);
    EXPECT_NE(qt::readFile(dir.file("Donnees.Vlm")), "<absent>");
    EXPECT_NE(qt::readFile(dir.file("Resultats.Vlm")), "<absent>");
    // A second directory is needed because the run above has left its exchange files in the first,
    // where their absence could no longer be checked.
    qt::TempDir empty;
    EXPECT_EQ(qt::runProgram(kCalvex, {}, empty.path(), "", &out), 2);
    EXPECT_EQ(qt::readFile(empty.file("Fcompil.Vlm")), "<absent>");
    EXPECT_EQ(qt::readFile(empty.file("Donnees.Vlm")), "<absent>");
}

// An algorithm that cannot be read says why, as alignor does: the reason, then the name.
TEST(Calvex, AnAlgorithmThatCannotBeReadSaysWhy) {
    qt::TempDir dir;
    std::filesystem::create_directory(dir.file("rep.alg"));
    // An ordinary file that one of the cases uses as if it were a directory: plat/x.alg must get
    // the same message as a path whose directory does not exist.
    qt::writeFile(dir.file("plat"), "");
    const struct {
        const char* name;
        const char* said;
    } cases[] = {
        {"absent.alg", "fichier introuvable : absent.alg"},
        {"rep.alg", "c'est un r\x82pertoire : rep.alg"},
        {"absent/x.alg", "r\x82pertoire introuvable : absent/x.alg"},
        {"plat/x.alg", "r\x82pertoire introuvable : plat/x.alg"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(qt::runProgram(kCalvex, {c.name, "N", "NON", "3"}, dir.path(), "", &out), 2) << c.name;
        EXPECT_NE(qt::readFile(dir.file("Fcompil.Vlm")).find(std::string("*** Erreur : ") + c.said + "\r\n"),
                  std::string::npos)
            << c.name << ": " << qt::readFile(dir.file("Fcompil.Vlm"));
    }
}

TEST(Calvex, TypedUtf8IsReadAsCodePage437AndEndOfInputDoesNotHang) {
    qt::TempDir dir;
    qt::writeFile(dir.file("n.alg"), "ALGORITHME N ;\r\nVAR s : CHAINE ;\r\nDEBUT\r\n  LIRE (s) ;\r\n"
                                     "  ECRIRELN (s, ' ', LONGUEUR (s)) ;\r\n  LIRE (s) ;\r\nFIN.\r\n");
    std::string out;
    // Only one line is typed for two LIRE, so the second one meets the end of the input and must
    // stop the run with an error instead of waiting.
    int rc = qt::runProgram(kCalvex, {"n.alg", "N", "OUI", "3"}, dir.path(), "Zoé\n", &out, 20);
    EXPECT_EQ(rc, 3);
    // The é arrives as two bytes and is stored as one, which is why LONGUEUR gives 3 below. The
    // second LIRE failed and leaves no line in the data.
    EXPECT_EQ(qt::readFile(dir.file("Donnees.Vlm")), "s = Zo\x82\r\n");
    EXPECT_NE(out.find("Zoé 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("plus rien à lire"), std::string::npos) << out;
}

// The string literals in the program are cut after \x07 and \x1b, since the letters b and c that
// follow are hex digits and would be taken into the escapes.
TEST(Calvex, OutputControlBytesShowAsGlyphs) {
    qt::TempDir dir;
    // A string with a BEL and an ESC byte must not reach the terminal as control characters.
    qt::writeFile(dir.file("c.alg"), "ALGORITHME C ;\r\nDEBUT\r\n  ECRIRELN ('a\x07" "b\x1b" "c') ;\r\nFIN.\r\n");
    std::string out;
    qt::runProgram(kCalvex, {"c.alg", "N", "OUI", "3"}, dir.path(), "", &out);
    EXPECT_TRUE(cleanForTerminal(out)) << out;
}

TEST(Alignor, IndentsKeepsABackupAndSignalsOne) {
    qt::TempDir dir;
    std::string original = "algorithme A ;\r\nvar i : entier ;\r\ndebut\r\npour i := 1 a 2 faire\r\n"
                           "ecrire (i) ;\r\nfpour ;\r\nfin.\r\n";
    qt::writeFile(dir.file("Prog.Alg"), original);
    // The 4 is the width of one level: 4 blanks before POUR and 8 before ECRIRE inside it. The
    // keywords typed in small letters come out in capitals.
    int rc = qt::runProgram(kAlignor, {"PROG.ALG", "4", "OUI"}, dir.path(), "");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "1\r\n");
    // The copy takes its name from the file on disk, Prog, and not from the PROG given as
    // argument, and it holds the text byte for byte as it was before the run.
    EXPECT_EQ(qt::readFile(dir.file("Prog.BAK")), original);
    std::string indented = qt::readFile(dir.file("Prog.Alg"));
    EXPECT_EQ(indented, "ALGORITHME A ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n    POUR i := 1 A 2 FAIRE\r\n"
                        "        ECRIRE (i) ;\r\n    FPOUR ;\r\nFIN.\r\n");
    // Nothing to change: the copy is still the text before this run, not the older one.
    qt::runProgram(kAlignor, {"prog.alg", "4", "OUI"}, dir.path(), "");
    // Text that is already indented must come out unchanged, otherwise each run would move the
    // program a little further.
    EXPECT_EQ(qt::readFile(dir.file("Prog.Alg")), indented);
    EXPECT_EQ(qt::readFile(dir.file("Prog.BAK")), indented);
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "1\r\n");
}

TEST(Alignor, FileWithErrorsIsLeftUntouched) {
    qt::TempDir dir;
    std::string bad = "ALGORITHME A ;\r\nDEBUT\r\n  SI VRAI ALORS\r\nFIN.\r\n";
    qt::writeFile(dir.file("bad.alg"), bad);
    qt::runProgram(kAlignor, {"bad.alg", "2", "NON"}, dir.path(), "");
    EXPECT_EQ(qt::readFile(dir.file("bad.alg")), bad);
    EXPECT_EQ(qt::readFile(dir.file("bad.BAK")), "<absent>");
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "0\r\n");
    std::string listing = qt::readFile(dir.file("Fcompil.Vlm"));
    EXPECT_NE(listing.find("*** Erreur (ligne 3, colonne 16) : 'FSI' attendu\r\n"), std::string::npos) << listing;
    qt::runProgram(kAlignor, {"absent.alg", "2", "NON"}, dir.path(), "");
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "0\r\n");
}

// Random bytes, truncated samples and mutated samples: both programs end normally with their
// exchange files written, whatever they are given.
TEST(BadInput, NeverCrashesEitherProgram) {
    qt::TempDir dir;
    // The seed is fixed and the numbers are reduced with % instead of a library distribution,
    // whose results may differ between implementations. Adding or removing a draw changes the
    // inputs that come after it.
    std::mt19937 rng(1234);
    std::vector<std::string> inputs;
    for (const char* name : {"tri", "eleves", "fichier", "chaines", "calculette"}) {
        std::string s = sample(name);
        // The cut leaves from 0 to size - 1 bytes, so a truncated sample is always shorter than
        // the sample and may be empty.
        for (int k = 0; k < 3; ++k) inputs.push_back(s.substr(0, rng() % s.size()));
        std::string m = s;
        for (int k = 0; k < 20; ++k) m[rng() % m.size()] = static_cast<char>(rng() % 256);
        inputs.push_back(m);
    }
    for (int k = 0; k < 5; ++k) {
        std::string g(1 + rng() % 3000, '\0');
        for (auto& c : g) c = static_cast<char>(rng() % 256);
        inputs.push_back(g);
    }
    inputs.push_back("");
    // 5000 opening parentheses that are never closed: nesting this deep tries a parser that calls
    // itself for each level.
    inputs.push_back(std::string(5000, '('));
    for (size_t i = 0; i < inputs.size(); ++i) {
        // These files are removed before each input, so that finding them afterwards shows that
        // this run wrote them and not the one before.
        for (const char* f : {"Fcompil.Vlm", "Donnees.Vlm", "Resultats.Vlm", "Erreur.Vlm"})
            std::filesystem::remove(dir.file(f));
        qt::writeFile(dir.file("f.alg"), inputs[i]);
        int rc = qt::runProgram(kCalvex, {"f.alg", "S", "NON", "3"}, dir.path(), "1\n2\n", nullptr, 120);
        // Any status from 0 up is accepted, since a damaged program may well be refused or stop on
        // an error; only a negative one fails.
        EXPECT_GE(rc, 0) << "calvex, input " << i;
        EXPECT_NE(qt::readFile(dir.file("Fcompil.Vlm")), "<absent>") << i;
        EXPECT_NE(qt::readFile(dir.file("Donnees.Vlm")), "<absent>") << i;
        EXPECT_NE(qt::readFile(dir.file("Resultats.Vlm")), "<absent>") << i;
        EXPECT_NE(qt::readFile(dir.file("Simulation.Vlm")), "<absent>") << i;
        // The input is written again so that alignor starts from the same bytes, whatever the
        // calvex run may have done to the file.
        qt::writeFile(dir.file("f.alg"), inputs[i]);
        rc = qt::runProgram(kAlignor, {"f.alg", "2", "OUI"}, dir.path(), "", nullptr, 60);
        EXPECT_GE(rc, 0) << "alignor, input " << i;
        std::string code = qt::readFile(dir.file("Erreur.Vlm"));
        EXPECT_TRUE(code == "0\r\n" || code == "1\r\n") << i;
    }
}

TEST(BadInput, LibraryHandlesManyMutations) {
    qt::TempDir dir;
    std::mt19937 rng(99);
    std::vector<std::string> bases;
    for (const char* name : {"somme", "tri", "eleves", "fichier", "chaines", "recursivite", "hanoi", "dichotomie"})
        bases.push_back(sample(name));
    for (int k = 0; k < 400; ++k) {
        std::string s = bases[k % bases.size()];
        // From 1 to 5 edits, each applied to the result of the one before. The 400 rounds take the
        // 8 samples in turn, 50 rounds each.
        int edits = 1 + rng() % 5;
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % s.size();
            // One byte is overwritten, or 1 to 10 bytes are erased (fewer near the end, where
            // erase stops), or up to 19 bytes copied from the text itself are inserted, which
            // gives repeated or misplaced pieces of real code.
            switch (rng() % 3) {
            case 0: s[at] = static_cast<char>(rng() % 256); break;
            case 1: s.erase(at, 1 + rng() % 10); break;
            default: s.insert(at, s.substr(rng() % s.size(), rng() % 20)); break;
            }
            // An erase can remove the last bytes. The next edit and the indenter need some text,
            // and rng() % s.size() would divide by zero on an empty one.
            if (s.empty()) s = "x";
        }
        qt::Options opt;
        opt.simulate = k % 2;
        opt.fullTrace = false;
        // A mutation can turn a loop or a recursion into an endless one; the limits on steps and
        // depth make such a program stop.
        opt.maxSteps = 200000;
        opt.maxDepth = 200;
        auto o = qt::runQ(s, {"3", "1 2 3", "abc", "4"}, opt);
        (void)q::listing(o.compiled->source, o.compiled->diags);
        auto r = q::indent(s, 2, true);
        // Most of the point is in not crashing, so a refused text needs no further check. When the
        // indenter accepts one, a second pass over its own output must change nothing.
        if (r.ok) {
            EXPECT_EQ(q::indent(r.text, 2, true).text, r.text);
        }
    }
}

}  // namespace
