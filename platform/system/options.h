// The command-line options every program answers before it touches the terminal: --help (-h),
// --version (-V) and "--", which ends the options. Whatever else starts with "-" is an unknown
// option; a lone "-" is a plain argument.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The version of the whole system ("2.04"), shared by every program.
const char* version();

struct Options {
    enum class Action { Run, Help, Version, Unknown };
    Action action = Action::Run;
    std::vector<std::string> args;   // the arguments that are not options, in their order
    std::string unknown;             // the unknown option, for Action::Unknown
};

// Reads the options from left to right: the first of --help, --version or an unknown option
// decides; the arguments after "--" are plain arguments, whatever they start with.
Options readOptions(int argc, const char* const* argv);

// Says what the options ask for: the usage on out (help), "PROGRAM VERSION" on out (version),
// or the unknown option and the usage on err. Gives the exit status (0, or 2 for an unknown
// option), or -1 when the program is to run.
int answerOptions(const Options& options, std::string_view program, std::string_view usage, FILE* out, FILE* err);

// A program's usage, laid out as every program's is: the usage line "Usage : PROGRAM
// [-h | --help | -V | --version]", followed by " [--] OPERANDS" when it takes any; a blank line;
// what it does (about, lines ended by "\n"); a blank line; the options that every program answers;
// a blank line; the rest (files, environment, see also). UTF-8 text.
std::string usageText(std::string_view program, std::string_view operands, std::string_view about,
                      std::string_view rest);

// readOptions and answerOptions on the standard streams: exits when the options asked for
// something, else gives the plain arguments. The usage is UTF-8 text.
std::vector<std::string> handleOptions(int argc, char** argv, std::string_view program, std::string_view usage);

// Wrong arguments: "PROGRAM : MESSAGE" and a pointer to --help on standard error, then exit
// status 2. The message is UTF-8 text.
[[noreturn]] void badArguments(std::string_view program, std::string_view message);

}  // namespace sys
