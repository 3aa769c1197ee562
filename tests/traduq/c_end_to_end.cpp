// The C translations against calvex: every program of the engine's oracle (the samples and the
// recorded generated programs) and a few hundred more from the generator, translated, compiled
// with gcc -std=c11 -O1 -Wall -Wextra -Werror, run on the same typed input in a directory of
// their own; their output must be what calvex writes in "Resultats.Vlm" (compared in UTF-8 with
// LF line ends, the run-time error line included) and their exit status 0, or 3 after an error.
// ALEA draws the same numbers as calvex's with the seed CALVEX_ALEA. The programs that calvex
// stops on its limits (the step budget, the depth of calls, the values they hold) stop the same
// way, at the same step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "console/cp437.h"
#include "q/front.h"
#include "q/interp.h"
#include "tests/tools/generator.h"
#include "tests/tools/oracle.h"
#include "tests/tools/support.h"
#include "traduq/to_c.h"

namespace {

struct Case {
    std::string name;
    std::string source;
    std::vector<std::string> input;
    std::string expected;   // UTF-8, LF
    int status = 0;
    std::string translation;
};

// calvex's results as its screen shows them: every byte as its glyph, the lines ended by LF.
std::string screen(const std::string& results) {
    std::string r;
    for (const auto& l : qt::splitCrlf(results)) r += cp437::toUtf8(l) + "\n";
    return r;
}

// What calvex makes of the program, or nothing when it does not compile.
std::optional<Case> expect(std::string name, std::string source, std::vector<std::string> input) {
    auto c = q::compile(source);
    if (!c->diags.empty()) return std::nullopt;
    // A program that opens files runs in a directory of its own, the current one: one such run
    // at a time.
    std::string upper = source;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    static std::mutex running;
    std::unique_lock<std::mutex> lock(running, std::defer_lock);
    std::unique_ptr<qt::TempDir> dir;
    if (upper.find("OUVRIR") != std::string::npos) {
        lock.lock();
        dir = std::make_unique<qt::TempDir>();
    }
    q::RunOptions opt;   // calvex's own budgets, as the translation has them
    opt.seeded = true;   // the translations draw the same numbers with CALVEX_ALEA=42
    opt.seed = 42;
    qt::ScriptConsole con(input);
    q::RunResult r = q::run(c->program, c->source, opt, con, nullptr);
    dir.reset();
    if (lock.owns_lock()) lock.unlock();
    std::string results = r.results;
    if (!r.ok) results += "*** Erreur d'exécution (ligne "_cp + std::to_string(r.errorLine) + ") : " + r.error + "\r\n";
    Case k;
    k.name = std::move(name);
    k.expected = screen(results);
    k.status = r.ok ? 0 : 3;
    k.translation = traduq::toC(*c);
    k.source = std::move(source);
    k.input = std::move(input);
    return k;
}

TEST(TraduqCEndToEnd, TranslationsRunAsCalvexRunsTheAlgorithm) {
    setenv("CALVEX_ALEA", "42", 1);
    std::vector<Case> programs;
    for (const auto& name : qt::fixtureNames(ORACLE_DIR)) {
        auto fx = qt::readFixture(qt::readFile(std::string(ORACLE_DIR) + "/" + name + ".case"));
        ASSERT_TRUE(fx) << name;
        programs.push_back({name, fx->first.source, fx->first.input, {}, 0, {}});
    }
    for (uint64_t seed = 100001; seed <= 100300; ++seed) {
        qt::GeneratedCase g = qt::generateProgram(seed);
        programs.push_back({"seed_" + std::to_string(seed), g.source, g.input, {}, 0, {}});
    }

    // Each worker runs calvex on a program, then compiles and runs its translation.
    qt::TempDir root;
    std::atomic<size_t> next{0}, compared{0};
    std::vector<std::string> failures(programs.size());
    auto work = [&] {
        for (size_t i; (i = next++) < programs.size();) {
#if defined(__SANITIZE_ADDRESS__)
            // Under the sanitizers what is checked is the translator itself: every program is
            // translated, a fifth of them are run, so that the test stays quick.
            if (i % 5 != 0) {
                if (auto c = q::compile(programs[i].source); c->diags.empty()) (void)traduq::toC(*c);
                continue;
            }
#endif
            auto expected = expect(programs[i].name, programs[i].source, programs[i].input);
            if (!expected) continue;
            ++compared;
            Case& k = *expected;
            std::string dir = root.path() + "/" + k.name;
            mkdir(dir.c_str(), 0755);
            qt::writeFile(dir + "/prog.c", k.translation);
            std::string log;
            int rc = qt::runIn(dir, {"/usr/bin/gcc", "-std=c11", "-O1", "-Wall", "-Wextra", "-Werror", "prog.c", "-lm", "-o", "prog"},
                           "", &log, 120);
            if (rc != 0) {
                failures[i] = "gcc: " + log.substr(0, 2000);
                continue;
            }
            std::string input;
            for (const auto& l : k.input) input += l + "\n";
            std::string out;
            rc = qt::runIn(dir, {dir + "/prog"}, input, &out, 20);
            if (out != k.expected || rc != k.status)
                failures[i] = "status " + std::to_string(rc) + " (calvex " + std::to_string(k.status) + ")\n--- C\n" +
                              out.substr(0, 1500) + "\n--- calvex\n" + k.expected.substr(0, 1500);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < 6; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    size_t failed = 0;
    for (size_t i = 0; i < programs.size(); ++i) {
        if (!failures[i].empty() && ++failed <= 10) ADD_FAILURE() << programs[i].name << ": " << failures[i];
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(compared.load(), 600u);
#endif
    EXPECT_EQ(failed, 0u) << "of " << compared << " programs";
    std::cout << compared << " programs translated, compiled and run, " << failed << " differ\n";
}

}  // namespace
