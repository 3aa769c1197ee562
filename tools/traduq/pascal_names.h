// Names of a Pascal translation: every Q name made a valid Pascal identifier (accents dropped),
// different from the words Pascal reserves, the standard names the translation uses and the
// names of its run-time library, and unique in its scope (Pascal, like Q, ignores case).
#pragma once
#include <set>
#include <string>
#include <string_view>

namespace traduq::pascal {

// The identifier in capitals, as Pascal compares names.
std::string upperAscii(std::string_view name);

// A code page 437 Q name as ASCII letters, digits and '_' (é -> e, æ -> ae).
std::string asciiName(std::string_view cp437Name);

// Whether Pascal (Free Pascal in mode objfpc), the units the translation uses or its library
// claim the name.
bool reserved(std::string_view name);

// A set of names in use, the reserved ones implied.
class NameSet {
public:
    // The name as it will be written: the ASCII form, with "_", "_2", "_3"... added while it is
    // reserved or taken here or in `outer`; then taken.
    std::string take(std::string_view cp437Name, const NameSet* outer = nullptr);
    bool has(std::string_view name) const { return used_.count(upperAscii(name)) > 0; }
    void add(std::string_view name) { used_.insert(upperAscii(name)); }

private:
    std::set<std::string> used_;
};

}  // namespace traduq::pascal
