// helpc SOURCE OUTPUT: compiles the help source into the editor's help file (a build tool).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "helpc/helpc.h"

// The exit status is 2 for a wrong number of arguments, 1 when the source cannot be opened or has
// errors or the output cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: helpc SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "helpc: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    helpc::Result r = helpc::compile(ss.str());
    for (const std::string& e : r.errors) std::cerr << argv[1] << ":" << e << "\n";
    if (!r.ok()) return 1;
    // Written whole beside the target, then renamed over it.
    std::string tmp = std::string(argv[2]) + ".tmp";
    {
        // The stream has its own block so that the file is closed before the rename, which some
        // platforms refuse for an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << helpc::writeHelpFile(r.topics);
        // Flushing first lets the test below see a write that fails late, such as on a full disk.
        out.flush();
        if (!out) {
            std::cerr << "helpc: cannot write " << tmp << "\n";
            std::remove(tmp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, argv[2], ec);
    if (ec) {
        std::cerr << "helpc: cannot write " << argv[2] << ": " << ec.message() << "\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
