// Helpers of the language tool tests: run a Q source (UTF-8) through the library with scripted
// input, and look at the results in UTF-8.
#pragma once
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "q/front.h"
#include "q/interp.h"

namespace qt {

class ScriptConsole : public q::Console {
public:
    explicit ScriptConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool readLine(std::string& line) override;
    void write(std::string_view text) override { shown += text; }
    std::string shown;

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

struct Outcome {
    std::unique_ptr<q::Compiled> compiled;
    q::RunResult run;
    std::string trace;   // code page 437, CR LF
    bool ran = false;
    std::vector<std::string> results() const;   // UTF-8 lines
    std::vector<std::string> data() const;
    std::vector<std::string> traceLines() const;   // UTF-8
    std::string error() const;                     // UTF-8 run-time error
    std::vector<std::string> errors() const;       // "L:C text", UTF-8
};

struct Options {
    bool simulate = false;
    bool fullTrace = true;
    int limit = 3;
    int64_t maxSteps = 100'000'000;
    int maxDepth = 5000;
};

// Compiles the UTF-8 source and, when it has no error, runs it with the input lines (UTF-8).
Outcome runQ(std::string_view utf8Source, std::vector<std::string> input = {}, Options o = {});
// The same, run in the directory dir (where the files the program opens are made).
Outcome runQIn(const std::string& dir, std::string_view utf8Source, std::vector<std::string> input = {}, Options o = {});
// "ALGORITHME Essai ;" + decls + DEBUT + body + "FIN."
std::string prog(std::string_view decls, std::string_view body);

std::string utf8(std::string_view cp437Text);
std::vector<std::string> splitCrlf(std::string_view text);
std::string readFile(const std::string& path);
// The names of dir's files with the extension (".alg"), without it, sorted.
std::vector<std::string> namesIn(const std::string& dir, const std::string& extension);
// A sample algorithm (UTF-8, LF) as the environment ships it: code page 437 with CR LF.
std::string shipped(const std::string& utf8);
// The typed lines that a sample's header gives ("Entrée : 4").
std::vector<std::string> sampleInput(const std::string& utf8);

// A table case's name as a test name: every character but letters and digits becomes "_".
inline std::string caseName(std::string name) {
    for (auto& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}
void writeFile(const std::string& path, std::string_view bytes);

// Runs argv in dir, its input and output (with the errors) in files there, for at most
// `seconds`; its exit status, -1 when it was killed. posix_spawn, so that nothing runs between
// fork and exec in a process of many threads.
int runIn(const std::string& dir, const std::vector<std::string>& argv, const std::string& input, std::string* output,
          int seconds);

// A fresh empty directory, made the current directory while the object lives.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_, previous_;
};

// Runs a program of build/bin in the directory with the arguments and the given standard
// input; returns its exit status (-1 when it was killed or could not run).
int runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
               const std::string& input, std::string* output = nullptr, int timeoutSeconds = 60);

}  // namespace qt
