// The objects watcher against the values themselves: over the oracle's programs (generated ones
// and the samples) and more generated ones, simulated with TRACE "OUI" and "NON", every text the
// watcher keeps equals the value's text made anew at that line, a list comes after every trace
// line, and the trace is the same byte for byte with the objects watched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "q/front.h"
#include "q/trace.h"
#include "tests/tools/generator.h"
#include "tests/tools/oracle.h"
#include "tests/tools/support.h"

namespace {

struct Watched {
    std::string trace, plainTrace;
    size_t lines = 0, lists = 0;
    int64_t mismatches = 0;
    bool failed = false;
};

Watched simulateWatched(const q::Compiled& c, const std::vector<std::string>& input, int64_t maxSteps, int maxDepth,
                        int limit, bool fullTrace) {
    Watched w;
    for (int watched : {0, 1}) {
        q::RunOptions opt;
        opt.fullTrace = fullTrace;
        opt.loopLimit = limit;
        opt.maxSteps = maxSteps;
        opt.maxDepth = maxDepth;
        opt.seeded = true;
        opt.seed = 42;
        std::vector<std::string> lists;
        FILE* objects = watched ? std::tmpfile() : nullptr;
        if (watched) {
            opt.objects = objects;
            opt.objectLists = &lists;
            opt.checkObjects = true;
        }
        qt::TempDir dir;
        qt::ScriptConsole con(input);
        q::Trace trace(true);
        q::RunResult r = q::run(c.program, c.source, opt, con, &trace);
        trace.close(q::kTraceEnd);
        if (watched) {
            w.trace = trace.text();
            w.lines = trace.lines();
            w.lists = lists.size();
            w.mismatches = r.objectsMismatches;
            w.failed = r.objectsFailed;
            std::fclose(objects);
        } else {
            w.plainTrace = trace.text();
        }
    }
    return w;
}

void expectWatched(const Watched& w, const std::string& what) {
    EXPECT_EQ(w.mismatches, 0) << what << ": texts kept that the values no longer show";
    EXPECT_EQ(w.trace, w.plainTrace) << what << ": the trace changed with the objects watched";
    // Every line but the closing one, written after the watcher was let go.
    EXPECT_EQ(w.lists + 1, w.lines) << what;
    EXPECT_FALSE(w.failed) << what;
}

std::vector<std::string> fixtures() { return qt::fixtureNames(ORACLE_DIR); }

TEST(WatchedRuns, TheOracleProgramsKeepTheirObjectsUpToDate) {
    int ran = 0;
    for (const std::string& name : fixtures()) {
        auto fixture = qt::readFixture(qt::readFile(std::string(ORACLE_DIR) + "/" + name + ".case"));
        ASSERT_TRUE(fixture) << name;
        const qt::OracleCase& oc = fixture->first;
        auto c = q::compile(oc.source);
        if (!c->diags.empty()) continue;
        for (bool full : {true, false})
            expectWatched(simulateWatched(*c, oc.input, oc.maxSteps, oc.maxDepth, oc.limit, full),
                          name + (full ? " OUI" : " NON"));
        ++ran;
    }
    EXPECT_GE(ran, 300);
}

TEST(WatchedRuns, GeneratedProgramsKeepTheirObjectsUpToDate) {
    for (uint64_t seed = 5000; seed < 5150; ++seed) {
        auto g = qt::generateProgram(seed);
        auto c = q::compile(g.source);
        ASSERT_TRUE(c->diags.empty()) << seed;
        for (bool full : {true, false})
            expectWatched(simulateWatched(*c, g.input, 4000, 40, 2, full), "seed " + std::to_string(seed));
    }
}

}  // namespace
