// The shared option reader: which action the options ask for and which arguments remain.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "system/options.h"

namespace {

using Action = sys::Options::Action;

// Puts a program name in front, as in a real argv. No null pointer follows the last argument, so
// the count alone marks the end.
sys::Options read(std::vector<const char*> args) {
    args.insert(args.begin(), "prog");
    return sys::readOptions(static_cast<int>(args.size()), args.data());
}

// The first option decides: "--help -x" is a plain Help with nothing reported, while "-x --help"
// is Unknown. Options are matched whole, so "-hV" is not taken as "-h" and "-V", and case counts.
// After "--" everything is an argument, even a second "--".
TEST(Options, ActionsAndPlainArguments) {
    struct Case {
        std::vector<const char*> args;
        Action action;
        // What must remain in args, in the order given, with the options and the first "--" taken
        // out.
        std::vector<std::string> plain;
        // The refused option exactly as typed, with any "=1" still on it; empty for the other
        // actions.
        std::string unknown;
    } cases[] = {
        {{}, Action::Run, {}, ""},
        {{"a.alg", "S", "OUI", "3"}, Action::Run, {"a.alg", "S", "OUI", "3"}, ""},
        {{"--help"}, Action::Help, {}, ""},
        {{"-h"}, Action::Help, {}, ""},
        {{"--version"}, Action::Version, {}, ""},
        {{"-V"}, Action::Version, {}, ""},
        {{"a", "--help", "b"}, Action::Help, {"a", "b"}, ""},
        {{"--version", "--help"}, Action::Version, {}, ""},          // the first decides
        {{"-x", "--help"}, Action::Unknown, {}, "-x"},
        {{"--help", "-x"}, Action::Help, {}, ""},
        {{"--aide"}, Action::Unknown, {}, "--aide"},
        {{"--help=1"}, Action::Unknown, {}, "--help=1"},
        {{"-hV"}, Action::Unknown, {}, "-hV"},
        {{"-v"}, Action::Unknown, {}, "-v"},
        {{"-4"}, Action::Unknown, {}, "-4"},
        {{"-"}, Action::Run, {"-"}, ""},                              // a lone dash is an argument
        {{"--", "-a.alg", "--help", "--"}, Action::Run, {"-a.alg", "--help", "--"}, ""},
        {{"x", "--", "-V"}, Action::Run, {"x", "-V"}, ""},
        {{""}, Action::Run, {""}, ""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        sys::Options o = read(c.args);
        EXPECT_EQ(o.action, c.action);
        EXPECT_EQ(o.args, c.plain);
        EXPECT_EQ(o.unknown, c.unknown);
    }
}

// Reads back what was written to the stream. The rewind is needed between writing and reading on
// one stream, and it also flushes pending output. The int keeps EOF apart from a byte of value
// 255.
std::string contents(FILE* f) {
    std::string s;
    rewind(f);
    for (int c; (c = fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

// Status -1 means no answer was due and the program goes on, with nothing printed. Help and
// version go to the first stream with status 0; an unknown option goes to the second, followed by
// the usage line, with status 2.
TEST(Options, Answers) {
    struct Case {
        std::vector<const char*> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"f"}, -1, "", ""},
        {{"--help"}, 0, "Usage : prog F\n", ""},
        {{"-V"}, 0, std::string("prog ") + sys::version() + "\n", ""},
        {{"--bad"}, 2, "", "prog : option inconnue : --bad\nUsage : prog F\n"},
    };
    for (const auto& c : cases) {
        // Fresh files for each case, so that no text of the case before is compared; tmpfile
        // deletes them when they are closed.
        FILE* out = tmpfile();
        FILE* err = tmpfile();
        ASSERT_TRUE(out && err);
        EXPECT_EQ(sys::answerOptions(read(c.args), "prog", "Usage : prog F", out, err), c.status);
        EXPECT_EQ(contents(out), c.out);
        EXPECT_EQ(contents(err), c.err);
        fclose(out);
        fclose(err);
    }
}

TEST(Options, UsageTextPutsTheCommonLinesAroundTheProgramsOwn) {
    const std::string options =
        "Options :\n"
        "  -h, --help     affiche cette aide\n"
        "  -V, --version  affiche la version\n"
        "\n";
    EXPECT_EQ(sys::usageText("prog", "", "Ce qu'il fait.\n", "Voir aussi : rien."),
              "Usage : prog [-h | --help | -V | --version]\n\nCe qu'il fait.\n\n" + options + "Voir aussi : rien.");
    // "[--]" is shown only when the program takes arguments, as here. The closing text is kept as
    // given, with or without a final newline.
    EXPECT_EQ(sys::usageText("outil", "FICHIER S|N", "Un.\n\n  FICHIER  le fichier\n", "Fichiers :\n  X\n"),
              "Usage : outil [-h | --help | -V | --version] [--] FICHIER S|N\n\nUn.\n\n  FICHIER  le fichier\n\n" +
                  options + "Fichiers :\n  X\n");
}

TEST(Options, VersionIsTwoDigitsAfterThePoint) {
    std::string v = sys::version();
    // Must stop the test on failure, since the next line indexes four characters. "1.05" would
    // pass; "1.5" and "10.05" would not.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(isdigit(v[0]) && v[1] == '.' && isdigit(v[2]) && isdigit(v[3])) << v;
}

}  // namespace
