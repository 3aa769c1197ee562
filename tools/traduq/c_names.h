// Names and literals of the C translation: each Q name spelt as declared, in ASCII (accents
// dropped), out of the way of C's reserved words, of the names of the C library the program
// includes and of the translation's own; strings and characters as C literals of code page 437
// bytes.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace traduq {

// The ASCII form of a Q name: accented letters without their accent, anything else '_'.
std::string asciiName(const std::string& qname);
// Whether a C name is taken by the language, the library or the translation's prelude.
bool reservedInC(const std::string& name);

class CNames {
public:
    // The C name of a declaration: global ones (constants, types, variables, modules) are unique
    // in the file, local ones (parameters, variables, constants of a module) in their module and
    // apart from the global constants and types, which are macros and type names.
    std::string declare(const std::string& qname, bool global, bool macroOrType = false);
    std::string field(const std::string& qname);
    // The C name a global declaration was given, by its Q name in capitals.
    std::string global(const std::string& upper) const;
    void enterModule() { local_.clear(); }

private:
    std::string fresh(std::string base, const std::set<std::string>& taken, const std::set<std::string>* also);
    std::set<std::string> global_, local_, macros_;
    std::map<std::string, std::string> byUpper_;
};

std::string stringLiteral(const std::string& cp437);
std::string charLiteral(uint8_t c);
std::string realLiteral(double r);

}  // namespace traduq
