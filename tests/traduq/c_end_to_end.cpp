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
#include <filesystem>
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

// What calvex makes of the program, or nothing when the case is left out.
std::optional<Case> expect(std::string name, std::string source, std::vector<std::string> input) {
    auto c = q::compile(source);
    if (!c->diags.empty()) return std::nullopt;
    qt::TempDir dir;
    q::RunOptions opt;
    opt.maxSteps = 20'000'000;
    opt.seeded = true;   // the translations draw the same numbers with CALVEX_ALEA=42
    opt.seed = 42;
    q::RunResult r;
    {
        qt::ScriptConsole con(input);
        r = q::run(c->program, c->source, opt, con, nullptr);
    }
    if (!r.ok && r.error.find("trop de pas") != std::string::npos) {
        // Stopped early to keep the test quick: the whole budget, as the translation has it.
        qt::ScriptConsole con(input);
        opt.maxSteps = q::RunOptions{}.maxSteps;
        r = q::run(c->program, c->source, opt, con, nullptr);
    }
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
    std::vector<Case> cases;
    for (const auto& e : std::filesystem::directory_iterator(ORACLE_DIR)) {
        if (e.path().extension() != ".case") continue;
        auto fx = qt::readFixture(qt::readFile(e.path().string()));
        ASSERT_TRUE(fx) << e.path();
        if (auto k = expect(e.path().stem().string(), fx->first.source, fx->first.input)) cases.push_back(std::move(*k));
    }
    for (uint64_t seed = 100001; seed <= 100300; ++seed) {
        qt::GeneratedCase g = qt::generateProgram(seed);
        if (auto k = expect("seed_" + std::to_string(seed), g.source, g.input)) cases.push_back(std::move(*k));
    }
    ASSERT_GT(cases.size(), 400u);
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers what is checked is the translator itself, which has translated every
    // program above: a fifth of them are compiled and run, so that the test stays quick.
    for (size_t i = 0, kept = 0; i < cases.size(); ++i)
        if (i % 5 == 0) {
            if (i != kept) cases[kept] = std::move(cases[i]);
            ++kept;
        }
    cases.resize((cases.size() + 4) / 5);
#endif

    qt::TempDir root;
    std::atomic<size_t> next{0};
    std::vector<std::string> failures(cases.size());
    auto work = [&] {
        for (size_t i; (i = next++) < cases.size();) {
            Case& k = cases[i];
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
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!failures[i].empty() && ++failed <= 10) ADD_FAILURE() << cases[i].name << ": " << failures[i];
    }
    EXPECT_EQ(failed, 0u) << "of " << cases.size() << " programs";
    std::cout << cases.size() << " programs translated, compiled and run, " << failed << " differ\n";
}

}  // namespace
