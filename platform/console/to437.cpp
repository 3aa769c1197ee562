// Build tool: copies a UTF-8 text file into code page 437 bytes, LF line ends made CR LF.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "console/cp437.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: to437 INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "to437: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str(), crlf;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf.push_back('\r');
        crlf.push_back(text[i]);
    }
    // Every character must exist in code page 437: a missing one would show as '?'.
    for (size_t i = 0, line = 1; i < crlf.size();) {
        if (crlf[i] == '\n') ++line;
        char32_t cp = cp437::decodeUtf8(crlf, i);
        if (!cp437::byteFor(cp)) {
            std::cerr << argv[1] << ":" << line << ": character U+" << std::hex << static_cast<unsigned>(cp)
                      << " is not in code page 437\n";
            return 1;
        }
    }
    std::string bytes = cp437::fromUtf8(crlf);
    std::ofstream out(argv[2], std::ios::binary);
    out << bytes;
    if (!out) {
        std::cerr << "to437: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
