// Files of the runs and of the indenter: local files closed at return, French reasons for file
// errors, files rewritten whole or not at all, encodings and line ends kept.
#include <gtest/gtest.h>

#include "console/cp437.h"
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

// A file passed to a procedure stays the caller's: open after the call.
TEST(LocalFiles, AFileParameterStaysOpen) {
    qt::TempDir dir;
    auto o = runQ(prog("VAR g : FICHIER DE ENTIER ; x : ENTIER ;\n"
                       "PROCEDURE Ajoute (VAR f : FICHIER DE ENTIER ; v : ENTIER) ;\nDEBUT ECRIRE (f, v) ; FIN ;",
                       "OUVRIR (g, 'a.txt', ECRITURE) ; Ajoute (g, 1) ; Ajoute (g, 2) ; FERMER (g) ;\n"
                       "OUVRIR (g, 'a.txt', LECTURE) ;\nTANTQUE NON FDF (g) FAIRE LIRE (g, x) ; ECRIRE (x) ; FTANTQUE ;"));
    EXPECT_TRUE(o.run.ok) << o.error();
    EXPECT_EQ(o.results(), (Lines{"12"}));
}

}  // namespace
