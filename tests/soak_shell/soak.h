// A seeded random soak of the shell: keys drawn from every key the shell answers to, fed one at a
// time on the headless console in a working directory of its own (sample algorithms, stand-in
// tools on PATH, printing into a file), the invariants checked whenever the shell waits for a key.
// A failing run can be replayed from its keys and shrunk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "console/headless.h"

namespace soakshell {

// What the soak saw, to show that it reaches the parts it is meant to reach.
struct Coverage {
    int keys = 0, sessions = 0, quits = 0, toolRuns = 0, errorLines = 0, prompts = 0, menus = 0,
        moveMode = 0, colourMode = 0, replaySteps = 0, helpScreens = 0, usageViewer = 0;
    long printed = 0;   // bytes in the printer file
};

struct Result {
    std::string failure;          // empty: no fault
    std::vector<std::string> keys;   // every key of the run up to the fault, as script keys
    Coverage seen;
};

// Runs `keys` random keys of the seed through sessions of the shell (a session ends when the quit
// box is answered O; the next one starts in the same directory).
Result run(uint32_t seed, int keys);

// Replays recorded keys the same way; returns the failure or "".
std::string replay(const std::vector<std::string>& keys);

// Shrinks failing keys to fewer that fail the same way.
std::vector<std::string> minimise(std::vector<std::string> keys, const std::string& failure);

// The checks made whenever the shell waits for a key; returns the first broken one or "".
std::string checkInvariants(const console::HeadlessBackend& dev);

}  // namespace soakshell
