// The run-time library written at the top of a Pascal translation, and the Pascal forms of texts.
#pragma once
#include <string>
#include <string_view>

namespace traduq::pascal {

// The parts of the library a program uses.
struct Needs {
    bool reals = false;           // the format of reals (ECRIRE, files, messages)
    bool realFunctions = false;   // RACINE, ENT
    bool strings = false;         // SOUSCHAINE, MAJUSCULE, a CHAINE put in a CARACTERE
    bool conversions = false;     // texts read into values
    bool input = false;           // LIRE on the terminal
    bool files = false;           // FICHIER
    bool random = false;          // ALEA
    bool loops = false;           // POUR with a step other than 1 or -1
    bool checks = false;          // errors that the text itself makes (x / 0, a constant index out of bounds)
};

// The library itself (code page 437 Pascal text, LF line ends).
std::string runtime(const Needs& needs);

// A code page 437 text as a Pascal string constant: 'abc', 'l''air', 'caf'#130, ''.
std::string literal(std::string_view cp437Text);

// Pascal written in UTF-8 as code page 437 text, its string literals with #nnn escapes.
std::string pascalText(std::string_view utf8);

}  // namespace traduq::pascal
