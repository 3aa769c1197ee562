/*
 * Turns names given in code page 437 into identifiers that Pascal accepts and that clash with
 * nothing in their scope. A name being taken first goes through asciiName, is then compared in
 * capitals with the reserved words and with one or two sets of used names, and gets a suffix until
 * it is free. The set remembers the capitals, while the caller receives the spelling to write.
 * Names of an enclosing scope have to be taken first, since an inner set avoids only what the
 * outer one already holds.
 */
#include "traduq/pascal_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>

namespace traduq::pascal {

namespace {

// The words of the language, the standard names the translation writes, and the names of the
// run-time library (in capitals).
const std::unordered_set<std::string>& reservedNames() {
    // Built once, at the first call, and shared afterwards. Entries have to be in capitals because
    // reserved() looks up the capital form: an entry written Pas would never match. A global name
    // added to the run-time texts belongs here too, or a Q name spelled the same could clash with
    // it or hide it.
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> s;
        const char* words[] = {
            // reserved words (Turbo Pascal, Delphi and Free Pascal's mode objfpc)
            "AND", "ARRAY", "ASM", "BEGIN", "CASE", "CONST", "CONSTRUCTOR", "DESTRUCTOR", "DIV", "DO", "DOWNTO",
            "ELSE", "END", "FILE", "FOR", "FUNCTION", "GOTO", "IF", "IMPLEMENTATION", "IN", "INHERITED", "INLINE",
            "INTERFACE", "LABEL", "MOD", "NIL", "NOT", "OBJECT", "OF", "OPERATOR", "OR", "PACKED", "PROCEDURE",
            "PROGRAM", "RECORD", "REINTRODUCE", "REPEAT", "SELF", "SET", "SHL", "SHR", "STRING", "THEN", "TO",
            "TYPE", "UNIT", "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR", "AS", "CLASS", "DISPINTERFACE",
            "EXCEPT", "EXPORTS", "FINALIZATION", "FINALLY", "INITIALIZATION", "IS", "LIBRARY", "ON", "OUT",
            "PROPERTY", "RAISE", "RESOURCESTRING", "THREADVAR", "TRY", "ABSOLUTE", "GENERIC", "SPECIALIZE",
            "ABSTRACT", "EXTERNAL", "FORWARD", "OVERLOAD", "OVERRIDE", "VIRTUAL", "EXPORT", "CDECL",
            "RESULT", "EXIT", "BREAK", "CONTINUE", "HALT",
            // standard names the translation uses
            "INT64", "QWORD", "DOUBLE", "BOOLEAN", "CHAR", "WORD", "INTEGER", "LONGINT", "REAL", "EXTENDED",
            "ANSISTRING", "RAWBYTESTRING", "SHORTSTRING", "PCHAR", "PQWORD", "TEXT", "TRUE", "FALSE", "LENGTH",
            "COPY", "DELETE", "ABS", "SQRT", "INT", "TRUNC", "ROUND", "ORD", "CHR", "ODD", "STR", "VAL",
            "DEFAULT", "SETLENGTH", "HIGH", "LOW", "MOVE", "STRINGOFCHAR", "ADDEXITPROC", "ERRORADDR",
            "EXITCODE", "RANDOMIZE", "RANDSEED", "INPUT", "OUTPUT", "WRITE", "WRITELN", "READ", "READLN",
            "SYSTEM", "OBJPAS", "BASEUNIX", "UNIX", "TERMIO", "STAT", "ISATTY", "FPREAD", "FPWRITE", "FPOPEN",
            "FPCLOSE", "FPSTAT", "FPGETENV", "FPGETERRNO", "FPS_ISDIR", "O_RDONLY", "O_WRONLY", "O_CREAT",
            "O_TRUNC", "O_APPEND",
            // the run-time library
            "GLYPHES", "LIGNEOUVERTE", "SORTIE", "VIDER", "AFFICHER", "ECRIRE", "ECRIRELN", "ERREUR",
            "FINDUPROGRAMME", "CHAINE", "CHIFFRESEXACTS", "ARRONDIR", "RACINE", "ENT", "SOUSCHAINE",
            "MAJUSCULE", "CARACTERE", "ROGNE", "VERSENTIER", "VERSREEL", "VERSBOOLEEN", "VERSCARACTERE",
            "ATTENTE", "ATTENDU", "TAMPON", "TAMPONDEBUT", "TAMPONFIN", "DEPUISUNICODE", "LIRELIGNE",
            "ELEMENTSUIVANT", "LIRE", "FICHIER", "LECTURE", "ECRITURE", "AJOUT", "RAISON", "NOMCOURT",
            "FERMERFICHIER", "OUVRIR", "FERMER", "FDF", "VERIFIER", "LIGNESUIVANTE", "ECRIRELIGNE",
            "LIREVALEUR", "ECRIREVALEUR", "MT", "MTINDEX", "ALEAGRAINE", "ALEASUIVANT", "ALEA", "AVANCER", "REEL", "ZEROENTIER", "ZEROREEL", "DEBORDEMENT", "HORSBORNES", "RESTE",
            "LIGNE", "PASRESTANTS", "PROFONDEUR", "LIGNESAPPEL", "PASPERMIS", "PROFONDEURPERMISE", "TROPDEPAS", "PAS",
            "ENTRER", "SORTIR", "INDICE", "QUOTIENT", "ABSOLU", "VALEURSENCOURS", "COMMENCER", "TRLIMIT", "RLIMIT_STACK",
            "FPGETRLIMIT", "FPSETRLIMIT", "CALCULE", "FOISZERO", "ERREURVUE", "CODEERREUR", "LIGNEERREUR", "ERREURDEFREEPASCAL",
            "ERRORPROC", "CODEPOINTER", "POINTER", "ENUTF8", "MEMENOM", "NOMDUSYSTEME", "PDIR", "PDIRENT",
            "FPACCESS", "F_OK", "FPOPENDIR", "FPREADDIR", "FPCLOSEDIR", "STRPAS", "UPCASE",
        };
        for (const char* w : words) s.insert(w);
        return s;
    }();
    return names;
}

}  // namespace

std::string upperAscii(std::string_view name) {
    std::string u(name);
    // The cast is needed because toupper is undefined for the negative values that a signed char
    // gives to bytes from 0x80 up.
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Different Q names can give the same result (été and ete both give ete), so uniqueness is left to
// take().
std::string asciiName(std::string_view name) {
    static const std::array<const char*, 0x26> accents = {
        // 0x80 .. 0x9A
        "C", "u", "e", "a", "a", "a", "a", "c", "e", "e", "e", "i", "i", "i", "A", "A", "E", "ae", "AE", "o",
        "o", "o", "u", "u", "y", "O", "U",
        // 0x9B .. 0x9F are not letters
        "", "", "", "", "",
        // 0xA0 .. 0xA5
        "a", "i", "o", "u", "n", "N"};
    std::string out;
    for (char ch : name) {
        auto b = static_cast<uint8_t>(ch);
        // ASCII bytes are copied as they are, 0x80 to 0xA5 go through the table, and higher ones
        // are dropped: 0x82 reads accents[2], an e.
        if (b < 0x80) out += ch;
        else if (b <= 0xA5) out += accents[b - 0x80];
    }
    // An identifier can be neither empty nor start with a digit: a name with nothing left becomes
    // n, and 2x becomes n2x.
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) out = "n" + out;
    return out;
}

bool reserved(std::string_view name) { return reservedNames().count(upperAscii(name)) > 0; }

std::string NameSet::take(std::string_view cp437Name, const NameSet* outer) {
    std::string base = asciiName(cp437Name);
    auto taken = [&](const std::string& n) { return reserved(n) || has(n) || (outer && outer->has(n)); };
    std::string name = base;
    if (taken(name)) {
        name = base + "_";
        // The first test is on the name with the bare underscore: Lire is reserved, so it becomes
        // Lire_, and if that is in use too, Lire_2.
        for (int k = 2; taken(name); ++k) name = base + "_" + std::to_string(k);
    }
    add(name);
    return name;
}

}  // namespace traduq::pascal
