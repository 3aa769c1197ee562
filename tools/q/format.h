// How values look when a program shows them, and the standard functions on letters: shared by
// everything that prints or converts a value, so that every output agrees.
#pragma once
#include <cstdint>
#include <string>

namespace q {

// A real as ECRIRE, the files and the trace show it: 0.0 for zero (never -0.0); plain decimal
// for 1E-4 <= |r| < 1E15, the shortest that reads back as the same value to 15 significant
// digits, with at least one decimal (0.3, 123456789012.5, 100.0); else d.dddE+XX with the
// shortest mantissa, at least one decimal (1.0E+15, 2.5E-07).
std::string formatReal(double r);

// MAJUSCULE of one code page 437 character: the capital with its accent where code page 437 has
// one (é -> É, ç -> Ç, ä -> Ä), else the plain capital (è -> E, à -> A, ù -> U, ô -> O).
uint8_t capitalLetter(uint8_t c);

}  // namespace q
