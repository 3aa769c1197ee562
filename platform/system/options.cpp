/*
 * Handles the options shared by the programs in separate steps: readOptions only sorts the
 * arguments, answerOptions writes to the streams it is given and returns a status, and
 * handleOptions joins the two and may end the process. A negative status means that the program
 * goes on, and the plain arguments are then handed back. usageText builds the text that the caller
 * passes in as the usage.
 */
#include "system/options.h"

#include <cstdlib>

#ifndef VELMORANT_VERSION
#error "VELMORANT_VERSION is given by the build"
#endif

namespace sys {

const char* version() { return VELMORANT_VERSION; }

Options readOptions(int argc, const char* const* argv) {
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // An empty argument and a lone "-" are shorter than 2 and so count as plain.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            o.args.emplace_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // Plain arguments and "--" are still handled after the decision: "-h --bad x -- -V" gives
        // Help with the arguments "x" and "-V".
        if (o.action != Options::Action::Run) continue;   // the first one decides
        if (a == "--help" || a == "-h") o.action = Options::Action::Help;
        else if (a == "--version" || a == "-V") o.action = Options::Action::Version;
        else {
            o.action = Options::Action::Unknown;
            o.unknown = a;
        }
    }
    return o;
}

int answerOptions(const Options& options, std::string_view program, std::string_view usage, FILE* out, FILE* err) {
    auto put = [](FILE* f, std::string_view text) {
        fwrite(text.data(), 1, text.size(), f);
        if (!text.empty() && text.back() != '\n') fputc('\n', f);
    };
    switch (options.action) {
        case Options::Action::Run: return -1;
        case Options::Action::Help:
            put(out, usage);
            fflush(out);
            // The flush comes first because buffered output may fail only when it is written out;
            // the status is then 1.
            return ferror(out) ? 1 : 0;
        case Options::Action::Version:
            // A string_view need not end in a zero byte, so its length is passed as the precision.
            fprintf(out, "%.*s %s\n", static_cast<int>(program.size()), program.data(), version());
            fflush(out);
            return ferror(out) ? 1 : 0;
        case Options::Action::Unknown:
            fprintf(err, "%.*s : option inconnue : %s\n", static_cast<int>(program.size()), program.data(),
                    options.unknown.c_str());
            put(err, usage);
            fflush(err);
            return 2;
    }
    return 2;
}

std::string usageText(std::string_view program, std::string_view operands, std::string_view about,
                      std::string_view rest) {
    std::string s = "Usage : ";
    s += program;
    s += " [-h | --help | -V | --version]";
    if (!operands.empty()) {
        s += " [--] ";
        s += operands;
    }
    s += "\n\n";
    // about must bring its own final newline: the one added next then makes the blank line before
    // the options.
    s += about;
    s += "\n"
         "Options :\n"
         "  -h, --help     affiche cette aide\n"
         "  -V, --version  affiche la version\n"
         "\n";
    s += rest;
    return s;
}

std::vector<std::string> handleOptions(int argc, char** argv, std::string_view program, std::string_view usage) {
    Options o = readOptions(argc, argv);
    int status = answerOptions(o, program, usage, stdout, stderr);
    if (status >= 0) std::exit(status);
    // A member is not moved implicitly on return, so std::move spares a copy of the arguments.
    return std::move(o.args);
}

// The exit status is the same 2 that an unknown option gives.
void badArguments(std::string_view program, std::string_view message) {
    fprintf(stderr, "%.*s : %.*s\nPour l'aide : %.*s --help\n", static_cast<int>(program.size()), program.data(),
            static_cast<int>(message.size()), message.data(), static_cast<int>(program.size()), program.data());
    fflush(stderr);
    std::exit(2);
}

}  // namespace sys
