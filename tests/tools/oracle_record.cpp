// Records the engine's oracle: generated programs (seeds 1 to COUNT) and the samples, each with
// what today's engine makes of it, as fixtures for oracle_test.
//   tools_oracle_record OUTDIR COUNT ALGOS_DIR
// or records the given fixtures again from the programs they hold (after a deliberate change of
// output, when the generator has changed since they were made):
//   tools_oracle_record --again FIXTURE...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/cp437.h"
#include "tests/tools/generator.h"
#include "tests/tools/oracle.h"
#include "tests/tools/support.h"

namespace {

bool save(const std::string& dir, const std::string& name, const qt::OracleCase& c) {
    std::string runs = qt::renderRuns(c);
    if (runs.rfind("@@@ not compiled", 0) == 0) return false;
    qt::writeFile(dir + "/" + name + ".case", qt::writeFixture(c, runs));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--again") {
        for (int i = 2; i < argc; ++i) {
            auto fixture = qt::readFixture(qt::readFile(argv[i]));
            if (!fixture) {
                fprintf(stderr, "tools_oracle_record: %s is not a fixture\n", argv[i]);
                return 1;
            }
            qt::writeFile(argv[i], qt::writeFixture(fixture->first, qt::renderRuns(fixture->first)));
        }
        return 0;
    }
    if (argc != 4) {
        fprintf(stderr, "usage: tools_oracle_record OUTDIR COUNT ALGOS_DIR | --again FIXTURE...\n");
        return 2;
    }
    std::string dir = std::filesystem::absolute(argv[1]);
    int count = std::atoi(argv[2]);
    int skipped = 0;
    for (int seed = 1; seed <= count; ++seed) {
        qt::GeneratedCase g = qt::generateProgram(static_cast<uint64_t>(seed));
        qt::OracleCase c{g.source, g.input, g.maxSteps, g.maxDepth, g.limit};
        char name[32];
        snprintf(name, sizeof name, "gen_%04d", seed);
        if (!save(dir, name, c)) ++skipped;
    }
    for (const auto& e : std::filesystem::directory_iterator(argv[3])) {
        if (e.path().extension() != ".alg") continue;
        std::string utf8 = qt::readFile(e.path().string());
        qt::OracleCase c{qt::shipped(utf8), qt::sampleInput(utf8), 5'000, 5000, 3};
        save(dir, "sample_" + e.path().stem().string(), c);
    }
    printf("%d generated programs did not compile\n", skipped);
    return 0;
}
