// The C back end by tables: the names (accents, C's words, the prelude's, case), each construct's
// translation, the run-time checks (calvex's message at calvex's line), and the traduq program
// (the file it writes, its encoding and line ends, the exchange files, its arguments).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "console/cp437.h"
#include "q/front.h"
#include "q/interp.h"
#include "tests/tools/support.h"
#include "traduq/c_names.h"
#include "traduq/to_c.h"

namespace {

// Translates a source and returns only the algorithm's own part, so that a text looked for by a
// test cannot be found in the prelude by accident.
std::string translate(const std::string& utf8Source) {
    auto c = q::compile(utf8Source);
    EXPECT_TRUE(c->diags.empty()) << utf8Source;
    // EXPECT_TRUE records the failure but does not leave the function, hence this return: a source
    // with errors is never handed to the translator, and the caller's searches fail on an empty
    // text.
    if (!c->diags.empty()) return {};
    std::string text = traduq::toC(*c);
    // The algorithm's part: what follows the prelude.
    size_t end = text.find("---- fin de ce qu'il faut pour VELMORANT ---- */");
    // Cuts after the line feed that ends the marker's line. If the marker is absent the whole
    // translation is returned.
    return end == std::string::npos ? text : text.substr(text.find('\n', end) + 1);
}

// Follows a name from its code page 437 bytes to a C identifier: accents are dropped, \x92 gives
// two letters and \xE1 gives "ss", then names that C or the prelude already use are set aside.
TEST(TraduqCNames, AsciiFormsAndReservedNames) {
    struct Case { std::string q, c; } cases[] = {
        {"Total", "Total"}, {"d\x82j\x85", "deja"}, {"\x92tre", "AEtre"}, {"ma\x8Ftre", "maAtre"},
        {"x1", "x1"},       {"_a", "_a"},           {"\xE1", "ss"},
    };
    for (const auto& c : cases) EXPECT_EQ(traduq::asciiName(c.q), c.c) << c.q;
    // The test for reserved words respects case, as C does: "int" is taken but "Int" is free. The
    // prelude's own names, such as "entier" and "ecrire", are taken too, as is whatever begins
    // with q_.
    for (const char* taken : {"int", "main", "printf", "time", "y0", "index", "entier", "chaine", "ecrire", "CH", "q_x", "_Foo", "bool"})
        EXPECT_TRUE(traduq::reservedInC(taken)) << taken;
    for (const char* free : {"Int", "Main", "somme", "t", "Entier", "i"}) EXPECT_FALSE(traduq::reservedInC(free)) << free;

    // One object goes through all the checks below, and each answer depends on the names declared
    // before it, so their order cannot be changed freely.
    traduq::CNames names;
    EXPECT_EQ(names.declare("int", true), "int_");
    EXPECT_EQ(names.declare("\x82t\x82", true), "ete");
    EXPECT_EQ(names.declare("ete", true), "ete_2") << "accents dropped, still two names";
    EXPECT_EQ(names.declare("N", true, true), "N");
    // From here on the names are local to a module. A macro is replaced everywhere in the C text,
    // even inside a function or after a dot, so N must be avoided by locals and fields alike,
    // while a global variable can simply be hidden.
    names.enterModule();
    EXPECT_EQ(names.declare("N", false), "N_2") << "a local beside the constant's macro";
    EXPECT_EQ(names.declare("ete", false), "ete") << "a local may hide a global variable";
    EXPECT_EQ(names.field("N"), "N_") << "nor may a field be a macro";
    // The lookup ignores case and still finds the global "ete", declared second and so named
    // "ete_2", although a local "ete" has been declared since.
    EXPECT_EQ(names.global("ETE"), "ete_2");
}

// Each literal must give the C compiler exactly the bytes or the value of the algorithm, whatever
// follows it in the text.
TEST(TraduqCNames, Literals) {
    EXPECT_EQ(traduq::stringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // The byte \x82 is 130, or 202 in octal. An octal escape ends after three digits, whereas a
    // hexadecimal one would go on through any following letter from a to f.
    EXPECT_EQ(traduq::stringLiteral("\x82t\x82"), "\"\\202t\\202\"") << "octal: never eats the next letter";
    EXPECT_EQ(traduq::stringLiteral("?\?/"), "\"?\\?/\"") << "no trigraph";
    // The length is given because a string built from the literal alone would end at the zero
    // byte.
    EXPECT_EQ(traduq::stringLiteral(std::string("a\0b\n", 4)), "\"a\\000b\\n\"");
    EXPECT_EQ(traduq::charLiteral('a'), "'a'");
    EXPECT_EQ(traduq::charLiteral('\''), "'\\''");
    // A number rather than a quoted escape: where char is signed, '\202' has a negative value in C
    // and would not equal 130.
    EXPECT_EQ(traduq::charLiteral(0x82), "130");
    EXPECT_EQ(traduq::realLiteral(2.5), "2.5");
    // The ".0" keeps the literal a real. Written as 3, it would be an int, and a division by
    // another int would drop the fraction.
    EXPECT_EQ(traduq::realLiteral(3), "3.0");
    EXPECT_EQ(traduq::realLiteral(0.1), "0.1");
    EXPECT_EQ(traduq::realLiteral(1e300), "1e+300");
}

TEST(TraduqCTranslation, EachConstructAsWrittenByHand) {
    struct Case {
        const char* decls;
        const char* body;
        std::vector<std::string> lines;   // each found in the translation, in this order
    } cases[] = {
        {"CONST MAX = 20 ; PI = 3.5 ; NOM = 'Zo\xC3\xA9' ;\nVAR i : ENTIER ;", "i := MAX ;",
         {"#define MAX 20", "#define PI 3.5", "#define NOM CH(\"Zo\\202\")", "entier i = 0;", "    i = MAX;"}},
        {"TYPE Vect = TABLEAU [1..5] DE REEL ;\n Point = ENREGISTREMENT x, y : ENTIER ; nom : CHAINE ; FIN ;\nVAR v : Vect ; p : Point ; g : TABLEAU [0..2, 1..3] DE BOOLEEN ; i : ENTIER ;",
         "v[2] := 1.5 ; v[i] := p.x ; g[i, 1] := VRAI ;",
         {"    reel e[5];   /* indices 1..5 */", "} Vect;", "    entier x;", "    chaine nom;", "} Point;",
          "    booleen e[3][3];   /* indices 0..2, 1..3 */", "Vect v = {0};", "Point p = {0};",
          "    v.e[1] = 1.5;", "    v.e[q_indice(i, 1, 5, #L, \"v\")] = p.x;", "    g.e[q_indice(i, 0, 2, #L, \"g\")][0] = true;"}},
        {"VAR Total, i : ENTIER ;", "TOTAL := total + I * 2 - i DIV 3 MOD 2 ;",
         {"entier Total = 0, i = 0;", "    Total = q_moins(q_plus(Total, q_fois(i, 2, #L), #L), q_mod(q_div(i, 3, #L), 2, #L), #L);"}},
        {"VAR int, printf : ENTIER ; \xC3\xA9t\xC3\xA9 : REEL ;", "int := 1 ; printf := int ; \xC3\xA9t\xC3\xA9 := int / 2 ;",
         {"entier int_ = 0, printf_ = 0;", "reel ete = 0.0;", "    printf_ = int_;", "    ete = q_quotient(int_, 2, #L);"}},
        {"VAR i, n : ENTIER ; s : CHAINE ; c : CARACTERE ; b : BOOLEEN ;",
         "POUR i := 1 A n FAIRE s := s + c ; FPOUR ;\nPOUR i := 10 A 1 PAS -2 FAIRE FPOUR ;\nPOUR i := 1 A 3 PAS n FAIRE FPOUR ;",
         {"    for (entier q_v1 = 1, q_fin1 = n; q_v1 <= q_fin1; q_v1++) {", "        i = q_v1;",
          "        s = concat(s, q_car_en_chaine(c), #L);",
          "    for (entier q_v1 = 10, q_fin1 = 1; q_v1 >= q_fin1; q_v1 += -2) {",
          "    for (entier q_v1 = 1, q_fin1 = 3, q_pas1 = n; q_pas_nul(q_pas1, #N), q_pas1 > 0 ? q_v1 <= q_fin1 : q_v1 >= q_fin1; q_v1 += q_pas1) {"}},
        {"VAR i : ENTIER ; b : BOOLEEN ;",
         "TANTQUE (i < 10) ET NON b FAIRE i := i + 1 ; FTANTQUE ;\nREPETER i := i - 1 ; JUSQUA (i = 0) OU b ET (i > 5) ;\nSI i = 1 ALORS b := VRAI ; SINON b := FAUX ; FSI ;",
         {"    while (i < 10 && !b) {", "    do {", "    } while (!(i == 0 || (b && i > 5)));", "    if (i == 1) {",
          "        b = true;", "    } else {", "        b = false;"}},
        {"VAR i : ENTIER ; s : CHAINE ; c : CARACTERE ;",
         "CAS i DE 1 : s := 'un' ; 2, 3 : s := 'deux' ; SINON s := '?' ; FCAS ;\nCAS s DE 'a' : i := 1 ; FCAS ;\nCAS c DE 'x' : i := 2 ; FCAS ;",
         {"    switch (i) {", "    case 1:", "        s = CH(\"un\");", "        break;", "    case 2:", "    case 3:", "    default:",
          "        chaine q_cas = s;", "        if (comparer(q_cas, CH(\"a\")) == 0) {", "    switch (c) {", "    case 'x':"}},
        {"VAR t : TABLEAU [1..3] DE ENTIER ; i : ENTIER ;\nPROCEDURE Echanger (VAR a, b : ENTIER) ;\nVAR c : ENTIER ;\nDEBUT c := a ; a := b ; b := c ; FIN ;\n"
         "FONCTION Carre (x : ENTIER) : ENTIER ;\nDEBUT RETOURNER x * x ; FIN ;\nFONCTION Peut (x : ENTIER) : REEL ;\nDEBUT SI x > 0 ALORS RETOURNER x ; FSI ; FIN ;",
         "Echanger (t[1], t[i]) ; i := Carre (i) ;",
         {"void Echanger(entier *a, entier *b);", "entier Carre(entier x);", "void Echanger(entier *a, entier *b) {",
          "    c = (*a);", "    (*a) = (*b);", "    return q_fois(x, x, 7);", "reel Peut(entier x) {",
          "    q_sans_resultat(9, \"Peut\");", "    Echanger(&t.e[0], &t.e[q_indice(i, 1, 3, #L, \"t\")]);", "    i = Carre(i);"}},
        {"VAR i : ENTIER ; r : REEL ; s : CHAINE ; c : CARACTERE ; b : BOOLEEN ;",
         "LIRE (i, r, s, c, b) ; ECRIRE ('i = ', i, ' 100%', r) ; ECRIRELN (s, c, b, 7) ; ECRIRELN ;",
         {"    lire_entier(&i, \"i\", #L);", "    lire_reel(&r, \"r\", #L);", "    lire_chaine(&s, \"s\", #L);",
          "    lire_caractere(&c, \"c\", #L);", "    lire_booleen(&b, \"b\", #L);", "    ecrire(\"i = %d 100%%%f\", i, r);",
          "    ecrire(\"%s%c%b%d\\n\", s, c, b, (entier)7);", "    ecrire(\"\\n\");"}},
        {"TYPE Fiche = ENREGISTREMENT n : ENTIER ; nom : CHAINE ; FIN ;\nVAR f : FICHIER DE Fiche ; g : FICHIER DE ENTIER ; p : Fiche ; i : ENTIER ;",
         "OUVRIR (f, 'p.dat', LECTURE) ; TANTQUE NON FDF (f) FAIRE LIRE (f, p) ; FTANTQUE ; FERMER (f) ;\nOUVRIR (g, 'n.dat', AJOUT) ; ECRIRE (g, i, 3) ;",
         {"static void flire_Fiche(fichier *f, Fiche *v, const char *var, int ligne) {", "    flire_entier(f, &v->n, var, ligne);",
          "    ouvrir(&f, CH(\"p.dat\"), LECTURE, #L);", "    while (!fdf(&f, \"f\", #L)) {", "        flire_Fiche(&f, &p, \"f\", #L);",
          "    fermer(&f, \"f\", #L);", "    ouvrir(&g, CH(\"n.dat\"), AJOUT, #M);", "    fecrire_entier(&g, i, \"g\", #M);",
          "    fecrire_entier(&g, 3, \"g\", #M);"}},
        {"VAR s : CHAINE ; i : ENTIER ; r : REEL ; c : CARACTERE ;",
         "i := LONGUEUR (s) + ABS (i) ; s := SOUSCHAINE (MAJUSCULE (s), 1, 2) ; r := RACINE (r) + ABS (r) ; i := ENT (r) ; c := MAJUSCULE (c) ; c := 'a' ; c := s ;",
         {"    i = q_plus(longueur(s), valeur_absolue(i, #L), #L);", "    s = souschaine(majuscules(s), 1, 2, #L);",
          "    r = q_fini(racine(r, #L) + fabs(r), #L);", "    i = ent(r, #L);", "    c = majuscule(c);", "    c = 'a';", "    c = q_un_caractere(s, #L);"}},
        {"VAR i : ENTIER ; { un commentaire qui ferme */ le C }", "i := 1 ; // en fin de ligne\n(* avant *)\ni := 2 ;",
         {"entier i = 0; /* un commentaire qui ferme * / le C */", "    i = 1; /* en fin de ligne */", "    /* avant */", "    i = 2;"}},
    };
    for (const auto& c : cases) {
        std::string src = std::string("ALGORITHME Essai ;\n") + c.decls + "\nDEBUT\n" + c.body + "\nFIN.\n";
        // #L, #M, #N: the lines of the body's first three lines.
        int first = 4;
        for (const char* p = c.decls; *p; ++p) first += *p == '\n';
        std::string out = translate(src);
        size_t at = 0;
        // Taken by value, since the marks are replaced in it.
        for (std::string l : c.lines) {
            for (auto [mark, add] : {std::pair{"#L", 0}, {"#M", 1}, {"#N", 2}})
                for (size_t k; (k = l.find(mark)) != std::string::npos;) l.replace(k, 2, std::to_string(first + add));
            size_t found = out.find(l, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << l << "\n--- in\n" << out;
            // The search moves on only after a match, so one missing line does not make the
            // following ones fail with it.
            if (found != std::string::npos) at = found + l.size();
        }
    }
}

}  // namespace

namespace {

// The translation compiled and run in dir on the input: its output (UTF-8) and status.
std::pair<std::string, int> runTranslation(const std::string& utf8Source, const std::vector<std::string>& input,
                                           const std::string& dir) {
    // The diagnostics are not looked at here: the source must compile, which the caller makes sure
    // of by running it with calvex first.
    auto c = q::compile(utf8Source);
    qt::writeFile(dir + "/prog.c", traduq::toC(*c));
    std::string log;
    int rc = qt::runProgram("/usr/bin/gcc", {"-std=c11", "-O1", "-Wall", "-Wextra", "-Werror", "prog.c", "-lm", "-o", "prog"},
                            dir, "", &log, 120);
    // An ASSERT cannot be used in a function that returns a value, so after a failed compilation
    // the code goes on and the caller's comparison fails as well.
    EXPECT_EQ(rc, 0) << log;
    std::string in;
    for (const auto& l : input) in += l + "\n";
    std::string out;
    // The program runs in dir, so the relative file names in the algorithm, such as 'n.dat', lead
    // there.
    rc = qt::runProgram(dir + "/prog", {}, dir, in, &out, 20);
    return {out, rc};
}

// Most rows stop on an error, and none states its message: calvex's own run supplies it. The
// smallest integer is reached as -9223372036854775807 - 1, and its ABS does not fit in 64 bits.
// SOUSCHAINE (s, 3, 2) asks for a fourth character of 'abc'. G (0) fails inside a function called
// from the main program, which tests whose line is reported. The last row has valid input and
// compares how reals and spaces are handled.
TEST(TraduqCRuns, EachRunTimeErrorWithCalvexsMessageAtCalvexsLine) {
    struct Case {
        const char* decls;
        const char* body;
        std::vector<std::string> input;
    } cases[] = {
        {"VAR i : ENTIER ;", "i := 0 ;\nECRIRE (3 DIV i) ;", {}},
        {"VAR i : ENTIER ;", "i := 0 ;\nECRIRE (3 MOD i) ;", {}},
        {"VAR r : REEL ;", "r := 0 ;\nECRIRE (1 / r) ;", {}},
        {"VAR t : TABLEAU [1..3] DE ENTIER ; i : ENTIER ;", "i := 4 ;\nt[i] := 1 ;", {}},
        {"VAR i : ENTIER ;", "i := 9223372036854775807 ;\ni := i + 1 ;", {}},
        {"VAR i : ENTIER ;", "i := -9223372036854775807 - 1 ;\nECRIRE (ABS (i)) ;", {}},
        {"VAR s : CHAINE ;", "s := 'abc' ;\nECRIRE (SOUSCHAINE (s, 3, 2)) ;", {}},
        {"VAR r : REEL ;", "r := -2 ;\nECRIRE (RACINE (r)) ;", {}},
        {"VAR r : REEL ;", "r := 1E300 ;\nECRIRE (ENT (r)) ;", {}},
        {"VAR i : ENTIER ;", "ECRIRE ('avant ') ;\nLIRE (i) ;", {}},
        {"VAR i : ENTIER ;", "LIRE (i) ;\nLIRE (i) ;", {"12x"}},
        {"VAR r : REEL ; b : BOOLEEN ;", "LIRE (r) ;\nLIRE (b) ;\nECRIRE (r, b) ;", {"3,5 peut-\xC3\xAAtre"}},
        {"VAR c : CARACTERE ; s : CHAINE ;", "s := 'xy' ;\nc := s ;", {}},
        {"VAR c, d : CARACTERE ; s : CHAINE ;", "s := 'Zo\xC3\xA9' + c + 'x' ;\nd := s ;", {}},   // a NUL byte in the message
        // Messages on one line of 120 columns: the value shown loses its middle.
        {"VAR i : ENTIER ;", "LIRE (i) ;", {"1" + std::string(300, 'x') + "2"}},
        {"VAR c : CARACTERE ; s : CHAINE ; i : ENTIER ;", "POUR i := 1 A 150 FAIRE s := s + 'ab' ; FPOUR ;\nc := s ;", {}},
        {"VAR c : CARACTERE ; s : CHAINE ;", "s := 'une cha\xC3\xAEne de quatre-vingt-quinze caract\xC3\xA8res, et pas un de plus, pour que le message tienne juste, oui' ;\nc := s ;", {}},
        {"VAR i, n : ENTIER ;", "n := 0 ;\nPOUR i := 1 A 3 PAS n FAIRE FPOUR ;", {}},
        {"VAR f : FICHIER DE ENTIER ; i : ENTIER ;", "OUVRIR (f, 'absent.dat', LECTURE) ;", {}},
        {"VAR f : FICHIER DE ENTIER ; i : ENTIER ;", "ECRIRE (FDF (f)) ;", {}},
        {"VAR f : FICHIER DE ENTIER ; i : ENTIER ;", "OUVRIR (f, 'n.dat', ECRITURE) ;\nECRIRE (f, 1, 2) ;\nFERMER (f) ;\n"
                                                     "OUVRIR (f, 'n.dat', LECTURE) ;\nLIRE (f, i, i) ;\nECRIRE (i) ;\nLIRE (f, i) ;", {}},
        {"VAR i : ENTIER ;\nFONCTION F (x : ENTIER) : ENTIER ;\nDEBUT\n  SI x > 0 ALORS RETOURNER x ; FSI ;\nFIN ;", "ECRIRE (F (1)) ;\nECRIRE (F (0)) ;", {}},
        {"VAR i : ENTIER ;\nFONCTION G (x : ENTIER) : ENTIER ;\nDEBUT\n  RETOURNER 10 DIV x ;\nFIN ;", "i := G (2) ;\nECRIRE (i, ' ', G (0)) ;", {}},
        {"VAR i : ENTIER ; s : CHAINE ;", "LIRE (s) ;\nLIRE (i) ;\nECRIRE (s, '|', i, '|', 2.50, '|', 1E20, '|', 0.00001) ;", {"  des mots  et 1", "  42  "}},
    };
    qt::TempDir root;
    int n = 0;
    for (const auto& c : cases) {
        std::string src = std::string("ALGORITHME Essai ;\n") + c.decls + "\nDEBUT\n" + c.body + "\nFIN.\n";
        // Row 1 uses q1 for calvex and q1c for the translation. The row that writes 'n.dat' and
        // reads it back must find its own file, not the one left by the other run.
        std::string dir = root.path() + "/q" + std::to_string(++n);
        std::string cdir = dir + "c";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(cdir.c_str(), 0755), 0);
        qt::Outcome calvex = qt::runQIn(dir, src, c.input);   // the files the program makes stay there
        ASSERT_TRUE(calvex.ran) << src;
        // The translation prints its error on the same output as its results, so the two are
        // joined here into one text to compare.
        std::string expected;
        for (const auto& l : calvex.results()) expected += l + "\n";
        if (!calvex.run.ok) expected += "*** Erreur d'exécution (ligne " + std::to_string(calvex.run.errorLine) + ") : " + calvex.error() + "\n";
        auto [out, status] = runTranslation(src, c.input, cdir);
        EXPECT_EQ(out, expected) << src;
        // The status is checked apart from the text: 3 after an error, 0 otherwise.
        EXPECT_EQ(status, calvex.run.ok ? 0 : 3) << src;
    }
}

// Runs the real program twice in one directory, on a code page 437 file and on a UTF-8 one, and
// checks the translation and the two exchange files.
TEST(TraduqProgram, WritesTheTranslationBesideTheAlgorithmInItsEncoding) {
    qt::TempDir dir;
    // Code page 437 with CR LF: the comment's letters and the line ends come back as they were.
    const std::string algo = "ALGORITHME Essai ;\r\n{ d\x82j\x85 }\r\nDEBUT\r\n  ECRIRELN ('\x82') ;\r\nFIN.\r\n";
    qt::writeFile(dir.file("essai.alg"), algo);
    std::string out;
    // The language is given in small letters here and as a capital below; both must be accepted,
    // and the file's extension is "C" either way.
    EXPECT_EQ(qt::runProgram(TRADUQ_PROGRAM, {"essai.alg", "c"}, dir.path(), "", &out), 0) << out;
    std::string c = qt::readFile(dir.file("essai.C"));
    EXPECT_NE(c.find("/* d\x82j\x85 */\r\n"), std::string::npos);
    // The next line feed after the comment must be the second half of a CR LF pair, so its
    // position is one more than that of the pair.
    EXPECT_EQ(c.find("\n", c.find("/* d\x82j\x85 */") + 1) , c.find("\r\n", c.find("/* d\x82j\x85 */") + 1) + 1);
    EXPECT_EQ(c.find('\n', 0), c.find("\r\n") + 1) << "CR LF everywhere";
    // "1" tells that the translation was made; an algorithm with errors leaves "0" instead.
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "1\r\n");
    auto compiled = q::compile(algo);
    // The listing is written after a success too, and must equal the one computed here from the
    // same bytes.
    EXPECT_EQ(qt::readFile(dir.file("Fcompil.Vlm")), q::listing(compiled->source, compiled->diags));

    // UTF-8 with its mark and LF: the same.
    const std::string utf8 = "\xEF\xBB\xBF" "ALGORITHME Essai ;\n{ d\xC3\xA9j\xC3\xA0 }\nDEBUT\nFIN.\n";
    qt::writeFile(dir.file("Autre.ALG"), utf8);
    // The argument is "autre.alg" while the file is "Autre.ALG": the name is found whatever its
    // case, and the translation takes the spelling of the file on disk.
    EXPECT_EQ(qt::runProgram(TRADUQ_PROGRAM, {"autre.alg", "C"}, dir.path(), "", &out), 0) << out;
    std::string c2 = qt::readFile(dir.file("Autre.C"));
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // file begins with the mark.
    EXPECT_EQ(c2.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(c2.find("/* d\xC3\xA9j\xC3\xA0 */\n"), std::string::npos);
    EXPECT_EQ(c2.find('\r'), std::string::npos);
}

TEST(TraduqProgram, AnAlgorithmWithErrorsGetsTheListingAndNoTranslation) {
    qt::TempDir dir;
    const std::string algo = "ALGORITHME Essai ;\nDEBUT\n  x := 1 ;\nFIN.\n";
    qt::writeFile(dir.file("faux.alg"), algo);
    std::string out;
    EXPECT_EQ(qt::runProgram(TRADUQ_PROGRAM, {"faux.alg", "PASCAL"}, dir.path(), "", &out), 1) << out;
    // "faux.PAS" is the name a Pascal translation would have had; an algorithm with errors must
    // not leave even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("faux.PAS")));
    EXPECT_EQ(qt::readFile(dir.file("Erreur.Vlm")), "0\r\n");
    auto compiled = q::compile(algo);
    EXPECT_EQ(qt::readFile(dir.file("Fcompil.Vlm")), q::listing(compiled->source, compiled->diags));
    // Comparing two listings would not show that the error is in them, so its line is looked for
    // as well.
    EXPECT_NE(qt::readFile(dir.file("Fcompil.Vlm")).find("*** Erreur (ligne 3"), std::string::npos);
}

TEST(TraduqProgram, WrongArgumentsAreRefusedWithStatusTwo) {
    qt::TempDir dir;
    // The algorithm exists and is valid, so a refusal that names it can only come from the other
    // arguments.
    qt::writeFile(dir.file("a.alg"), "ALGORITHME A ;\nDEBUT\nFIN.\n");
    // The last argument is the language and those before it are joined by spaces into the file
    // name, which lets a name with spaces go unquoted. With "a.alg", "C" and "x", the language is
    // therefore "x" and is refused.
    struct Case { std::vector<std::string> args; const char* says; } cases[] = {
        {{}, "il faut deux arguments"},
        {{"a.alg"}, "il faut deux arguments"},
        {{"a.alg", "C", "x"}, "inconnu"},   // the name is "a.alg C"
        {{"a.alg", "COBOL"}, "langage « COBOL » inconnu"},
        {{"--bad"}, "--bad"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(qt::runProgram(TRADUQ_PROGRAM, c.args, dir.path(), "", &out), 2) << c.says;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // Arguments must be checked before any exchange file is written. The rows share one
        // directory, so a file left by one would make the next fail too.
        EXPECT_FALSE(std::filesystem::exists(dir.file("Erreur.Vlm"))) << "nothing written";
    }
}

}  // namespace
