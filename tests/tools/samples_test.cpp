// Every sample of data/algos runs as its header comment says: the input lines ("Entrée :") give
// the results ("Sortie :"), or the run-time error ("Erreur :"), or the compilation errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "cp437.h"
#include "front.h"
#include "support.h"

namespace {

struct Header {
    std::vector<std::string> input, output, compileErrors;
    std::string runError;
    int errorCount = -1;
};

Header readHeader(const std::string& utf8) {
    Header h;
    size_t end = utf8.find('}');
    std::string head = utf8.substr(0, end);
    size_t pos = 0;
    while (pos < head.size()) {
        size_t nl = head.find('\n', pos);
        std::string line = head.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? head.size() : nl + 1;
        size_t a = line.find_first_not_of(' ');
        if (a == std::string::npos) continue;
        line = line.substr(a);
        auto after = [&](const std::string& key) { return line.substr(key.size()); };
        if (line.rfind("Entrée : ", 0) == 0) h.input.push_back(after("Entrée : "));
        else if (line.rfind("Sortie : ", 0) == 0) h.output.push_back(after("Sortie : "));
        else if (line.rfind("Erreur : ", 0) == 0) h.runError = after("Erreur : ");
        else if (line.rfind("Erreur (ligne", 0) == 0) h.compileErrors.push_back(line);
        else if (line.rfind("Compilation : ", 0) == 0) h.errorCount = std::stoi(after("Compilation : "));
    }
    return h;
}

// The sample as the environment ships it: code page 437 with CR LF.
std::string shipped(const std::string& utf8) {
    std::string cp = cp437::fromUtf8(utf8), out;
    for (char c : cp) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

std::vector<std::string> samples() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(ALGOS_DIR))
        if (e.path().extension() == ".alg") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Samples, ThereAreAboutADozenCoveringTheCourse) {
    auto names = samples();
    EXPECT_GE(names.size(), 12u);
    std::string all;
    for (const auto& n : names) all += qt::readFile(std::string(ALGOS_DIR) + "/" + n + ".alg");
    for (const char* word : {"ENREGISTREMENT", "FICHIER", "OUVRIR", "TANTQUE", "REPETER", "CAS", "FONCTION",
                             "PROCEDURE", "VAR a", "TABLEAU [1..N, 1..N]"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
}

class Sample : public ::testing::TestWithParam<std::string> {};

TEST_P(Sample, RunsAsItsHeaderSays) {
    std::string utf8 = qt::readFile(std::string(ALGOS_DIR) + "/" + GetParam() + ".alg");
    Header h = readHeader(utf8);
    qt::TempDir dir;
    qt::Options opt;
    if (!h.runError.empty()) opt.maxSteps = 2'000'000;   // the endless loop: same end, sooner
    auto o = qt::runQ(shipped(utf8), h.input, opt);
    if (h.errorCount >= 0) {
        ASSERT_FALSE(o.ran);
        EXPECT_EQ(o.compiled->diags.count(), static_cast<size_t>(h.errorCount)) << ::testing::PrintToString(o.errors());
        std::string listing = q::listing(o.compiled->source, o.compiled->diags);
        for (const auto& e : h.compileErrors)
            EXPECT_NE(listing.find(cp437::fromUtf8("*** " + e) + "\r\n"), std::string::npos) << e;
        return;
    }
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    EXPECT_EQ(o.results(), h.output);
    if (h.runError.empty()) {
        EXPECT_TRUE(o.run.ok) << o.error();
    } else {
        EXPECT_FALSE(o.run.ok);
        EXPECT_NE(o.error().find(h.runError), std::string::npos) << o.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Algos, Sample, ::testing::ValuesIn(samples()),
                         [](const auto& info) { return info.param; });

}  // namespace
