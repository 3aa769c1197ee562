// The shell under a seeded random soak of its keys: after every key the screen and the window
// records keep their invariants, nothing is thrown, and wherever the keys run out the shell
// returns.
// SOAK_KEYS=n runs n keys a seed, SOAK_SEEDS=a:b the seeds a to b; SOAK_MINIMISE=1 shrinks a
// failing run and prints its keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/soak_shell/soak.h"

namespace {

int keysPerSeed() {
    const char* n = std::getenv("SOAK_KEYS");
    return n ? std::atoi(n) : 3000;
}

std::string script(const std::vector<std::string>& keys, size_t last) {
    std::ostringstream s;
    size_t from = keys.size() > last ? keys.size() - last : 0;
    if (from) s << "... ";
    for (size_t i = from; i < keys.size(); ++i) s << keys[i];
    return s.str();
}

TEST(ShellSoak, RandomKeysKeepTheScreenAndWindowsSound) {
    std::vector<uint32_t> seeds = {1, 2, 3, 4};
    if (const char* range = std::getenv("SOAK_SEEDS")) {   // "first:last", to explore more seeds
        seeds.clear();
        uint32_t first = 0, last = 0;
        if (std::sscanf(range, "%u:%u", &first, &last) == 2)
            for (uint32_t k = first; k <= last; ++k) seeds.push_back(k);
    }
    soakshell::Coverage all;
    for (uint32_t seed : seeds) {
        soakshell::Result r = soakshell::run(seed, keysPerSeed());
        if (!r.failure.empty()) {
            std::vector<std::string> keys = r.keys;
            if (std::getenv("SOAK_MINIMISE")) keys = soakshell::minimise(keys, r.failure);
            ADD_FAILURE() << "seed " << seed << ": " << r.failure << "\n  after " << r.keys.size()
                          << " keys: " << script(keys, std::getenv("SOAK_MINIMISE") ? 400 : 60);
            continue;
        }
        const auto& s = r.seen;
        std::printf("seed %u: %d keys, %d sessions, %d tool runs, %d error lines, %d prompts, %d menus, "
                    "move %d, colours %d, replay %d, help %d, usage %d, %ld bytes printed\n",
                    seed, s.keys, s.sessions, s.toolRuns, s.errorLines, s.prompts, s.menus, s.moveMode,
                    s.colourMode, s.replaySteps, s.helpScreens, s.usageViewer, s.printed);
        for (auto [sum, n] : {std::pair{&all.quits, s.quits}, {&all.toolRuns, s.toolRuns}, {&all.errorLines, s.errorLines},
                              {&all.prompts, s.prompts}, {&all.menus, s.menus}, {&all.moveMode, s.moveMode},
                              {&all.colourMode, s.colourMode}, {&all.replaySteps, s.replaySteps},
                              {&all.helpScreens, s.helpScreens}, {&all.usageViewer, s.usageViewer}})
            *sum += n;
        all.printed += s.printed;
    }
    if (std::getenv("SOAK_SEEDS")) return;
    // The soak reaches what it is meant to: every mode, the tools, printing and quitting.
    EXPECT_GT(all.quits, 0);
    EXPECT_GT(all.toolRuns, 0);
    EXPECT_GT(all.errorLines, 0);
    EXPECT_GT(all.prompts, 0);
    EXPECT_GT(all.menus, 0);
    EXPECT_GT(all.moveMode, 0);
    EXPECT_GT(all.colourMode, 0);
    EXPECT_GT(all.replaySteps, 0);
    EXPECT_GT(all.helpScreens, 0);
    EXPECT_GT(all.usageViewer, 0);
    EXPECT_GT(all.printed, 0);
}

}  // namespace
