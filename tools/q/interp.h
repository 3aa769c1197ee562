// Interpreter of checked Q programs: runs the tree directly, with a step budget, a recursion
// limit, files in the current directory and, when simulating, the trace.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "q/ast.h"
#include "q/format.h"
#include "q/trace.h"

namespace q {

// The terminal (or a script in tests): lines and texts in code page 437.
class Console {
public:
    virtual ~Console() = default;
    // The next typed line, without its line end; false at the end of the input.
    virtual bool readLine(std::string& line) = 0;
    virtual void write(std::string_view text) = 0;
};

struct RunOptions {
    int64_t maxSteps = 100'000'000;
    int maxDepth = 5000;
    bool fullTrace = true;   // TRACE "OUI"
    int loopLimit = 3;       // passes shown per loop with TRACE "NON"
    uint64_t seed = 0;
    bool seeded = false;
    size_t maxOutput = 1 << 20;   // bytes kept of the results and of the data read
    // When simulating: the objects of the run, line by line of the trace ("Objets.Vlm"), and,
    // for tests, the whole list of objects after each trace line.
    FILE* objects = nullptr;
    std::vector<std::string>* objectLists = nullptr;
    // For tests: the watcher makes every object's text anew at every line and counts those that
    // differ from the texts it keeps (RunResult::objectsMismatches).
    bool checkObjects = false;
};

struct RunResult {
    bool ok = true;
    int errorLine = 0;
    std::string error;    // French, code page 437
    int64_t steps = 0;
    std::string data;      // "Donnees.Vlm": CR LF lines
    std::string results;   // "Resultats.Vlm": CR LF lines
    bool objectsFailed = false;   // the objects' file could not be written whole
    int64_t objectsMismatches = 0;
};

// Set by a signal handler to stop the run at the next step.
extern volatile std::sig_atomic_t gInterrupted;

// Runs the program; trace may be null (plain execution). Runs on a thread with a large stack so
// that deep recursion reaches the recursion limit, not the end of the stack.
RunResult run(const Program& program, std::string_view source, const RunOptions& options,
              Console& console, Trace* trace);

}  // namespace q
