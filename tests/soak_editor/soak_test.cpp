// The editor under a seeded random soak of keys and mouse events: after every event the
// screen keeps its invariants, nothing throws, and Esc keys then Alt+Q end the program.
// SOAK_EVENTS=n runs n events a seed, SOAK_SEEDS=a:b the seeds a to b; SOAK_MINIMISE=1 shrinks a
// failing session and prints it; SOAK_DUMP=n prints the screen every n steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/soak_editor/soak.h"

namespace {

int eventsPerSeed() {
    const char* n = std::getenv("SOAK_EVENTS");
    return n ? std::atoi(n) : 3000;
}

std::string script(const std::vector<soak::Step>& steps, size_t last) {
    std::ostringstream s;
    size_t from = steps.size() > last ? steps.size() - last : 0;
    if (from) s << "... ";
    for (size_t i = from; i < steps.size(); ++i) s << steps[i].label() << " ";
    return s.str();
}

TEST(EditorSoak, RandomKeysAndMouseKeepTheScreenSound) {
    struct Case { uint32_t seed; soak::Setup setup; };
    std::vector<Case> cases = {{1, {true, true}}, {2, {false, true}}, {3, {true, true}},
                               {4, {true, false}}, {5, {false, true}}, {6, {true, true}}};
    if (const char* range = std::getenv("SOAK_SEEDS")) {   // "first:last", to explore more seeds
        cases.clear();
        uint32_t first = 0, last = 0;
        if (std::sscanf(range, "%u:%u", &first, &last) == 2)
            for (uint32_t k = first; k <= last; ++k) cases.push_back({k, {k % 3 != 2, k % 4 != 3}});
    }
    soak::Coverage all;
    for (const auto& c : cases) {
        soak::Result r = soak::run(c.seed, eventsPerSeed(), c.setup);
        if (!r.failure.empty()) {
            std::vector<soak::Step> steps = r.session;
            if (std::getenv("SOAK_MINIMISE")) steps = soak::minimise(steps, c.setup, r.failure);
            ADD_FAILURE() << "seed " << c.seed << (c.setup.windows ? " with windows" : "") << (c.setup.colours ? "" : " monochrome") << ": " << r.failure << "\n  after "
                          << r.session.size() << " steps of the session: " << script(steps, 60) << "\n" << r.screen;
            continue;
        }
        const auto& s = r.seen;
        std::printf("seed %u: %d steps, %d sessions, %d quits by chance; up to %d ASCII charts, about %d, mouse %d, "
                    "messages %d, menus %d, move/resize %d\n",
                    c.seed, s.steps, s.sessions, s.quits, s.maxAsciiCharts, s.aboutBoxes, s.mouseDialogs, s.messageBoxes,
                    s.menuBoxes, s.moveResize);
        all.maxAsciiCharts = std::max(all.maxAsciiCharts, s.maxAsciiCharts);
        for (auto [sum, n] : {std::pair{&all.aboutBoxes, s.aboutBoxes}, {&all.mouseDialogs, s.mouseDialogs},
                              {&all.messageBoxes, s.messageBoxes}, {&all.menuBoxes, s.menuBoxes}, {&all.moveResize, s.moveResize}})
            *sum += n;
    }
    if (std::getenv("SOAK_SEEDS")) return;
    // The soak reaches what it is meant to: several charts, the boxes, the menus, the move mode.
    EXPECT_GE(all.maxAsciiCharts, 3);
    EXPECT_GT(all.aboutBoxes, 0);
    EXPECT_GT(all.mouseDialogs, 0);
    EXPECT_GT(all.messageBoxes, 0);
    EXPECT_GT(all.menuBoxes, 0);
    EXPECT_GT(all.moveResize, 0);
}

}  // namespace
