// The Pascal back end: the names it writes, the translation of each construct (small programs
// and the Pascal expected for them), and what the translations do when run: the same messages
// at the same lines as calvex, the same numbers written and read.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "q/format.h"
#include "q/interp.h"
#include "traduq/pascal_names.h"
#include "traduq/to_pascal.h"

namespace {

using traduq::pascal::NameSet;

// Compiles the source and hands the program to the back end. A diagnostic fails the test with its
// first message but doesn't stop it, because EXPECT lets the translation go on.
std::string translate(const std::string& utf8Source) {
    auto c = q::compile(utf8Source);
    EXPECT_TRUE(c->diags.empty()) << (c->diags.empty() ? "" : cp437::textToUtf8(c->diags.sorted()[0].text));
    // toPascal's text is in code page 437. It is converted here so that it can be compared with
    // the UTF-8 texts below, and it is also the form in which pascalScreen writes prog.pas.
    // Accented letters inside Pascal strings come out as character codes, so 'Zoé' is written
    // 'Zo'#130, while those in comments stay letters.
    return cp437::textToUtf8(traduq::toPascal(*c));
}

// The translation after its library: the algorithm's own part.
std::string algorithmPart(const std::string& pascal) {
    // The marker separates the run-time library from the algorithm's own part.
    size_t at = pascal.find("{ ---- L'algorithme ---- }\n\n");
    // 28 is the length of the marker with its two line ends, so the two must change together.
    // Without the marker the whole text is returned, and a comparison then fails with everything
    // shown.
    return at == std::string::npos ? pascal : pascal.substr(at + 28);
}

// ---- names ---------------------------------------------------------------------------------

TEST(PascalNames, ValidUniqueAndClearOfPascal) {
    // The two lists go in pairs: want[i] is what the set must answer for taken[i] after it has
    // already given out the names before it. The order within a row therefore matters.
    struct Case {
        std::vector<std::string> taken;   // code page 437 names, in order
        std::vector<std::string> want;
    };
    // In the second row élève loses its accents and takes eleve, the next name gets an underscore,
    // and ELEVE, which clashes with both when case is ignored, gets _2. "na\x8B" and "f" are
    // separate literals because f is a hexadecimal digit: joined, they would be read as one longer
    // escape.
    const Case cases[] = {
        {{"begin", "Type", "string", "writeln", "Result"}, {"begin_", "Type_", "string_", "writeln_", "Result_"}},
        {{"\x82l\x8Ave", "eleve", "ELEVE"}, {"eleve", "eleve_", "ELEVE_2"}},   // élève, then its ASCII twins
        {{"Rogne", "Erreur", "Fichier", "i"}, {"Rogne_", "Erreur_", "Fichier_", "i"}},   // the library's names
        {{"x", "X"}, {"x", "X_"}},   // Pascal ignores case, as Q does
        {{"\x91on", "na\x8B" "f"}, {"aeon", "naif"}},   // æon, naïf
    };
    // A new set for each row keeps the names taken in one row from changing the answers of the
    // next.
    for (const auto& c : cases) {
        NameSet set;
        for (size_t i = 0; i < c.taken.size(); ++i) EXPECT_EQ(set.take(c.taken[i]), c.want[i]) << c.want[i];
    }
    // A local name may hide a global variable, but not a global type, constant or module.
    NameSet fixed, local;
    // local starts empty, so the underscore on vect can come only from the fixed set, which holds
    // the name as Vect. The clash is thus found across two sets and without regard to case. n is
    // in neither set and stays as it is.
    fixed.add("Vect");
    EXPECT_EQ(local.take("vect", &fixed), "vect_");
    EXPECT_EQ(local.take("n", &fixed), "n");
}

// The variable classe bears the algorithm's name, end is a reserved word, and Length, Repeat and
// result are names that Pascal already uses. The body writes several of them with other capitals,
// as in CLASSE.END, and must still come out with the renamed spelling of the declaration.
TEST(PascalNames, ClashesInAProgramAreRenamedEverywhere) {
    std::string p = algorithmPart(translate(
        "ALGORITHME Classe ;\n"
        "TYPE Fiche = ENREGISTREMENT\n  end, nom : CHAINE ;\nFIN ;\n"
        "VAR classe : Fiche ;\n    Length : ENTIER ;\n"
        "FONCTION Repeat (n : ENTIER) : ENTIER ;\nVAR result : ENTIER ;\nDEBUT\n  result := n ;\n  RETOURNER result ;\nFIN ;\n"
        "DEBUT\n  CLASSE.END := 'a' ;\n  LENGTH := repeat (2) ;\nFIN.\n"));
    // The local result_ is set to 0 before the body because a Pascal local variable starts with no
    // defined value. The try and finally let Sortir match Entrer even though Exit leaves in the
    // middle of the function. The algorithm's name is not in this text, since the program line
    // stands before the marker.
    EXPECT_EQ(p,
              "type\n"
              "  Fiche = record\n"
              "    end_, nom: string;\n"
              "  end;\n"
              "var\n"
              "  classe_: Fiche;\n"
              "  Length_: Int64;\n"
              "\n"
              "function Repeat_(n: Int64): Int64;\n"
              "var\n"
              "  result_: Int64;\n"
              "begin\n"
              "  Entrer;\n"
              "  result_ := 0;\n"
              "  try\n"
              "    Pas(10); result_ := n;\n"
              "    Pas(11); Exit(result_);\n"
              "  finally\n"
              "    Sortir;\n"
              "  end;\n"
              "end;\n"
              "\n"
              "begin\n"
              "  Commencer;\n"
              "  Pas(14); classe_.end_ := 'a';\n"
              "  Pas(15); Length_ := Repeat_(2);\n"
              "end.\n");
}

// ---- constructs --------------------------------------------------------------------------------

struct Golden {
    // Printed when the comparison fails, to tell which program it was.
    const char* name;
    const char* source;   // UTF-8
    const char* pascal;   // the algorithm's part, UTF-8
};

const Golden kGoldens[] = {
    {"declarations",
     "ALGORITHME Formes ;\n"
     "{ des types de toutes les sortes }\n"
     "CONST N = 3 ;\n      Pi = 3.14159 ;\n      Nom = 'Zoé' ;\n"
     "TYPE Vect = TABLEAU [1..N] DE ENTIER ;\n     Copie = TABLEAU [1..3] DE ENTIER ;\n"
     "     Point = ENREGISTREMENT\n               x, y : REEL ;\n             FIN ;\n"
     "VAR t : TABLEAU [0..N - 1, 1..2] DE BOOLEEN ;\n    u : Vect ;\n    p : Point ;\n"
     "    f : FICHIER DE Point ;\n"
     "DEBUT\n  u[N] := LONGUEUR (Nom) ; // la longueur\n  t[0, 1] := VRAI ;\n  p.x := Pi * u[N] ;\nFIN.\n",
     "{ des types de toutes les sortes }\n"
     "const\n"
     "  N = 3;\n"
     "  Pi = Double(3.14159);\n"
     "  Nom = 'Zo'#130;\n"
     "type\n"
     "  Vect = array[1..N] of Int64;\n"
     "  Copie = Vect;\n"
     "  Point = record\n"
     "    x, y: Double;\n"
     "  end;\n"
     "  TT = array[0..N - 1, 1..2] of Boolean;\n"
     "var\n"
     "  t: TT;\n"
     "  u: Vect;\n"
     "  p: Point;\n"
     "  f: Fichier;  { fichier de Point }\n"
     "\n"
     "begin\n"
     "  Commencer;\n"
     "  Pas(16); u[N] := Length(Nom); // la longueur\n"
     "  Pas(17); t[0, 1] := True;\n"
     "  Pas(18); p.x := Pi * u[N];\n"
     "end.\n"},
    {"loops",
     "ALGORITHME Boucles ;\nVAR i, s : ENTIER ;\n    b : BOOLEEN ;\n"
     "DEBUT\n"
     "  POUR i := 10 A 1 PAS -1 FAIRE\n    SI i MOD 2 = 0 ALORS\n      s := s - i ;\n    SINON\n      s := s + 1 ;\n"
     "      b := NON b ;\n    FSI ;\n  FPOUR ;\n"
     "  POUR i := 1 A 9 PAS 3 FAIRE\n    ECRIRE (i, ' ') ;\n  FPOUR ;\n"
     "  TANTQUE s > 0 ET NON b FAIRE\n    s := s DIV 2 ;\n  FTANTQUE ;\n"
     "  REPETER\n    s := s + 1 ;\n  JUSQUA s >= 3 OU b ;\n"
     "FIN.\n",
     "var\n"
     "  i, s: Int64;\n"
     "  b: Boolean;\n"
     "\n"
     "var\n"
     "  valeur_i: Int64;\n"
     "  fin_i: Int64;\n"
     "\n"
     "begin\n"
     "  Commencer;\n"
     "  Pas(5); for i := 10 downto 1 do\n"
     "  begin\n"
     "    Pas(5);\n"
     "    Pas(6); if i mod 2 = 0 then\n"
     "    begin\n"
     "      Pas(7); s := s - i;\n"
     "    end\n"
     "    else\n"
     "    begin\n"
     "      Pas(9); s := s + 1;\n"
     "      Pas(10); b := not b;\n"
     "    end;\n"
     "  end;\n"
     "  Pas(13); valeur_i := 1;\n"
     "  fin_i := 9;\n"
     "  while valeur_i <= fin_i do\n"
     "  begin\n"
     "    Pas(13);\n"
     "    i := valeur_i;\n"
     "    Pas(14); Ecrire(Chaine(i) + ' ');\n"
     "    if not Avancer(valeur_i, 3) then\n"
     "      Break;\n"
     "  end;\n"
     "  Pas(16); while (s > 0) and not b do\n"
     "  begin\n"
     "    Pas(17); s := s div 2;\n"
     "    Pas(16);\n"
     "  end;\n"
     "  Pas(19); repeat\n"
     "    Pas(20); s := s + 1;\n"
     "    Pas(21);\n"
     "  until (s >= 3) or b;\n"
     "end.\n"},
    {"cases",
     "ALGORITHME Choix ;\nVAR n : ENTIER ;\n    m : CHAINE ;\n"
     "DEBUT\n  LIRE (n, m) ;\n"
     "  CAS n MOD 3 DE\n    0 : ECRIRELN ('zéro') ;\n    1, 2 : ECRIRELN ('un ou deux') ;\n           n := 0 ;\n"
     "  SINON\n    ECRIRELN ('autre') ;\n  FCAS ;\n"
     "  CAS m + '!' DE\n    'oui!' : ECRIRELN ('oui') ;\n    'non!', 'no!' : ECRIRELN ('non') ;\n  FCAS ;\n"
     "FIN.\n",
     "var\n"
     "  n: Int64;\n"
     "  m: string;\n"
     "\n"
     "begin\n"
     "  Commencer;\n"
     "  Pas(5); Lire(n, 'n', 5);\n"
     "  Lire(m, 'm', 5);\n"
     "  Pas(6); case n mod 3 of\n"
     "    0:\n"
     "    begin\n"
     "      Pas(7); Ecrireln('z'#130'ro');\n"
     "    end;\n"
     "    1, 2:\n"
     "    begin\n"
     "      Pas(8); Ecrireln('un ou deux');\n"
     "      Pas(9); n := 0;\n"
     "    end;\n"
     "  else\n"
     "    Pas(11); Ecrireln('autre');\n"
     "  end;\n"
     "  Pas(13); if m + '!' = 'oui!' then\n"
     "  begin\n"
     "    Pas(14); Ecrireln('oui');\n"
     "  end\n"
     "  else if (m + '!' = 'non!') or (m + '!' = 'no!') then\n"
     "  begin\n"
     "    Pas(15); Ecrireln('non');\n"
     "  end;\n"
     "end.\n"},
    {"modules",
     "ALGORITHME Modules ;\nTYPE Table = TABLEAU [1..3] DE ENTIER ;\nVAR t : Table ;\n\n"
     "FONCTION Pair (n : ENTIER) : BOOLEEN ;\nDEBUT\n  SI n = 0 ALORS\n    RETOURNER VRAI ;\n  FSI ;\n"
     "  RETOURNER Impair (n - 1) ;\nFIN ;\n\n"
     "FONCTION Impair (n : ENTIER) : BOOLEEN ;\nDEBUT\n  RETOURNER NON Pair (n) ;\nFIN ;\n\n"
     "PROCEDURE Remplir (VAR v : Table ; a, b : ENTIER) ;\nVAR i : ENTIER ;\nDEBUT\n"
     "  POUR i := 1 A 3 FAIRE\n    v[i] := a + b * i ;\n  FPOUR ;\nFIN ;\n\n"
     "FONCTION Initiale (m : CHAINE) : CARACTERE ;\nDEBUT\n  SI LONGUEUR (m) > 0 ALORS\n"
     "    RETOURNER SOUSCHAINE (m, 1, 1) ;\n  FSI ;\nFIN ;\n\n"
     "DEBUT\n  Remplir (t, 1, 2) ;\n  ECRIRELN (Pair (4), Initiale ('Zoé')) ;\nFIN.\n",
     "type\n"
     "  Table = array[1..3] of Int64;\n"
     "var\n"
     "  t: Table;\n"
     "\n"
     "function Impair(n: Int64): Boolean; forward;\n"
     "\n"
     "function Pair(n: Int64): Boolean;\n"
     "begin\n"
     "  Entrer;\n"
     "  try\n"
     "    Pas(7); if n = 0 then\n"
     "    begin\n"
     "      Pas(8); Exit(True);\n"
     "    end;\n"
     "    Pas(10); Exit(Impair(n - 1));\n"
     "  finally\n"
     "    Sortir;\n"
     "  end;\n"
     "end;\n"
     "\n"
     "function Impair(n: Int64): Boolean;\n"
     "begin\n"
     "  Entrer;\n"
     "  try\n"
     "    Pas(15); Exit(not Pair(n));\n"
     "  finally\n"
     "    Sortir;\n"
     "  end;\n"
     "end;\n"
     "\n"
     "procedure Remplir(var v: Table; a, b: Int64);\n"
     "var\n"
     "  i: Int64;\n"
     "begin\n"
     "  Entrer;\n"
     "  i := 0;\n"
     "  Pas(21); for i := 1 to 3 do\n"
     "  begin\n"
     "    Pas(21);\n"
     "    Pas(22); v[i] := a + b * i;\n"
     "  end;\n"
     "  Sortir;\n"
     "end;\n"
     "\n"
     "function Initiale(m: string): Char;\n"
     "begin\n"
     "  Entrer;\n"
     "  try\n"
     "    Pas(28); if Length(m) > 0 then\n"
     "    begin\n"
     "      Pas(29); Exit(Caractere(Souschaine(m, 1, 1, 29), 29));\n"
     "    end;\n"
     "    Erreur(31, 'la fonction Initiale s''est termin'#130'e sans RETOURNER');\n"
     "  finally\n"
     "    Sortir;\n"
     "  end;\n"
     "end;\n"
     "\n"
     "begin\n"
     "  Commencer;\n"
     "  Pas(34); Remplir(t, 1, 2);\n"
     "  Pas(35); Ecrireln(Chaine(Pair(4)) + Initiale('Zo'#130));\n"
     "end.\n"},
    {"files",
     "ALGORITHME Fichiers ;\nTYPE Point = ENREGISTREMENT\n  x, y : ENTIER ;\nFIN ;\n"
     "VAR f : FICHIER DE Point ;\n    g : FICHIER DE REEL ;\n    p : Point ;\n"
     "DEBUT\n  OUVRIR (f, 'p.txt', ECRITURE) ;\n  ECRIRE (f, p) ;\n  FERMER (f) ;\n"
     "  OUVRIR (g, 'r.txt', AJOUT) ;\n  ECRIRE (g, 1, 2.5) ;\n  FERMER (g) ;\n"
     "  OUVRIR (f, 'p.txt', LECTURE) ;\n  TANTQUE NON FDF (f) FAIRE\n    LIRE (f, p) ;\n  FTANTQUE ;\nFIN.\n",
     "type\n"
     "  Point = record\n"
     "    x, y: Int64;\n"
     "  end;\n"
     "var\n"
     "  f: Fichier;  { fichier de Point }\n"
     "  g: Fichier;  { fichier de Double }\n"
     "  p: Point;\n"
     "\n"
     "procedure LireValeur(var f: Fichier; const nom: string; var v: Point; ligne: Int64); overload;\n"
     "begin\n"
     "  begin\n"
     "    LireValeur(f, nom, v.x, ligne);\n"
     "    LireValeur(f, nom, v.y, ligne);\n"
     "  end;\n"
     "end;\n"
     "\n"
     "procedure EcrireValeur(var f: Fichier; const nom: string; const v: Point; ligne: Int64); overload;\n"
     "begin\n"
     "  begin\n"
     "    EcrireValeur(f, nom, v.x, ligne);\n"
     "    EcrireValeur(f, nom, v.y, ligne);\n"
     "  end;\n"
     "end;\n"
     "\n"
     "begin\n"
     "  Commencer;\n"
     "  Pas(9); Ouvrir(f, 'p.txt', Ecriture, 9);\n"
     "  Pas(10); EcrireValeur(f, 'f', p, 10);\n"
     "  Pas(11); Fermer(f, 'f', 11);\n"
     "  Pas(12); Ouvrir(g, 'r.txt', Ajout, 12);\n"
     "  Pas(13); EcrireValeur(g, 'g', Reel(1), 13);\n"
     "  EcrireValeur(g, 'g', 2.5, 13);\n"
     "  Pas(14); Fermer(g, 'g', 14);\n"
     "  Pas(15); Ouvrir(f, 'p.txt', Lecture, 15);\n"
     "  Pas(16); while not Fdf(f, 'f', 16) do\n"
     "  begin\n"
     "    Pas(17); LireValeur(f, 'f', p, 17);\n"
     "    Pas(16);\n"
     "  end;\n"
     "end.\n"},
    {"comments",
     "(* en tête *)\nALGORITHME Notes ;\nVAR x : ENTIER ; { le compteur }\nDEBUT\n"
     "  { un { mal fermé }\n  x := 1 ; // fin *) de ligne\n  (* avec } dedans *)\n"
     "  x := 2 ;\n  { $R- n'est pas une directive }\nFIN.\n",
     "var\n"
     "  x: Int64; { le compteur }\n"
     "\n"
     "begin\n"
     "  Commencer;\n"
     "  (* un { mal fermé *)\n"
     "  Pas(6); x := 1; // fin *) de ligne\n"
     "  (* avec } dedans *)\n"
     "  Pas(8); x := 2;\n"
     "  { $R- n'est pas une directive }\n"
     "end.\n"},
};

// The library is cut off before the comparison, so a change to it leaves these texts valid. Free
// Pascal isn't called here: the PascalRun tests below are the ones that compile and run
// translations.
TEST(PascalTranslation, EachConstructAsATeacherWouldWriteIt) {
    for (const auto& g : kGoldens) EXPECT_EQ(algorithmPart(translate(g.source)), g.pascal) << g.name;
}

// Two places where Pascal wants more than Q says: a module's own type read or written in a
// file is declared where the file's readers are, and arrays of the same sizes with other
// bounds are converted by name.
TEST(PascalTranslation, ModuleFileTypesAndOtherBounds) {
    std::string p = algorithmPart(translate(
        "ALGORITHME Types ;\nTYPE Trois = TABLEAU [1..3] DE ENTIER ;\nVAR a : Trois ;\n    b : TABLEAU [0..2] DE ENTIER ;\n"
        "    s : ENREGISTREMENT t : TABLEAU [10..12] DE ENTIER ; FIN ;\n"
        "PROCEDURE Sauve (VAR x : Trois) ;\nTYPE Point = ENREGISTREMENT\n  l : TABLEAU [1..2] DE REEL ;\n"
        "  q : TABLEAU [1..2] DE ENREGISTREMENT u : ENTIER ; FIN ;\nFIN ;\n"
        "VAR f : FICHIER DE Point ;\n    p : Point ;\n    g : FICHIER DE ENREGISTREMENT z : ENTIER ; FIN ;\n"
        "    w : ENREGISTREMENT z : ENTIER ; FIN ;\n"
        "DEBUT\n  ECRIRE (f, p) ;\n  ECRIRE (g, w) ;\nFIN ;\n"
        "DEBUT\n  a := b ;\n  s.t := a ;\n  Sauve (b) ;\nFIN.\n"));
    // These pieces are looked for separately, so neither their order nor the text between them is
    // checked. g and w have the same unnamed record type, and a single Sauve_W with its own
    // EcrireValeur serves both.
    for (const char* part :
         {"type\n  TS_t = array[10..12] of Int64;\n  TS = record\n    t: TS_t;\n  end;\n",
          "type\n  Sauve_PointL = array[1..2] of Double;\n  Sauve_PointQElement = record\n    u: Int64;\n  end;\n"
          "  Sauve_PointQ = array[1..2] of Sauve_PointQElement;\n  Sauve_Point = record\n    l: Sauve_PointL;\n"
          "    q: Sauve_PointQ;\n  end;\n  Sauve_W = record\n    z: Int64;\n  end;\n",
          "procedure EcrireValeur(var f: Fichier; const nom: string; const v: Sauve_Point; ligne: Int64); overload;",
          "procedure EcrireValeur(var f: Fichier; const nom: string; const v: Sauve_W; ligne: Int64); overload;",
          "type\n  Point = Sauve_Point;\nvar\n  f: Fichier;  { fichier de Point }\n  p: Point;\n  g: Fichier;\n  w: Sauve_W;\n",
          "  Pas(20); a := Trois(b);  { mêmes éléments dans le même ordre, autres bornes }\n",
          "  Pas(21); s.t := TS_t(a);  { mêmes éléments dans le même ordre, autres bornes }\n",
          "  Pas(22); Sauve(Trois(b));  { mêmes éléments dans le même ordre, autres bornes }\n"})
        EXPECT_NE(p.find(part), std::string::npos) << part << "\n---\n" << p;
}

// The first program only prints a string, so most of the library should be left out of it. The
// second uses a real, a file, LIRE and ALEA, which must bring the same pieces in.
TEST(PascalTranslation, FrameAndLibraryOnlyAsNeeded) {
    std::string small = translate("(* en tête *)\nALGORITHME Vide ;\nDEBUT\n  ECRIRELN ('x') ;\nFIN.\n");
    // rfind with position 0 tests for a prefix: the comment at the head of the source must stay
    // the first thing in the translation, ahead of the banner and the program line.
    EXPECT_EQ(small.rfind("(* en tête *)\n{ Vide : traduction en Pascal par traduq.", 0), 0u) << small.substr(0, 80);
    // The directives are part of what is checked because the run-time errors rest on them: $R+
    // turns on range checks and $Q+ overflow checks. $H+ makes string a long string without the
    // limit of 255 characters, and $MINFPCONSTPREC 64 keeps real constants at double precision or
    // more.
    EXPECT_NE(small.find("program Vide;\n\n{$mode objfpc}{$H+}{$R+}{$Q+}{$INLINE ON}{$MINFPCONSTPREC 64}\n\nuses\n  BaseUnix;\n"),
              std::string::npos);
    // The parenthesis after Lire matters: without it, the search would also match LireValeur.
    for (const char* absent : {"function Chaine(r: Double)", "procedure Ouvrir", "function Alea", "procedure Lire("})
        EXPECT_EQ(small.find(absent), std::string::npos) << absent;
    std::string all = translate(
        "ALGORITHME Tout ;\nVAR x : REEL ; f : FICHIER DE ENTIER ;\nDEBUT\n  LIRE (x) ;\n  x := ALEA ;\n"
        "  OUVRIR (f, 'a', LECTURE) ;\nFIN.\n");
    // The names searched for above as absent must now be found, and termio joins BaseUnix in the
    // uses clause. Without this half, the search for absent names could pass merely because a
    // library routine had been renamed.
    for (const char* present : {"function Chaine(r: Double)", "procedure Ouvrir", "function Alea", "procedure Lire(",
                                "uses\n  BaseUnix, termio;"})
        EXPECT_NE(all.find(present), std::string::npos) << present;
}

// ---- runs ----------------------------------------------------------------------------------

// The program's screen under the interpreter, as calvex shows it when its input is not a
// terminal: every line read is echoed.
class EchoConsole : public q::Console {
public:
    // Takes the lines in UTF-8 and without line ends, as the tests write them.
    explicit EchoConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // The interpreter works in code page 437, so the line is converted before it is handed over
    // and echoed. When the lines run out it returns false and echoes nothing, which is how a
    // program that reads too much meets the end of its data.
    bool readLine(std::string& line) override {
        if (next_ >= lines_.size()) return false;
        line = cp437::fromUtf8(lines_[next_++]);
        shown += line + "\n";
        return true;
    }
    // Output goes to the same string as the echo, so prompts, typed lines and results keep the
    // order in which they appeared.
    void write(std::string_view text) override { shown += text; }
    // Held in code page 437; calvexScreen converts it to UTF-8 once, at the end.
    std::string shown;

private:
    std::vector<std::string> lines_;
    // Index of the next line to give out; it equals the size of lines_ when the input is used up.
    size_t next_ = 0;
};

// Runs in dir, where the program's files go.
std::string calvexScreen(const std::string& source, const std::vector<std::string>& input, const std::string& dir) {
    // The program opens its files by relative name, so the whole process changes directory for the
    // run and comes back afterwards. Two such runs can't overlap in one process. A directory that
    // can't be entered yields a text that no test takes for a screen.
    char previous[4096];
    if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) return "(no directory)";
    auto c = q::compile(source);
    EchoConsole con(input);
    q::RunOptions opt;
    // The seed must be the value that run puts in CALVEX_ALEA, otherwise ALEA would give the two
    // sides different numbers.
    opt.seeded = true;
    opt.seed = 42;
    q::RunResult r = q::run(c->program, c->source, opt, con, nullptr);
    // The run returns its error instead of writing it to the console, so the message is added here
    // in the form the translated program prints. The tests search for its beginning to know that a
    // program failed. It is built in code page 437 like the rest of shown, since the whole is
    // converted together below.
    if (!r.ok) con.shown += "*** Erreur d'exécution (ligne "_cp + std::to_string(r.errorLine) + ") : " + r.error + "\n";
    if (chdir(previous) != 0) return "(no directory)";
    return cp437::textToUtf8(con.shown);
}

// Gives a test a temporary directory of its own. The translation is compiled and run in dir_, the
// interpreter in dir_/q, so the files written by the two can be compared without one side reading
// or appending to the other's.
class PascalRun : public ::testing::Test {
protected:
    // Without Free Pascal the test is skipped before dir_ is set, and TearDown then has nothing to
    // remove. The template is an array, not a literal, because mkdtemp writes the chosen name over
    // the X's.
    void SetUp() override {
        if (access("/usr/bin/fpc", X_OK) != 0) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        char tmpl[] = "/tmp/traduq_pascal_run_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        mkdir((dir_ + "/q").c_str(), 0755);   // calvex's files apart from the translation's
    }
    void TearDown() override {
        // rm is started from inside the directory it removes, and takes run's own .in and .out
        // with it. Reading the output afterwards then gives an empty string.
        if (!dir_.empty()) run({"/bin/rm", "-rf", dir_}, "");
    }
    // Runs argv in the test's directory with the input, CALVEX_ALEA=42; its output.
    std::string run(const std::vector<std::string>& argv, const std::string& input, int* status = nullptr) {
        // Input and output pass through files, not pipes, so a program that prints a lot can't
        // block while the test waits for it to end. The leading dot keeps both out of patterns
        // such as *.txt.
        std::string in = dir_ + "/.in", out = dir_ + "/.out";
        // The temporary stream is closed at the end of this statement, so the input is complete on
        // disk before the child opens it.
        std::ofstream(in, std::ios::binary) << input;
        pid_t pid = fork();
        // The child leaves through _exit, not exit: it must not run the test program's exit
        // handlers or write out buffers copied from the parent.
        if (pid == 0) {
            if (chdir(dir_.c_str()) != 0) _exit(126);
            int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (i < 0 || o < 0) _exit(126);
            // Standard input is a file and not a terminal, the situation in which the lines read
            // are echoed, as EchoConsole does on the other side.
            dup2(i, 0);
            // Output and errors share one open file and so one position. The messages land in the
            // order they were written and don't overwrite each other.
            dup2(o, 1);
            dup2(o, 2);
            setenv("CALVEX_ALEA", "42", 1);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the arguments by this null pointer. It doesn't search PATH
            // either, which is why the callers give full paths.
            args.push_back(nullptr);
            // The alarm outlives execv, so a translation that loops for ever is killed after 60
            // seconds and the test goes on.
            alarm(60);
            execv(args[0], args.data());
            // Reached only when execv has failed, for example because fpc left no program to run.
            _exit(127);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        // A program killed by a signal, the alarm included, has no exit code and is reported as
        // -1.
        if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream f(out, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The translation compiled and run on the input: its screen.
    std::string pascalScreen(const std::string& source, const std::vector<std::string>& input) {
        // The same names are used for every case of a test, so a translation replaces the one
        // before it.
        std::ofstream(dir_ + "/prog.pas", std::ios::binary) << translate(source);
        int status = 0;
        // The options silence the compiler, and what it still says is shown only if it fails. Its
        // exit code is what tells whether the translation was accepted.
        std::string log = run({"/usr/bin/fpc", "-v0", "-l-", "prog.pas"}, "", &status);
        EXPECT_EQ(status, 0) << log;
        std::string in;
        for (const auto& l : input) in += l + "\n";
        return run({dir_ + "/prog"}, in);
    }
    // Empty until SetUp has made the directory, which is what TearDown goes by.
    std::string dir_;
};

// Small programs that each stop on one kind of error, run on both sides. The whole screen is
// compared, so what was printed before the error counts as well as the message and its line.
TEST_F(PascalRun, RunTimeErrorsSayWhatCalvexSaysAtTheSameLine) {
    struct Case {
        const char* name;
        const char* decls;
        const char* body;
        std::vector<std::string> input;
    };
    // The constant cases are there because Free Pascal works out constants while compiling and can
    // refuse a division by 0 or an index out of bounds. The translation must still compile and
    // fail only when run: 'avant' has to appear before t[1 + ABS (-3)], index 4 of 1..3, is
    // reported. In "trop grand", 1e308 fits a real, but 9223372036854775808 is one more than an
    // integer can hold. In "données épuisées", "4 5" fills two elements and the third LIRE finds
    // no more data.
    const Case cases[] = {
        {"souschaine", "VAR m : CHAINE ;", "m := 'abc' ;\nECRIRE (m) ;\nECRIRELN (SOUSCHAINE (m, 3, 2)) ;", {}},
        {"caractere", "VAR c : CARACTERE ; m : CHAINE ;", "m := 'xy' ;\nc := m ;", {}},
        {"fin du fichier", "VAR f : FICHIER DE ENTIER ; n : ENTIER ;",
         "OUVRIR (f, 'a.txt', ECRITURE) ;\nECRIRE (f, 1) ;\nFERMER (f) ;\nOUVRIR (f, 'a.txt', LECTURE) ;\nLIRE (f, n) ;\nLIRE (f, n) ;", {}},
        {"fichier absent", "VAR f : FICHIER DE ENTIER ;", "OUVRIR (f, 'absent.txt', LECTURE) ;", {}},
        {"fdf sans ouvrir", "VAR f : FICHIER DE ENTIER ; b : BOOLEEN ;", "b := FDF (f) ;", {}},
        {"fermer sans ouvrir", "VAR f : FICHIER DE ENTIER ;", "FERMER (f) ;", {}},
        {"pas nul", "VAR i, p : ENTIER ;", "p := 0 ;\nPOUR i := 1 A 3 PAS p FAIRE\n  ECRIRE (i) ;\nFPOUR ;", {}},
        {"non numérique", "VAR n : ENTIER ;", "LIRE (n) ;", {"12x"}},
        {"réel non numérique", "VAR x : REEL ;", "LIRE (x) ;", {"inf"}},
        {"trop grand", "VAR n : ENTIER ; x : REEL ;", "LIRE (x) ;\nLIRE (n) ;", {"1e308", "9223372036854775808"}},
        {"booléen", "VAR b : BOOLEEN ;", "LIRE (b) ;", {"peut-être"}},
        {"données épuisées", "VAR t : TABLEAU [1..3] DE ENTIER ; i : ENTIER ;",
         "POUR i := 1 A 3 FAIRE\n  LIRE (t[i]) ;\nFPOUR ;", {"4 5"}},
        {"indice constant", "VAR t : TABLEAU [1..3] DE ENTIER ;", "ECRIRELN ('avant') ;\nt[1 + ABS (-3)] := 2 ;", {}},
        {"division constante", "VAR n : ENTIER ; x : REEL ;", "n := 7 ;\nx := n / 0 ;", {}},
        {"mod constant", "VAR n : ENTIER ;", "n := 7 MOD 0 ;", {}},
        {"débordement constant", "VAR n : ENTIER ;", "n := 9223372036854775807 + 1 ;", {}},
        {"racine", "VAR x : REEL ;", "x := -2.5 ;\nx := RACINE (x) ;", {}},
        {"ent", "VAR x : REEL ; n : ENTIER ;", "x := 1E19 ;\nn := ENT (x) ;", {}},
        {"alea", "VAR n : ENTIER ;", "n := 0 ;\nn := ALEA (n) ;", {}},
        {"sans retourner", "FONCTION F (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n > 0 ALORS\n    RETOURNER n ;\n  FSI ;\nFIN ;",
         "ECRIRELN (F (1)) ;\nECRIRELN (F (0)) ;", {}},
    };
    for (const auto& c : cases) {
        std::string source = std::string("ALGORITHME Essai ;\n") + c.decls + "\nDEBUT\n" + c.body + "\nFIN.\n";
        std::string want = calvexScreen(source, c.input, dir_ + "/q");
        // A case that no longer fails in the interpreter would make the comparison pass without
        // testing an error, so it ends the test here. A difference between the two screens is only
        // recorded, and the next case still runs.
        ASSERT_NE(want.find("*** Erreur d'exécution (ligne "), std::string::npos) << c.name << ": " << want;
        EXPECT_EQ(pascalScreen(source, c.input), want) << c.name;
    }
}

// The checks that Free Pascal makes (overflow, reals) and those the translation makes (indices,
// DIV and MOD, the steps, the depth of calls): calvex's message, at calvex's line, also inside
// modules, in the conditions of loops and after a call has returned.
TEST_F(PascalRun, EveryRunTimeErrorIsCalvexsAtCalvexsLine) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::string> input;
    };
    const char* decls =
        "ALGORITHME Essai ;\nTYPE Fiche = ENREGISTREMENT v : TABLEAU [0..1] DE ENTIER ; FIN ;\n"
        "VAR t : TABLEAU [1..3] DE ENTIER ; m : TABLEAU [1..2, 5..6] DE ENTIER ; r : Fiche ;\n"
        "    i, j, k : ENTIER ; x, y : REEL ; f : FICHIER DE ENTIER ; b : BOOLEEN ; w : CHAINE ;\n"
        "FONCTION Double (n : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER 2 * n ;\nFIN ;\n"
        "FONCTION Efface (n : ENTIER) : ENTIER ;\nDEBUT\n  w := '' ;\n  RETOURNER n ;\nFIN ;\n"
        "FONCTION Dit (n : ENTIER) : ENTIER ;\nDEBUT\n  ECRIRE ('dit') ;\n  RETOURNER n ;\nFIN ;\n"
        "FONCTION Un (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n > 3 ALORS\n    RETOURNER t[n] ;\n  FSI ;\n  RETOURNER 1 ;\nFIN ;\n"
        "FONCTION Plonge (n : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER Plonge (n + 1) + 1 ;\nFIN ;\n"
        "PROCEDURE Descend (n : ENTIER) ;\nDEBUT\n  SI n >= 0 ALORS\n    Descend (n + 1) ;\n  FSI ;\nFIN ;\n"
        "DEBUT\n  ECRIRE ('avant') ;\n";
    // 3037000500 squared is 9223372037000250000, just above the largest integer,
    // 9223372036854775807. Under ET FAUX, OU VRAI or a product by 0 the result is known in
    // advance, yet the overflow must still be reported, so the operand can't be dropped. In "index
    // read before the place", t[4] and t[5] are both out of bounds, and the message depends on
    // which is checked first. In "DIV in calvex's order", 'dit' on the screen tells whether the
    // divisor was computed before t[4] failed. The "computed once" cases end in an endless loop,
    // so that they too finish with an error.
    const Case cases[] = {
        {"index", "i := 4 ;\nt[i] := 1 ;", {}},
        {"index of a matrix", "i := 2 ;\nj := 7 ;\nm[i, j] := m[1, 5] + 1 ;", {}},
        {"index of a field", "i := -1 ;\nr.v[i + 1] := r.v[i] ;", {}},
        {"index read before the place", "i := 3 ;\nt[i + 1] := t[i + 2] ;", {}},
        {"index in a function", "ECRIRELN (Un (1)) ;\nk := Un (1) + Un (5) ;", {}},
        {"index in a condition", "i := 1 ;\nTANTQUE t[i] = 0 FAIRE\n  i := i + 1 ;\nFTANTQUE ;", {}},
        {"index in JUSQUA", "i := 0 ;\nREPETER\n  i := i + 1 ;\nJUSQUA t[i] > 0 ;", {}},
        {"index in a bound", "i := 9 ;\nPOUR j := 1 A t[i] FAIRE\n  k := j ;\nFPOUR ;", {}},
        {"overflow", "i := 9223372036854775807 ;\ni := i + 1 ;", {}},
        {"overflow of a product", "i := 3037000500 ;\ni := i * i ;", {}},
        {"overflow of a sign", "i := -9223372036854775807 - 1 ;\ni := -i ;", {}},
        {"overflow of ABS", "i := -9223372036854775807 - 1 ;\ni := ABS (i) ;", {}},
        {"overflow of DIV -1", "i := -9223372036854775807 - 1 ;\nj := -1 ;\nECRIRELN (i MOD j) ;\ni := i DIV j ;", {}},
        {"overflow after a call", "i := Un (1) +\n  9223372036854775807 ;", {}},
        {"overflow in a function", "i := 9223372036854775807 ;\ni := Double (i) ;", {}},
        {"overflow under ET FAUX", "i := 9223372036854775807 ;\nb := (i + 1 > 0) ET FAUX ;", {}},
        {"overflow under OU VRAI", "i := 9223372036854775807 ;\nb := (i + 1 > 0) OU VRAI ;", {}},
        {"overflow times zero", "i := 9223372036854775807 ;\ni := 0 * (i + 1) ;", {}},
        {"constants that overflow", "i := ABS (17) + 9223372036854775800 ;", {}},
        {"a selector computed once", "CAS Double (1) * 1.5 DE\n  1.5 : i := 1 ;\n  2.5, 3.0 : i := 2 ;\nFCAS ;\n"
         "TANTQUE VRAI FAIRE\n  i := i + 1 ;\nFTANTQUE ;", {}},
        {"an index of LIRE computed once", "LIRE (t[Double (1)]) ;\nLIRE (t[1 + Double (1)]) ;\n"
         "TANTQUE VRAI FAIRE\n  i := i + 1 ;\nFTANTQUE ;", {"4", "5"}},
        {"DIV in calvex's order", "i := 4 ;\nj := t[i] DIV Dit (1) ;", {}},
        {"SOUSCHAINE in calvex's order", "i := 4 ;\nw := SOUSCHAINE ('abc', t[i], Dit (1)) ;", {}},
        {"a call times zero", "i := 0 ;\nj := Double (-i) * 0 + 6 ;\nECRIRELN (j) ;\ni := 9223372036854775807 ;\ni := i * 0 + i + 1 ;", {}},
        {"items in their order", "w := 'abc' ;\nECRIRELN (Efface (0), SOUSCHAINE (w, 1, 1)) ;", {}},
        {"division", "i := 0 ;\ni := 5 DIV i ;", {}},
        {"MOD by zero", "i := 0 ;\ni := 5 MOD i ;", {}},
        {"real division", "x := 0 ;\nx := 1 / x ;", {}},
        {"zero by zero", "x := 0 ;\nx := x / x ;", {}},
        {"real overflow", "x := 1E300 ;\nx := x * x ;", {}},
        {"past the end", "OUVRIR (f, 'a.txt', ECRITURE) ;\nFERMER (f) ;\nOUVRIR (f, 'a.txt', LECTURE) ;\nLIRE (f, i) ;", {}},
        {"not a number", "LIRE (i) ;", {"douze"}},
        // 100,000,000 steps: which statement of the loop is the one too many.
        {"too many steps", "i := 0 ;\nTANTQUE VRAI FAIRE\n  i := i + 1 ;\n  j := i ;\nFTANTQUE ;", {}},
        {"too many steps in REPETER", "REPETER\n  i := i + 1 ;\nJUSQUA i < 0 ;", {}},
        {"too many steps in POUR", "TANTQUE VRAI FAIRE\n  POUR j := 1 A 7 FAIRE\n    i := j ;\n  FPOUR ;\nFTANTQUE ;", {}},
        {"too deep", "Descend (1) ;", {}},
        {"too deep in a function", "i := 2 ;\ni := Plonge (1) ;", {}},
    };
    for (const auto& c : cases) {
        std::string source = std::string(decls) + c.body + "\nFIN.\n";
        std::string want = calvexScreen(source, c.input, dir_ + "/q");
        // As in the test above, a case must fail in the interpreter before its comparison means
        // anything.
        ASSERT_NE(want.find("*** Erreur d'exécution (ligne "), std::string::npos) << c.name << ": " << want;
        EXPECT_EQ(pascalScreen(source, c.input), want) << c.name;
    }
}

// 5000 nested calls that each hold a large array: within calvex's bound the translation has the
// stack they need, beyond it says calvex's message.
TEST_F(PascalRun, CallsHoldingLargeArraysAsInCalvex) {
    // The array takes 1500 times 8, or 12,000 bytes a call, about 60 million for 5000 calls; with
    // 3000 elements it is about 120 million, beyond the bound.
    for (const char* size : {"1500", "3000"}) {
        // Prof (5000) returns 5000 and each return takes 1 off, so Prof (1) gives 1. The term t[1]
        // - n is 0 as long as a call still finds its own array after the deeper ones have
        // returned.
        std::string source = std::string("ALGORITHME Pile ;\nFONCTION Prof (n : ENTIER) : ENTIER ;\nVAR t : TABLEAU [1..") + size +
                             "] DE ENTIER ;\nDEBUT\n  t[1] := n ;\n  SI n >= 5000 ALORS\n    RETOURNER n ;\n  FSI ;\n"
                             "  RETOURNER Prof (n + 1) - 1 + t[1] - n ;\nFIN ;\nDEBUT\n  ECRIRELN (Prof (1)) ;\nFIN.\n";
        std::string want = calvexScreen(source, {}, dir_ + "/q");
        // The screen must be free of errors for 1500 and show one for 3000. This fixes on which
        // side of the bound each size falls before the translation is compared.
        EXPECT_EQ(want.find("Erreur") == std::string::npos, std::string(size) == "1500") << want;
        EXPECT_EQ(pascalScreen(source, {}), want) << size;
    }
}

TEST_F(PascalRun, NumbersAreWrittenAndReadAsCalvexDoes) {
    // Reals computed when the program runs, printed by ECRIRE; then values typed in every form
    // LIRE takes.
    const char* values[] = {"0.1 + x * 0.2", "x / 3", "2 / 3 * 3", "1E15 * x", "999999999999999.9 * x",
                            "0.0001 * x", "0.00009999 * x", "1E300 * x", "5E-324 * x", "-x * 0", "100 * x",
                            "123456789012345.6 * x", "1 / 7 * 1E-10", "-2.5E-07 * x", "x * 9007199254740993",
                            "1E22 * x", "0.5 * x + 0.25", "x * 1E-5"};
    // x is 1, so multiplying by it keeps the value but leaves the work to the run. The list has
    // values on both sides of a power of ten (999999999999999.9 and 1E15, 0.00009999 and 0.0001),
    // the smallest positive double, 5E-324, a negative zero, and 9007199254740993, which no double
    // holds exactly.
    std::string body = "x := 1 ;\n";
    // One line per value, so that a difference in the screens points to its expression.
    for (const char* v : values) body += "ECRIRELN (" + std::string(v) + ") ;\n";
    // The loop reads 12 reals, exactly those on the first five input lines: 5, 3, 1, 1 and 2. The
    // last line is then left for n, b, c and m. Adding or removing a real above means changing the
    // 12.
    body += "POUR i := 1 A 12 FAIRE\n  LIRE (y) ;\n  ECRIRE (y, ' ') ;\nFPOUR ;\nLIRE (n, b, c, m) ;\nECRIRELN (n, b, c, m) ;\n";
    std::string source = "ALGORITHME Nombres ;\nVAR x, y : REEL ; i, n : ENTIER ; b : BOOLEEN ; c : CARACTERE ; m : CHAINE ;\nDEBUT\n" +
                         body + "FIN.\n";
    // The forms are a decimal comma, a missing digit before or after the point, signs, exponents
    // and spaces around a number. 1e-400 is too small for a double. The last line opens with the
    // smallest integer, and its spaces and accent put the reading of c and m to the test.
    std::vector<std::string> input = {"3,5 .5 5. +2 -0", "1e-400 1E5 2.5e-3", "0.1", "  7  ", "1e308 123456789.123456789",
                                      "-9223372036854775808 oui   é suite du texte  "};
    EXPECT_EQ(pascalScreen(source, input), calvexScreen(source, input, dir_ + "/q"));
}

// Programs whose Pascal needs care beyond the statements: their screens and the files they
// leave are calvex's.
TEST_F(PascalRun, TypesAndFilesOfModulesRunAsInCalvex) {
    struct Case {
        const char* name;
        const char* source;
    };
    // In "other bounds", b holds 1, 2, 3 and the lines shown are 123, 321, 642, 62, 1zoé and 31,
    // provided elements are copied by position whatever the bounds. In "operands in calvex's
    // order", F adds 10 to i: with i at 1, i + F (1) is 2 if i is read first and 12 if it is read
    // after the call. Later i is 9, and t[i] must not be reached once i < 4 is false, since an
    // error would end the test.
    const Case cases[] = {
        {"other bounds",
         "ALGORITHME Bornes ;\nTYPE Trois = TABLEAU [1..3] DE ENTIER ;\n     Fiche = ENREGISTREMENT t : Trois ; nom : CHAINE ; FIN ;\n"
         "VAR a : Trois ;\n    b : TABLEAU [0..2] DE ENTIER ;\n    m : TABLEAU [1..2] DE TABLEAU [1..3] DE ENTIER ;\n"
         "    n : TABLEAU [5..6] DE TABLEAU [0..2] DE ENTIER ;\n    r : Fiche ;\n"
         "    s : ENREGISTREMENT t : TABLEAU [10..12] DE ENTIER ; nom : CHAINE ; FIN ;\n    i : ENTIER ;\n"
         "FONCTION Inverse (x : Trois) : Trois ;\nVAR y : TABLEAU [7..9] DE ENTIER ;\n"
         "DEBUT\n  y[7] := x[3] ;\n  y[8] := x[2] ;\n  y[9] := x[1] ;\n  RETOURNER y ;\nFIN ;\n"
         "PROCEDURE Double (VAR x : Trois) ;\nVAR i : ENTIER ;\nDEBUT\n  POUR i := 1 A 3 FAIRE\n    x[i] := 2 * x[i] ;\n  FPOUR ;\nFIN ;\n"
         "DEBUT\n  POUR i := 0 A 2 FAIRE\n    b[i] := i + 1 ;\n  FPOUR ;\n  a := b ;\n  ECRIRELN (a[1], a[2], a[3]) ;\n"
         "  b := Inverse (b) ;\n  ECRIRELN (b[0], b[1], b[2]) ;\n  Double (b) ;\n  ECRIRELN (b[0], b[1], b[2]) ;\n"
         "  m[2] := b ;\n  n[6] := m[2] ;\n  ECRIRELN (n[6][0], n[6][2]) ;\n  s.t := a ;\n  s.nom := 'zoé' ;\n  r := s ;\n"
         "  ECRIRELN (r.t[1], r.nom) ;\n  a := Inverse (s.t) ;\n  ECRIRELN (a[1], a[3]) ;\nFIN.\n"},
        {"file types of a module",
         "ALGORITHME Sauve ;\nPROCEDURE Sauve ;\nTYPE Ligne = TABLEAU [1..2] DE REEL ;\n"
         "     Rec = ENREGISTREMENT\n       l : Ligne ;\n       c : CARACTERE ;\n"
         "       q : TABLEAU [1..2] DE ENREGISTREMENT u : ENTIER ; v : BOOLEEN ; FIN ;\n     FIN ;\n"
         "VAR f : FICHIER DE Rec ;\n    g : FICHIER DE ENREGISTREMENT z : ENTIER ; FIN ;\n    x, y : Rec ;\n"
         "    w : ENREGISTREMENT z : ENTIER ; FIN ;\n"
         "DEBUT\n  x.l[1] := 1.5 ;\n  x.c := 'k' ;\n  x.q[2].u := 7 ;\n  x.q[1].v := VRAI ;\n"
         "  OUVRIR (f, 'r.txt', ECRITURE) ;\n  ECRIRE (f, x) ;\n  FERMER (f) ;\n  OUVRIR (f, 'r.txt', LECTURE) ;\n"
         "  LIRE (f, y) ;\n  ECRIRELN (y.l[1], y.c, y.q[2].u, y.q[1].v) ;\n  w.z := 4 ;\n"
         "  OUVRIR (g, 'g.txt', ECRITURE) ;\n  ECRIRE (g, w) ;\nFIN ;\nDEBUT\n  Sauve ;\nFIN.\n"},
        {"operands in calvex's order",
         "ALGORITHME Ordre ;\nVAR i, x : ENTIER ;\n    t : TABLEAU [1..3] DE ENTIER ;\n"
         "FONCTION F (n : ENTIER) : ENTIER ;\nDEBUT\n  i := i + 10 ;\n  RETOURNER n ;\nFIN ;\n"
         "FONCTION S (a, b : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER a * 100 + b ;\nFIN ;\n"
         "DEBUT\n  i := 1 ;\n  x := i + F (1) ;\n  ECRIRELN (x) ;\n  x := S (i + 1, F (1) + i) ;\n"
         "  ECRIRELN (x, ' ', i * 2 + F (1) * 3) ;\n  i := 9 ;\n  SI (i < 4) ET (t[i] + F (1) > 0) ALORS\n"
         "    ECRIRELN ('non') ;\n  FSI ;\n  REPETER\n    i := i - 4 ;\n  JUSQUA i + F (0) > 20 ;\n  ECRIRELN (i) ;\n"
         "  x := 0 ;\n  TANTQUE i + F (0) < 100 FAIRE\n    x := x + 1 ;\n  FTANTQUE ;\n  ECRIRELN (i, ' ', x) ;\nFIN.\n"},
        {"operands in calvex's order when calls go round or stand in a CAS label",
         "ALGORITHME Rond ;\nVAR x : ENTIER ;\n"
         "FONCTION B (n : ENTIER) : ENTIER ;\nDEBUT\n  SI n > 0 ALORS\n    RETOURNER x + A (n - 1) ;\n  FSI ;\n"
         "  RETOURNER 0 ;\nFIN ;\n"
         "FONCTION A (n : ENTIER) : ENTIER ;\nVAR r : ENTIER ;\nDEBUT\n  r := B (n) ;\n  x := x + 1 ;\n  RETOURNER r ;\nFIN ;\n"
         "FONCTION L (k : ENTIER) : ENTIER ;\nDEBUT\n  CAS k DE\n    0, 0 + A (0) : RETOURNER 5 ;\n  FCAS ;\n"
         "  RETOURNER 0 ;\nFIN ;\n"
         "DEBUT\n  x := 0 ;\n  ECRIRELN (x + B (1)) ;\n  ECRIRELN (x + L (1), ' ', x) ;\nFIN.\n"},
        // Each call opens two files that only its return closes: 3000 in all, more than a
        // process may hold open at once.
        {"files inside local records and arrays",
         "ALGORITHME Journal ;\nTYPE Journal = ENREGISTREMENT\n       nom : CHAINE ;\n       f : FICHIER DE ENTIER ;\n     FIN ;\n"
         "VAR i, n : ENTIER ;\n    g : FICHIER DE ENTIER ;\n"
         "PROCEDURE Note (k : ENTIER) ;\nVAR j : Journal ;\n    t : TABLEAU [1..2, 0..1] DE ENREGISTREMENT h : FICHIER DE ENTIER ; FIN ;\n"
         "DEBUT\n  j.nom := 'a.txt' ;\n  OUVRIR (j.f, j.nom, AJOUT) ;\n  ECRIRE (j.f, k) ;\n"
         "  OUVRIR (t[2, 1].h, 'b.txt', AJOUT) ;\n  ECRIRE (t[2, 1].h, k * 2) ;\nFIN ;\n"
         "DEBUT\n  POUR i := 1 A 1500 FAIRE\n    Note (i) ;\n  FPOUR ;\n  OUVRIR (g, 'b.txt', LECTURE) ;\n  n := 0 ;\n"
         "  TANTQUE NON FDF (g) FAIRE\n    LIRE (g, i) ;\n    n := n + i ;\n  FTANTQUE ;\n  ECRIRELN (n) ;\nFIN.\n"},
    };
    // At most 1024 open files, in calvex and in the translations.
    rlimit before{};
    getrlimit(RLIMIT_NOFILE, &before);
    rlimit fewer = before;
    // Only the soft limit is lowered, and not if it is already smaller. The translated programs
    // inherit it through fork, and since the hard limit is untouched, the old value can be put
    // back at the end.
    fewer.rlim_cur = std::min<rlim_t>(before.rlim_cur, 1024);
    setrlimit(RLIMIT_NOFILE, &fewer);
    for (const auto& c : cases) {
        // A file left by an earlier case would be compared as if this one had written it, and
        // AJOUT would add to it. The shell is needed because execv doesn't expand the stars.
        run({"/bin/sh", "-c", "rm -f *.txt q/*.txt"}, "");
        std::string want = calvexScreen(c.source, {}, dir_ + "/q");
        // The reverse of the error tests: these programs must run to their end, or the comparison
        // would stop at a shared message.
        ASSERT_EQ(want.find("Erreur"), std::string::npos) << c.name << ": " << want;
        EXPECT_EQ(pascalScreen(c.source, {}), want) << c.name;
        // A missing file reads as "(absent)", so it differs from an empty one. A file that neither
        // side wrote compares equal, which lets the same four names serve for all the cases.
        auto bytes = [](const std::string& path) {
            std::ifstream f(path, std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            return f ? ss.str() : std::string("(absent)");
        };
        // These are the names the cases above write; a case that writes another file needs it
        // added here.
        for (const char* file : {"a.txt", "b.txt", "r.txt", "g.txt"})
            EXPECT_EQ(bytes(dir_ + "/" + file), bytes(dir_ + "/q/" + file)) << c.name << ": " << file;
    }
    // The limit belongs to the whole process, so it is restored for the tests that follow.
    setrlimit(RLIMIT_NOFILE, &before);
}

// A file name with accents stands for the file whose UTF-8 name it spells, as in calvex: an
// existing one is read, a new one gets that UTF-8 name, and a name is found whatever its capitals.
TEST_F(PascalRun, AccentedFileNamesAreTheirUtf8Names) {
    std::string source =
        "ALGORITHME Essai ;\nVAR f : FICHIER DE ENTIER ; x, s : ENTIER ;\nDEBUT\n  s := 0 ;\n"
        "  OUVRIR (f, 'données.txt', LECTURE) ;\n  TANTQUE NON FDF (f) FAIRE LIRE (f, x) ; s := s + x ; FTANTQUE ;\n"
        "  FERMER (f) ;\n  OUVRIR (f, 'somme é.txt', ECRITURE) ;\n  ECRIRE (f, s) ;\n  FERMER (f) ;\n"
        "  OUVRIR (f, 'SOMME é.TXT', LECTURE) ;\n  LIRE (f, x) ;\n  ECRIRELN (x) ;\nFIN.\n";
    // Both sides need the file in their own directory. Its lines end in a plain newline, so
    // reading must accept that form too, although the programs themselves write a carriage return
    // before it.
    for (const std::string& d : {dir_, dir_ + "/q"}) std::ofstream(d + "/données.txt", std::ios::binary) << "3\n4\n";
    std::string want = calvexScreen(source, {}, dir_ + "/q");
    // The interpreter's answer is checked against a fixed value, 3 + 4 = 7, because two sides that
    // both missed the file would agree with each other.
    EXPECT_EQ(want, "7\n");
    EXPECT_EQ(pascalScreen(source, {}), want);
    // Opening the file by its UTF-8 name shows that the translation created it under that name.
    // Reading it back from inside the program couldn't show this, as the same wrong conversion
    // would serve both times.
    std::ifstream written(dir_ + "/somme é.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << written.rdbuf();
    EXPECT_EQ(bytes.str(), "7\r\n");
}

TEST_F(PascalRun, AleaGivesCalvexsSequenceForTheSameSeed) {
    // Whole numbers and reals are drawn in turn, 41 draws in all, so a slip in one form can show
    // in the draws after it. The last bound is the largest integer, where computing the bound plus
    // 1 would overflow.
    std::string source =
        "ALGORITHME Hasard ;\nVAR i : ENTIER ;\nDEBUT\n  POUR i := 1 A 20 FAIRE\n    ECRIRE (ALEA (1000), ' ', ALEA, ' ') ;\n"
        "  FPOUR ;\n  ECRIRELN (ALEA (9223372036854775807)) ;\nFIN.\n";
    EXPECT_EQ(pascalScreen(source, {}), calvexScreen(source, {}, dir_ + "/q"));
}

}  // namespace
