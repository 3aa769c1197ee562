// Pascal translations against calvex. Each program (the samples and the generated programs of
// the oracle, and more generated ones) runs under calvex with its input, then is translated,
// compiled with Free Pascal and run on the same input, in a directory of its own, six at a
// time. The translation must show the same screen (prompts, echoed input, output, the error
// message) and leave the same files.
//
// What is normalised, and why: calvex's own lines around the run ("Exécution de ...", the count
// of steps, "Appuyer sur Entrée ...") are not the program's. A run that calvex stops for its
// memory is not compared (a translated program has its own). The step budget, the depth limit
// and the bound on the values of the calls under way are the translation's too: those runs are
// compared like the others.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "tests/tools/generator.h"
#include "tests/tools/oracle.h"
#include "q/interp.h"
#include "tests/tools/support.h"
#include "traduq/to_pascal.h"

namespace {

struct Case {
    std::string name, source;
    std::vector<std::string> input;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const auto& n : qt::fixtureNames(ORACLE_DIR)) {
        auto fx = qt::readFixture(qt::readFile(std::string(ORACLE_DIR) + "/" + n + ".case"));
        if (fx) out.push_back({n, fx->first.source, fx->first.input});
    }
    // TRADUQ_SEEDS=first,count runs other generated programs (7001,300 by default).
    uint64_t first = 7001, count = 300;
    if (const char* e = std::getenv("TRADUQ_SEEDS")) {
        first = std::strtoull(e, nullptr, 10);
        if (const char* comma = std::strchr(e, ',')) count = std::strtoull(comma + 1, nullptr, 10);
    }
    for (uint64_t seed = first; seed < first + count; ++seed) {
        qt::GeneratedCase g = qt::generateProgram(seed);
        out.push_back({"seed_" + std::to_string(seed), g.source, g.input});
    }
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            if (i < text.size() || start < i) out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

const std::string kErrorHead = "*** Erreur d'exécution";

// calvex's screen without its own lines; empty when the run is not comparable.
std::optional<std::vector<std::string>> programScreen(const std::string& out) {
    std::vector<std::string> l = lines(out);
    if (l.size() < 3) return std::nullopt;
    l.erase(l.begin());   // "Exécution de ..."
    l.pop_back();         // "Appuyer sur Entrée ..."
    l.pop_back();         // "Fin normale de l'algorithme (n pas)" or "Algorithme arrêté (n pas)"
    if (!l.empty() && l.back().rfind(kErrorHead, 0) == 0) {
        const std::string& e = l.back();
        if (e.find("mémoire insuffisante pour continuer") != std::string::npos) return std::nullopt;
    }
    return l;
}

// The files a run left in its directory, but for the given ones.
std::map<std::string, std::string> filesIn(const std::string& dir, const std::set<std::string>& skip) {
    std::map<std::string, std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == ".." || skip.count(n) || n.find(".Vlm") != std::string::npos) continue;
            out[n] = qt::readFile(dir + "/" + n);
        }
        closedir(d);
    }
    return out;
}

struct Result {
    bool compared = false;
    std::string failure;
};

Result check(const Case& c, const std::string& root) {
    Result r;
    auto compiled = q::compile(c.source);
    if (!compiled->diags.empty()) return r;
    std::string input;
    for (const auto& l : c.input) input += l + "\n";
    std::string a = root + "/" + c.name + "_q", b = root + "/" + c.name + "_p";
    mkdir(a.c_str(), 0755);
    mkdir(b.c_str(), 0755);
    qt::writeFile(a + "/algo.alg", c.source);
    std::string calvexOut;
    qt::runIn(a, {CALVEX_PROGRAM, "algo.alg", "N", "OUI", "3"}, input, &calvexOut, 60);
    auto expected = programScreen(calvexOut);
    if (!expected) return r;
    r.compared = true;
    std::string pascal = cp437::textToUtf8(traduq::toPascal(*compiled));
    qt::writeFile(b + "/prog.pas", pascal);
    std::string fpcOut;
    int status = qt::runIn(b, {FPC_PROGRAM, "-v0", "-l-", "prog.pas"}, "", &fpcOut, 60);
    if (status != 0) {
        r.failure = "fpc refuses the translation:\n" + fpcOut;
        return r;
    }
    std::string out;
    qt::runIn(b, {b + "/prog"}, input, &out, 60);
    std::vector<std::string> got = lines(out);
    std::vector<std::string> want = *expected;
    if (got != want) {
        std::string diff;
        for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            std::string g = i < got.size() ? got[i] : "(rien)", w = i < want.size() ? want[i] : "(rien)";
            if (g != w) {
                diff += "  line " + std::to_string(i + 1) + "\n    calvex: " + w + "\n    pascal: " + g + "\n";
                if (diff.size() > 600) break;
            }
        }
        r.failure = "screens differ:\n" + diff;
        return r;
    }
    auto qFiles = filesIn(a, {"algo.alg"});
    auto pFiles = filesIn(b, {"prog.pas", "prog", "prog.o"});
    if (qFiles != pFiles) r.failure = "the files written differ";
    return r;
}

TEST(PascalEndToEnd, TranslationsRunAsCalvex) {
    char tmpl[] = "/tmp/traduq_pascal_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    setenv("CALVEX_ALEA", "42", 1);
    std::vector<Case> all = cases();
    ASSERT_GT(all.size(), 600u);
    std::vector<Result> results(all.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < 6; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < all.size();) results[i] = check(all[i], root);
        });
    for (auto& th : pool) th.join();
    size_t compared = 0, failed = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        compared += results[i].compared;
        if (results[i].failure.empty()) continue;
        // TRADUQ_SHOW=n shows n failures (8 by default).
        size_t shown = std::getenv("TRADUQ_SHOW") ? std::strtoul(std::getenv("TRADUQ_SHOW"), nullptr, 10) : 8;
        if (++failed <= shown) ADD_FAILURE() << all[i].name << ": " << results[i].failure;
    }
    std::cout << compared << " programs compared, " << failed << " differ, " << all.size() - compared
              << " not compared (compilation errors or calvex's memory bound)\n";
    EXPECT_EQ(failed, 0u);
    EXPECT_GT(compared, 500u);
    if (failed == 0) qt::runIn("/tmp", {"/bin/rm", "-rf", root}, "", nullptr, 60);
}

}  // namespace
