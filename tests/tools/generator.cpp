/*
 * Writes random programs in the French teaching language from a seed, together with lines of input
 * for them. Declarations and modules come first, then the main block; statement methods append
 * lines to one output string, while expression methods return text that is put into those lines.
 * The current scope and the set of locked loop variables decide which names may be read or
 * assigned, which keeps the generated loops finite, apart from one endless loop added on purpose
 * with a step limit. Most values are kept in range, but small percentages let through bad indices,
 * zero divisors and similar run-time errors. All choices come from a single random stream, so
 * adding or reordering a draw changes what existing seeds produce.
 */
#include "tests/tools/generator.h"

#include <algorithm>
#include <random>
#include <set>

namespace qt {

namespace {

// Reals stay multiples of 1/16 of modest size (literals in quarters, halving only of literals,
// products only by small whole numbers, one variable per expression): every value then prints
// exactly, in few digits.
class Gen {
public:
    // The multiplier is odd and the arithmetic wraps at 64 bits, so different seeds always start
    // the engine with different values; seed 0 starts it with 12345.
    explicit Gen(uint64_t seed) : rng_(seed * 0x9E3779B97F4A7C15ull + 12345) {}

    // To be called once for each Gen, since the text is appended to out_, which is never cleared.
    GeneratedCase make() {
        GeneratedCase c;
        c.limit = 1 + pick(3);
        // From 3 to 6. Must be drawn before header(), which writes it as TAILLE, and before any
        // index is generated.
        n_ = 3 + pick(4);
        header();
        modules();
        line("DEBUT");
        ++indent_;
        // modules() leaves the scope at Calc; without this line the main block would use names
        // that exist only inside Calcul.
        scope_ = Scope::Main;
        // The literal is split after \xA9 because the b of "but" is a hex digit and would be taken
        // into the escape.
        line("ECRIRELN ('D\xC3\xA9" "but') ;");
        int count = 4 + pick(7);
        for (int s = 0; s < count; ++s) stmt(0);
        if (chance(30)) files();
        // An endless loop, in 5 percent of the programs. The step limit set with it is the only
        // thing that stops such a program, so the two belong together.
        if (chance(5)) {
            line("TANTQUE VRAI FAIRE");
            line("  t := t + 1 ;");
            line("FTANTQUE ;");
            c.maxSteps = 1500;
        }
        // Recursion 45 to 54 levels below the first call, each level adding 1 to the result.
        if (chance(4)) line("n := Profond (" + std::to_string(45 + pick(10)) + ") ;");
        // This last line of output shows that the program got to its end without a run-time error.
        line("ECRIRELN ('Fin') ;");
        --indent_;
        line("FIN.");
        c.source = out_;
        // From 0 to 11 lines, drawn without regard to the number of LIRE statements, so a program
        // may run out of input or leave some unread.
        int inputs = pick(12);
        for (int k = 0; k < inputs; ++k) c.input.push_back(inputLine());
        return c;
    }

private:
    // The main block, the procedure Travail and the function Calcul: the three places where random
    // statements are written, each with its own set of names.
    enum class Scope { Main, Work, Calc };

    // Gives 0 to n - 1. n must be positive, since 0 would divide by zero.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    // Needs a non-empty vector. The result refers into that vector, so with a temporary such as
    // intVars() it has to be used or copied within the same expression.
    template <class T>
    const T& one(const std::vector<T>& v) { return v[pick(static_cast<int>(v.size()))]; }
    static std::string num(int n) { return std::to_string(n); }

    // Indents by two spaces a level, and only the start of the text. It returns nothing, which
    // lets callers write "return line(...)" to finish a case.
    void line(const std::string& text) { out_ += std::string(2 * indent_, ' ') + text + "\n"; }

    // The names declared here are repeated as plain strings in the name lists and in the
    // statements below; renaming one means changing both, or the programs no longer compile.
    void header() {
        line("ALGORITHME Genere ;");
        line("CONST TAILLE = " + num(n_) + " ;");
        line("TYPE Vect = TABLEAU [1..TAILLE] DE ENTIER ;");
        line("     Grille = TABLEAU [0..2, 1..3] DE ENTIER ;");
        line("     Point = ENREGISTREMENT");
        line("               px, py : ENTIER ;");
        line("               nom : CHAINE ;");
        line("             FIN ;");
        line("     Points = TABLEAU [1..3] DE Point ;");
        line("VAR i, j, k, n, s, t : ENTIER ;");
        line("    w1, w2, w3 : ENTIER ;");
        line("    x, y, z : REEL ;");
        line("    b, e : BOOLEEN ;");
        line("    c, d : CARACTERE ;");
        line("    ch, mot : CHAINE ;");
        line("    v, w : Vect ;");
        line("    g : Grille ;");
        line("    p, q : Point ;");
        line("    pts : Points ;");
        line("    f : FICHIER DE ENTIER ;");
        line("    fp : FICHIER DE Point ;");
        line("");
    }

    void modules() {
        // Helpers with fixed text, written before the random modules that call them. Peut reaches
        // its end without a RETOURNER when u is -3 or less, and Somme reads outside the array when
        // m is above TAILLE. Motif counts its own parameter down: Motif (3) gives 'ababab'.
        const char* fixed =
            "FONCTION Carre (u : ENTIER) : ENTIER ;\n"
            "DEBUT\n  RETOURNER u * u ;\nFIN ;\n\n"
            "FONCTION Fib (u : ENTIER) : ENTIER ;\n"
            "DEBUT\n  SI u < 2 ALORS\n    RETOURNER u ;\n  FSI ;\n  RETOURNER Fib (u - 1) + Fib (u - 2) ;\nFIN ;\n\n"
            "FONCTION Profond (u : ENTIER) : ENTIER ;\n"
            "DEBUT\n  SI u = 0 ALORS\n    RETOURNER 0 ;\n  FSI ;\n  RETOURNER 1 + Profond (u - 1) ;\nFIN ;\n\n"
            "FONCTION Somme (tv : Vect ; m : ENTIER) : ENTIER ;\n"
            "VAR r, l : ENTIER ;\n"
            "DEBUT\n  r := 0 ;\n  POUR l := 1 A m FAIRE\n    r := r + tv[l] ;\n  FPOUR ;\n  RETOURNER r ;\nFIN ;\n\n"
            "FONCTION Peut (u : ENTIER) : ENTIER ;\n"
            "DEBUT\n  SI u > -3 ALORS\n    RETOURNER u + 1 ;\n  FSI ;\nFIN ;\n\n"
            "PROCEDURE Echange (VAR a1 : ENTIER ; VAR a2 : ENTIER) ;\n"
            "VAR tmp : ENTIER ;\n"
            "DEBUT\n  tmp := a1 ;\n  a1 := a2 ;\n  a2 := tmp ;\nFIN ;\n\n"
            "PROCEDURE Remplir (VAR tv : Vect ; depart : ENTIER) ;\n"
            "VAR l : ENTIER ;\n"
            "DEBUT\n  POUR l := 1 A TAILLE FAIRE\n    tv[l] := depart + l * 3 ;\n  FPOUR ;\nFIN ;\n\n"
            "FONCTION Moitie (r : REEL) : REEL ;\n"
            "DEBUT\n  RETOURNER r / 2 ;\nFIN ;\n\n"
            "FONCTION Motif (u : ENTIER) : CHAINE ;\n"
            "VAR r : CHAINE ;\n"
            "DEBUT\n  r := '' ;\n  TANTQUE u > 0 FAIRE\n    r := r + 'ab' ;\n    u := u - 1 ;\n  FTANTQUE ;\n"
            "  RETOURNER r ;\nFIN ;\n\n"
            "PROCEDURE Deplacer (VAR pp : Point ; dx : ENTIER) ;\n"
            "DEBUT\n  pp.px := pp.px + dx ;\n  pp.nom := pp.nom + '*' ;\nFIN ;\n\n";
        // Appended directly because the text has its own line ends and indentation.
        out_ += fixed;

        line("PROCEDURE Travail (VAR r : ENTIER ; u : ENTIER) ;");
        // u1 and u2 are the counters that counter() hands out in modules, one for each level of
        // loop.
        line("VAR l, h, u1, u2 : ENTIER ;");
        line("DEBUT");
        ++indent_;
        scope_ = Scope::Work;
        int count = 2 + pick(4);
        for (int s = 0; s < count; ++s) stmt(0);
        --indent_;
        line("FIN ;");
        line("");

        line("FONCTION Calcul (u : ENTIER ; r : REEL) : REEL ;");
        line("VAR m, l, u1, u2 : ENTIER ;");
        line("    wr : REEL ;");
        line("DEBUT");
        ++indent_;
        scope_ = Scope::Calc;
        count = 1 + pick(4);
        for (int s = 0; s < count; ++s) stmt(0);
        // Written after the random statements so that Calcul returns a value even when no earlier
        // RETOURNER is reached.
        line("RETOURNER " + realE(2) + " ;");
        --indent_;
        line("FIN ;");
        line("");
    }

    // ---- names in scope --------------------------------------------------------------------

    std::vector<std::string> intVars() const {
        std::vector<std::string> v{"i", "j", "k", "n", "s", "t"};
        if (scope_ == Scope::Work) v = {"l", "h", "r", "u", "i", "s"};
        if (scope_ == Scope::Calc) v = {"m", "l", "u", "j", "t"};
        return v;
    }
    // Integers the current scope may assign: its own, less the running loops' variables.
    std::vector<std::string> writableInts() const {
        // Globals are left out for modules, so a call to Travail or Calcul cannot assign the
        // variable of a POUR running in the caller. At most two loops are open at a time and the
        // shortest list has three names, so at least one name always remains.
        std::vector<std::string> v = scope_ == Scope::Main   ? std::vector<std::string>{"i", "j", "k", "n", "s", "t"}
                                     : scope_ == Scope::Work ? std::vector<std::string>{"l", "h", "r", "u"}
                                                             : std::vector<std::string>{"m", "l", "u"};
        std::vector<std::string> out;
        for (auto& n : v)
            if (!locked_.count(n)) out.push_back(n);
        return out;
    }
    std::vector<std::string> realVars() const {
        if (scope_ == Scope::Calc) return {"r", "wr", "x"};
        return {"x", "y", "z"};
    }
    std::vector<std::string> writableReals() const {
        if (scope_ == Scope::Calc) return {"r", "wr"};
        // Travail has no real of its own, so the statement generator writes a real expression
        // there instead of assigning one.
        if (scope_ == Scope::Work) return {};
        return {"x", "y", "z"};
    }
    // Level 0 gives w1 in the main block and u1 in a module. Nested loops get different counters,
    // so an inner loop cannot reset the outer one.
    std::string counter(int level) const {
        std::string base = scope_ == Scope::Main ? "w" : "u";
        return base + num(level + 1);
    }
    bool main() const { return scope_ == Scope::Main; }

    // ---- expressions -----------------------------------------------------------------------

    std::string index() {
        // Draws 0 to n_ + 1, of which the first and last lie outside 1..TAILLE and cause an index
        // error when the program runs.
        if (chance(6)) return num(pick(n_ + 2));
        // Always in range, as MOD is applied before the addition: with TAILLE = 5 and an inner
        // value of -7, ABS gives 7, MOD gives 2 and the index is 3.
        return "1 + ABS (" + intE(1) + ") MOD TAILLE";
    }
    std::string gridIndex() {
        // The row stays within 0..2, while the column runs from 0 to 4 against declared bounds of
        // 1..3.
        if (chance(5)) return num(pick(3)) + ", " + num(pick(5));
        return "ABS (" + intE(1) + ") MOD 3, 1 + ABS (" + intE(1) + ") MOD 3";
    }

    // At depth 0 only the first four cases, literals and variables, can be drawn, which ends the
    // recursion. Array indices start again at depth 1 whatever the depth here, so nesting through
    // them is limited by chance alone; raising the share of those cases makes expressions grow
    // quickly.
    std::string intE(int depth) {
        int r = pick(depth <= 0 ? 4 : 22);
        switch (r) {
        case 0:
        // A negative literal is put in parentheses so that it can follow another operator.
        case 1: return chance(10) ? "(-" + num(1 + pick(9)) + ")" : num(pick(21));
        case 2:
        case 3: return one(intVars());
        case 4: return "v[" + index() + "]";
        case 5: return "g[" + gridIndex() + "]";
        case 6: return chance(50) ? "p.px" : "q.py";
        case 7: return "pts[" + (chance(90) ? num(1 + pick(3)) : index()) + "]." + (chance(50) ? "px" : "py");
        case 8: return "Carre (" + intE(depth - 2) + ")";
        // The argument stays at 8 or less because each call of Fib makes two more, and the work
        // grows exponentially.
        case 9: return "Fib (" + num(pick(9)) + ")";
        // In 8 percent of the cases m is TAILLE + 1 and the last read falls outside the array; m =
        // 0 gives an empty loop and the result 0.
        case 10: return "Somme (v, " + num(chance(8) ? n_ + 1 : pick(n_ + 1)) + ")";
        case 11: return "LONGUEUR (" + strE(depth - 1) + ")";
        case 12: return "ABS (" + intE(depth - 1) + ")";
        case 13: return "ENT (" + realE(depth - 1) + ")";
        case 14: return "ALEA (" + num(1 + pick(9)) + ")";
        case 15: return "(" + intE(depth - 1) + " + " + intE(depth - 1) + ")";
        case 16: return "(" + intE(depth - 1) + " - " + intE(depth - 1) + ")";
        case 17: return "(" + intE(depth - 1) + " * " + num(pick(10)) + ")";
        case 18:
            // The divisor is usually a literal from 1 to 7. A free expression, which may be zero,
            // is used in 4 percent of the cases; MOD below does the same.
            if (chance(4)) return "(" + intE(depth - 1) + " DIV " + intE(depth - 1) + ")";
            return "(" + intE(depth - 1) + " DIV " + num(1 + pick(7)) + ")";
        case 19:
            if (chance(4)) return "(" + intE(depth - 1) + " MOD " + intE(depth - 1) + ")";
            return "(" + intE(depth - 1) + " MOD " + num(1 + pick(7)) + ")";
        case 20:
            // The literal is 7 below the largest signed 64-bit value, so adding it to 8 or more
            // goes past that limit.
            if (chance(4)) return "(" + intE(depth - 1) + " + 9223372036854775800)";
            if (chance(5)) return "Peut (" + intE(depth - 1) + ")";
            return "-" + one(intVars());
        default:
            // Calcul is called from the main block only. Its own body can therefore never call it,
            // and neither can Travail, which Calcul may call.
            if (main() && chance(40)) return "ENT (Calcul (" + intE(0) + ", " + realE(0) + "))";
            return "(" + intE(depth - 1) + " * " + intE(0) + ")";
        }
    }

    // Draws a number of quarters from -40 to 40, so values run from -10.0 to 10.0. For q = -7, 7 /
    // 4 gives 1 and the remainder 3 gives "75", so the text is "(-1.75)".
    std::string quarter() {
        int q = pick(81) - 40;
        if (q == 0) return "0.0";
        std::string s = num(std::abs(q) / 4) + "." + std::string(q % 4 == 0 ? "0" : std::abs(q) % 4 == 1 ? "25" : std::abs(q) % 4 == 2 ? "5" : "75");
        return q < 0 ? "(-" + s + ")" : s;
    }
    // Literal reals only: free of variables, so halving them keeps the values short.
    std::string realLiteralE() { return chance(50) ? quarter() : "(" + quarter() + " + " + quarter() + ")"; }

    // varAllowed is the permission passed down by the caller, and usedVar_ records that a variable
    // or a call of Calcul has been written.
    std::string realE(int depth, bool varAllowed = true) {
        int r = pick(depth <= 0 ? 3 : 11);
        switch (r) {
        case 0:
            if (varAllowed && chance(50)) {
                usedVar_ = true;
                return one(realVars());
            }
            return quarter();
        case 1: return quarter();
        // MOD 100 keeps an integer used as a real below 100 in size.
        case 2: return "(" + intE(0) + " MOD 100)";
        case 3:
        case 4: {
            // The two sides are built in separate statements, so the second one sees whether the
            // first used a variable. Inside one expression the order of the two calls would not be
            // fixed.
            std::string a = realE(depth - 1, varAllowed && !usedVar_);
            std::string b = realE(depth - 1, varAllowed && !usedVar_);
            return "(" + a + (r == 3 ? " + " : " - ") + b + ")";
        }
        case 5: return "(" + realLiteralE() + " * " + num(1 + pick(3)) + ")";
        // The smallest step comes from here: 0.25 / 4 is 0.0625, which is 1/16.
        case 6: return "(" + realLiteralE() + " / " + (chance(50) ? "2" : "4") + ")";
        case 7: return "Moitie (" + quarter() + ")";
        case 8: {
            int root = pick(8);   // a square, so that the root is exact
            return "RACINE (" + num(root * root) + ".0)";
        }
        case 9: return "ABS (" + realE(depth - 1, varAllowed) + ")";
        default:
            // Two equal draws make the divisor zero. Other draws can also give quotients with long
            // decimals, unlike the remaining cases.
            if (chance(10)) return "(" + quarter() + " / (" + quarter() + " - " + quarter() + "))";
            if (main() && chance(30)) {
                usedVar_ = true;
                return "Calcul (" + intE(0) + ", " + quarter() + ")";
            }
            return quarter();
        }
    }
    // Starts a new real expression by clearing the flag. Nested parts call realE directly, so the
    // flag holds until the whole expression is done.
    std::string realExpr(int depth) {
        usedVar_ = false;
        return realE(depth);
    }

    std::string word() {
        static const std::vector<std::string> words{"a", "ab", "Zoe", "mot", "x y", "", "Q", "fin", "abc", "z"};
        return "'" + one(words) + "'";
    }
    std::string strE(int depth) {
        int r = pick(depth <= 0 ? 3 : 9);
        switch (r) {
        case 0: return word();
        case 1: return chance(50) ? "ch" : "mot";
        case 2: return chance(50) ? "p.nom" : "pts[" + num(1 + pick(3)) + "].nom";
        case 3:
        case 4: return "(" + strE(depth - 1) + " + " + strE(depth - 1) + ")";
        case 5: return "MAJUSCULE (" + strE(depth - 1) + ")";
        case 6:
            // Without added text the string may be shorter than the part asked for, which tests
            // the limits of SOUSCHAINE.
            if (chance(15)) return "SOUSCHAINE (" + strE(depth - 1) + ", " + num(1 + pick(3)) + ", " + num(pick(3)) + ")";
            // With 'abcd' appended the string has at least 4 characters. The start is at most 3
            // and the length at most 2, so the last position needed is 3 + 2 - 1 = 4.
            return "SOUSCHAINE (" + strE(depth - 1) + " + 'abcd', " + num(1 + pick(3)) + ", " + num(pick(3)) + ")";
        case 7: return "Motif (" + num(pick(4)) + ")";
        default: return "(" + strE(depth - 1) + " + " + (chance(50) ? "c" : "d") + ")";
        }
    }
    // The letters a to f are the same as the character labels in caseStmt, so branches there have
    // a chance of being taken.
    std::string charLit() { return std::string("'") + static_cast<char>('a' + pick(6)) + "'"; }
    std::string charE() {
        switch (pick(5)) {
        case 0:
        case 1: return charLit();
        case 2: return chance(50) ? "c" : "d";
        case 3: return "MAJUSCULE (" + (chance(50) ? std::string("c") : charLit()) + ")";
        // The added 'x' makes sure that there is a first character to take. Without it, or with a
        // whole string variable, the length is known only when the program runs and may differ
        // from 1.
        default: return chance(70) ? "SOUSCHAINE (" + strE(1) + (chance(85) ? " + 'x'" : "") + ", 1, 1)" : std::string(chance(50) ? "ch" : "p.nom");
        }
    }
    std::string cmp() {
        static const std::vector<std::string> ops{" = ", " <> ", " < ", " <= ", " > ", " >= "};
        return one(ops);
    }
    std::string boolE(int depth) {
        int r = pick(depth <= 0 ? 4 : 10);
        switch (r) {
        case 0: return chance(50) ? "VRAI" : "FAUX";
        case 1: return chance(50) ? "b" : "e";
        case 2:
        // Comparisons are put in parentheses so that they can stand beside ET, OU and NON.
        case 3: return "(" + intE(1) + cmp() + intE(1) + ")";
        case 4: return "(" + realExpr(1) + cmp() + realExpr(1) + ")";
        case 5: return "(" + strE(1) + cmp() + strE(1) + ")";
        case 6: return "(" + charE() + cmp() + charLit() + ")";
        // Needs no parentheses: whatever boolE returns is a single word, a parenthesised
        // expression or another NON.
        case 7: return "NON " + boolE(depth - 1);
        case 8: return "(" + boolE(depth - 1) + " ET " + boolE(depth - 1) + ")";
        default: return "(" + boolE(depth - 1) + " OU " + boolE(depth - 1) + ")";
        }
    }
    std::string anyE() {
        switch (pick(6)) {
        case 0:
        case 1: return intE(2);
        case 2: return realExpr(2);
        case 3: return boolE(1);
        case 4: return charE();
        default: return chance(30) ? "'R\xC3\xA9sultat '" : strE(2);
        }
    }

    // ---- statements ------------------------------------------------------------------------

    void block(int depth) {
        // Writes 1 to 3 statements one level deeper, so the body of a construct is never empty.
        ++indent_;
        int count = 1 + pick(3);
        for (int s = 0; s < count; ++s) stmt(depth + 1);
        --indent_;
    }

    void stmt(int depth) {
        // From depth 3 on only the simple statements 0 to 9 can be drawn. This is what bounds the
        // nesting of blocks.
        int r = pick(depth >= 3 ? 10 : 19);
        auto ints = writableInts();
        switch (r) {
        case 0:
        case 1:
            if (!ints.empty()) return line(one(ints) + " := " + intE(3) + " ;");
            return line("ECRIRE (" + intE(2) + ") ;");
        case 2:
            switch (pick(5)) {
            case 0: return line("v[" + index() + "] := " + intE(2) + " ;");
            case 1: return line("g[" + gridIndex() + "] := " + intE(2) + " ;");
            case 2: return line("p.py := " + intE(2) + " ;");
            case 3: return line("pts[" + num(1 + pick(3)) + "].nom := " + strE(1) + " ;");
            default: return line("pts[" + index() + "].px := " + intE(2) + " ;");
            }
        case 3: {
            auto reals = writableReals();
            if (reals.empty()) return line("ECRIRELN (" + realExpr(2) + ") ;");
            return line(one(reals) + " := " + realExpr(3) + " ;");
        }
        case 4:
            // b and e are globals that only the main block assigns directly; modules write a value
            // instead. The character, string and whole-record cases below follow the same rule.
            if (!main()) return line("ECRIRE (" + boolE(1) + ") ;");
            return line(std::string(chance(50) ? "b" : "e") + " := " + boolE(2) + " ;");
        case 5:
            if (!main()) return line("ECRIRE (" + charE() + ") ;");
            return line(std::string(chance(50) ? "c" : "d") + " := " + charE() + " ;");
        case 6:
            if (!main()) return line("ECRIRE (" + strE(2) + ") ;");
            return line(std::string(chance(50) ? "ch" : "mot") + " := " + strE(2) + " ;");
        case 7:
            if (!main()) return line("ECRIRELN ('(', " + intE(1) + ", ')') ;");
            switch (pick(4)) {
            case 0: return line("q := p ;");
            case 1: return line("w := v ;");
            case 2: return line("pts[" + num(1 + pick(3)) + "] := p ;");
            default: return line("p := pts[" + num(1 + pick(3)) + "] ;");
            }
        case 8:
        case 9: {
            std::string items = anyE();
            int more = pick(3);
            for (int m = 0; m < more; ++m) items += ", " + anyE();
            return line(std::string(chance(50) ? "ECRIRELN (" : "ECRIRE (") + items + ") ;");
        }
        case 10:
        case 11: return ifStmt(depth);
        // No third loop is opened inside two others: u1 and u2 are the only counters a module has,
        // and the running time stays small. An SI or CAS is written instead.
        case 12: return loopDepth_ < 2 ? forStmt(depth) : ifStmt(depth);
        case 13: return loopDepth_ < 2 ? whileStmt(depth, false) : ifStmt(depth);
        case 14: return loopDepth_ < 2 ? whileStmt(depth, true) : caseStmt(depth);
        case 15: return caseStmt(depth);
        case 16:
            // Reading is kept to the main block.
            if (main()) return readStmt();
            return callStmt();
        default: return callStmt();
        }
    }

    void ifStmt(int depth) {
        line("SI " + boolE(2) + " ALORS");
        block(depth);
        if (chance(50)) {
            line("SINON");
            block(depth);
        }
        line("FSI ;");
    }

    void forStmt(int depth) {
        auto ints = writableInts();
        // In Calcul only the locals m and l serve as loop variables. That is enough for two nested
        // loops.
        if (scope_ == Scope::Calc) ints = {"m", "l"};
        std::vector<std::string> free;
        for (auto& n : ints)
            if (!locked_.count(n)) free.push_back(n);
        if (free.empty()) return ifStmt(depth);
        std::string var = one(free);
        // hi lies between lo - 1 and lo + 3. With lo = 2 and a draw of 0, hi is 1 and the
        // ascending loop does not run at all.
        int lo = pick(3), hi = lo + pick(5) - 1;
        std::string head;
        switch (pick(6)) {
        case 0: head = num(hi) + " A " + num(lo) + " PAS -1"; break;
        case 1: head = num(lo) + " A " + num(hi + 3) + " PAS 2"; break;
        case 2: head = num(lo) + " A " + one(intVars()) + " MOD 4"; break;
        // A step of zero appears in 5 percent of this case.
        case 3: head = chance(5) ? "1 A 3 PAS 0" : num(lo) + " A " + num(hi); break;
        default: head = num(lo) + " A " + num(hi); break;
        }
        line("POUR " + var + " := " + head + " FAIRE");
        // Locked while the body is written, so that the body may read the variable but not assign
        // it, read it from input or pass it to a VAR parameter.
        locked_.insert(var);
        ++loopDepth_;
        block(depth);
        // Leaves the function from inside a running loop. The two spaces are written by hand
        // because block() has already restored the indentation.
        if (scope_ == Scope::Calc && chance(20)) line("  SI " + boolE(1) + " ALORS RETOURNER " + realExpr(1) + " ; FSI ;");
        --loopDepth_;
        locked_.erase(var);
        line("FPOUR ;");
    }

    void whileStmt(int depth, bool repeat) {
        // Taken before loopDepth_ goes up, so the outer loop gets the first counter and a loop in
        // its body the second.
        std::string cv = counter(loopDepth_);
        int limit = pick(5);
        line(cv + " := 0 ;");
        locked_.insert(cv);
        ++loopDepth_;
        if (repeat) {
            line("REPETER");
            block(depth);
            line("  " + cv + " := " + cv + " + 1 ;");
            // The random condition can only end the loop earlier. The body runs at least once,
            // even with a limit of 0, and at most limit times when that is 1 or more.
            line("JUSQUA (" + cv + " >= " + num(limit) + ") OU " + boolE(1) + " ;");
        } else {
            // Joined with ET, the random condition can shorten the loop but not lengthen it: with
            // a limit of 3 the body runs at most 3 times.
            line("TANTQUE (" + cv + " < " + num(limit) + ") ET " + boolE(1) + " FAIRE");
            block(depth);
            line("  " + cv + " := " + cv + " + 1 ;");
            line("FTANTQUE ;");
        }
        --loopDepth_;
        locked_.erase(cv);
    }

    void caseStmt(int depth) {
        // Modules use integer selectors only.
        int kind = main() ? pick(3) : 0;
        std::vector<std::string> labels;
        if (kind == 0) {
            line("CAS " + intE(2) + " MOD 5 DE");
            // The selector is taken MOD 5, so its size is at most 4 and label 5 never matches.
            for (int l = -1; l <= 5; ++l) labels.push_back(num(l));
        } else if (kind == 1) {
            line("CAS " + std::string(chance(50) ? "c" : "d") + " DE");
            for (char l = 'a'; l <= 'f'; ++l) labels.push_back(std::string("'") + l + "'");
        } else {
            line("CAS " + strE(1) + " DE");
            // These are all values that word() can produce, including the empty string, so matches
            // do occur.
            labels = {"'a'", "'ab'", "'Zoe'", "'mot'", "''", "'Q'"};
        }
        // Shuffled once and then used from the front, so no label appears twice in a CAS. At most
        // 3 branches with 2 labels each need 6, and the shortest list has 6.
        std::shuffle(labels.begin(), labels.end(), rng_);
        size_t used = 0;
        int branches = 1 + pick(3);
        for (int br = 0; br < branches && used < labels.size(); ++br) {
            std::string head = labels[used++];
            if (chance(30) && used < labels.size()) head += ", " + labels[used++];
            line(head + " :");
            block(depth);
        }
        // Without a SINON, a selector that matches no label is left without a branch.
        if (chance(60)) {
            line("SINON");
            block(depth);
        }
        line("FCAS ;");
    }

    void readStmt() {
        auto ints = writableInts();
        switch (pick(5)) {
        case 0:
        case 1:
            if (!ints.empty()) return line("LIRE (" + one(ints) + ") ;");
            return line("LIRE (x) ;");
        case 2: return line("LIRE (" + one(realVars()) + ") ;");
        case 3: return line("LIRE (ch) ;");
        default:
            // Reads two values in one statement; the index lies between 1 and n_ and is therefore
            // in range.
            if (ints.size() >= 2) return line("LIRE (" + ints[0] + ", v[" + num(1 + pick(n_)) + "]) ;");
            return line("LIRE (c) ;");
        }
    }

    void callStmt() {
        auto ints = writableInts();
        switch (pick(5)) {
        case 0:
            // Shuffling the local copy gives two different variables. Only one is left in Calcul
            // when both m and l are loop variables, and the fallback then exchanges two array
            // elements.
            if (ints.size() >= 2) {
                std::shuffle(ints.begin(), ints.end(), rng_);
                return line("Echange (" + ints[0] + ", " + ints[1] + ") ;");
            }
            return line("Echange (v[1], v[" + num(n_) + "]) ;");
        case 1: return line("Remplir (" + std::string(chance(50) ? "v" : "w") + ", " + intE(1) + ") ;");
        case 2:
            return line("Deplacer (" + (chance(50) ? std::string("p") : "pts[" + num(1 + pick(3)) + "]") + ", " +
                        intE(1) + ") ;");
        case 3:
            // Travail does not call itself, which could recurse without end. The target goes to a
            // VAR parameter, so it is taken from the assignable names and not from the locked
            // ones.
            if (scope_ != Scope::Work) {
                std::string target = ints.empty() ? "v[1]" : one(ints);
                return line("Travail (" + target + ", " + intE(1) + ") ;");
            }
            return line("Echange (v[1], v[2]) ;");
        default: return line("ECRIRELN (Somme (w, TAILLE), ' ', Motif (2)) ;");
        }
    }

    // Writes, perhaps extends, and reads back a file of integers. It is called outside any loop,
    // so using k and n directly disturbs no running loop variable.
    void files() {
        line("OUVRIR (f, 'genere.txt', ECRITURE) ;");
        // The upper bound may be 0, which leaves the file empty and makes the reading loop below
        // end at once if nothing is appended.
        line("POUR k := 1 A " + num(pick(4)) + " FAIRE");
        line("  ECRIRE (f, " + intE(2) + ") ;");
        line("FPOUR ;");
        line("FERMER (f) ;");
        if (chance(50)) {
            line("OUVRIR (f, 'genere.txt', AJOUT) ;");
            line("ECRIRE (f, " + intE(1) + ", 7) ;");
            line("FERMER (f) ;");
        }
        line("OUVRIR (f, 'genere.txt', LECTURE) ;");
        line("TANTQUE NON FDF (f) FAIRE");
        line("  LIRE (f, n) ;");
        line("  ECRIRE (n, ' ') ;");
        line("FTANTQUE ;");
        // After the loop the file is at its end, so this read, in 10 percent of the cases, goes
        // past it.
        if (chance(10)) line("LIRE (f, n) ;");
        line("FERMER (f) ;");
        // Closes a file that is already closed.
        if (chance(8)) line("FERMER (f) ;");
        line("ECRIRELN ;");
        if (chance(50)) {
            line("OUVRIR (fp, 'points.txt', ECRITURE) ;");
            // Writes two records and reads back one, so the line printed afterwards shows the
            // fields of p.
            line("ECRIRE (fp, p, pts[2]) ;");
            line("FERMER (fp) ;");
            line("OUVRIR (fp, 'points.txt', LECTURE) ;");
            line("LIRE (fp, q) ;");
            line("ECRIRELN (q.px, ' ', q.py, ' ', q.nom) ;");
            line("FERMER (fp) ;");
        }
    }

    // Six draws in ten give a plain number. The others give two numbers on a line, a word, an
    // empty line, a boolean, a decimal comma or a minus sign, which may not suit the variable
    // being read.
    std::string inputLine() {
        switch (pick(10)) {
        case 0: return num(pick(10)) + " " + num(pick(10));
        case 1: return chance(50) ? "abc" : "";
        case 2: return chance(50) ? "VRAI" : "2,5";
        case 3: return "-" + num(pick(50));
        default: return num(pick(30));
        }
    }

    std::mt19937_64 rng_;
    std::string out_;
    int indent_ = 0;
    int n_ = 5;
    // Number of loops open around the text being written; it selects the counter and limits
    // nesting to two.
    int loopDepth_ = 0;
    bool usedVar_ = false;
    Scope scope_ = Scope::Main;
    // Variables of the loops being written. Each loop removes its own name once its body is done.
    std::set<std::string> locked_;
};

}  // namespace

// A new Gen for each call, so no state passes from one program to the next.
GeneratedCase generateProgram(uint64_t seed) { return Gen(seed).make(); }

}  // namespace qt
