// Every sample of data/algos runs as its header comment says: the input lines ("Entrée :") give
// the results ("Sortie :"), or the run-time error ("Erreur :"), or the compilation errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/cp437.h"
#include "q/front.h"
#include "tests/tools/replay.h"
#include "tests/tools/support.h"

namespace {

// What a sample's leading comment promises. errorCount stays -1 when there is no "Compilation : "
// line, and both tests below take 0 or more to mean that the sample must not compile. An empty
// runError means that the run must end normally.
struct Header {
    std::vector<std::string> input, output, compileErrors;
    std::string runError;
    int errorCount = -1;
};

// Reads the text before the first '}', or the whole file when there is none, and tells lines apart
// by how they begin after leading spaces. The keys are UTF-8 bytes: "Entrée : 4" loses 10 bytes
// and gives "4". A line that begins with no known key is passed over.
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
        // The space after the colon is part of the key, so an empty input or output line must
        // still be written with it in the header.
        if (line.rfind("Entrée : ", 0) == 0) h.input.push_back(after("Entrée : "));
        else if (line.rfind("Sortie : ", 0) == 0) h.output.push_back(after("Sortie : "));
        else if (line.rfind("Erreur : ", 0) == 0) h.runError = after("Erreur : ");
        else if (line.rfind("Erreur (ligne", 0) == 0) h.compileErrors.push_back(line);
        else if (line.rfind("Compilation : ", 0) == 0) h.errorCount = std::stoi(after("Compilation : "));
    }
    return h;
}

std::vector<std::string> samples() { return qt::namesIn(ALGOS_DIR, ".alg"); }

TEST(Samples, ThereAreAboutADozenCoveringTheCourse) {
    auto names = samples();
    EXPECT_GE(names.size(), 12u);
    std::string all;
    for (const auto& n : names) all += qt::readFile(std::string(ALGOS_DIR) + "/" + n + ".alg");
    // The texts are joined, so one sample with the word is enough. The search respects case and
    // spacing.
    for (const char* word : {"ENREGISTREMENT", "FICHIER", "OUVRIR", "TANTQUE", "REPETER", "CAS", "FONCTION",
                             "PROCEDURE", "VAR a", "TABLEAU [1..N, 1..N]"})
        EXPECT_NE(all.find(word), std::string::npos) << word;
}

// The parameter is a sample's file name without ".alg"; both TEST_P bodies run once for each name.
class Sample : public ::testing::TestWithParam<std::string> {};

TEST_P(Sample, RunsAsItsHeaderSays) {
    std::string utf8 = qt::readFile(std::string(ALGOS_DIR) + "/" + GetParam() + ".alg");
    Header h = readHeader(utf8);
    // Makes a temporary directory current before the run, so that files the sample opens by a
    // relative name land there and go away with it.
    qt::TempDir dir;
    qt::Options opt;
    if (!h.runError.empty()) opt.maxSteps = 2'000'000;   // the endless loop: same end, sooner
    auto o = qt::runQ(qt::shipped(utf8), h.input, opt);
    // With compile errors runQ returns before running: o.ran stays false and only o.compiled can
    // be looked at.
    if (h.errorCount >= 0) {
        ASSERT_FALSE(o.ran);
        EXPECT_EQ(o.compiled->diags.count(), static_cast<size_t>(h.errorCount)) << ::testing::PrintToString(o.errors());
        std::string listing = q::listing(o.compiled->source, o.compiled->diags);
        // A header line "Erreur (ligne ..." must stand in the listing after "*** " and reach the
        // CR LF, so a message with more text at its end does not match.
        for (const auto& e : h.compileErrors)
            EXPECT_NE(listing.find(cp437::fromUtf8("*** " + e) + "\r\n"), std::string::npos) << e;
        return;
    }
    ASSERT_TRUE(o.ran) << ::testing::PrintToString(o.errors());
    // Compared for failing runs too: a sample that ends in a run-time error must first have
    // written exactly its "Sortie :" lines.
    EXPECT_EQ(o.results(), h.output);
    if (h.runError.empty()) {
        EXPECT_TRUE(o.run.ok) << o.error();
    } else {
        EXPECT_FALSE(o.run.ok);
        // The header may quote just a part of the run-time message.
        EXPECT_NE(o.error().find(h.runError), std::string::npos) << o.error();
    }
}

// Changes ASCII letters alone ('f', 102, becomes 'F', 70). The bytes of accented UTF-8 characters
// lie outside a to z and stay as they are, so the line remains valid UTF-8.
std::string upper(std::string s) {
    for (auto& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// The trace of every sample, replayed as the shell does it, with TRACE "OUI" and "NON": F9 shows
// every line but the closing one, each step puts the bar on the line it executes, every module
// end and loop exit is a stop of Ctrl+F7 and Ctrl+F9 with the bar on its FIN, FPOUR, FTANTQUE or
// JUSQUA.
TEST_P(Sample, TraceReplaysStepByStep) {
    std::string utf8 = qt::readFile(std::string(ALGOS_DIR) + "/" + GetParam() + ".alg");
    Header h = readHeader(utf8);
    // A sample that does not compile never runs, so it has no trace to replay.
    if (h.errorCount >= 0) return;
    std::vector<std::string> src;
    // The test is <= so that the text after the last line feed is kept too. For "A\nB" (size 3) a
    // is 0, then 2, then 4, which ends the loop with two lines.
    for (size_t a = 0; a <= utf8.size();) {
        size_t e = std::min(utf8.find('\n', a), utf8.size());
        src.push_back(upper(utf8.substr(a, e - a)));
        a = e + 1;
    }
    // Algorithm lines count from 1. A number out of range gives an empty string, which the check
    // of the bar under F9 then reports.
    auto lineAt = [&](int n) { return n >= 1 && n <= static_cast<int>(src.size()) ? src[n - 1] : std::string(); };
    qt::TempDir dir;   // the files the samples write
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "TRACE OUI" : "TRACE NON");
        qt::Options opt;
        opt.simulate = true;
        opt.fullTrace = full;
        if (!h.runError.empty()) opt.maxSteps = 200'000;
        auto o = qt::runQ(qt::shipped(utf8), h.input, opt);
        auto lines = o.traceLines();
        // Needed before the indexing below: lines.back() and lines[lines.size() - 2] must exist.
        ASSERT_GE(lines.size(), 3u);
        // Column 3, because the first three characters of a trace line come before its text;
        // Replay cuts the same three.
        EXPECT_EQ(lines.back().find("=== Fin de la simulation"), 3u) << lines.back();
        if (!o.run.ok) {
            EXPECT_EQ(lines[lines.size() - 2].find("*** Erreur d'exécution"), 3u);
        }

        // A run to a marker never stops on the line it starts from: every marker comes after a
        // line of its own step, never first in a step nor right after another marker.
        for (size_t i = 0; i < lines.size(); ++i) {
            // toMarker shows the line in hand before it tests the next one, and after a stop it
            // moves one line past the marker. With markers at 4 and 5 it would stop at 4, take 5
            // in hand and test from 6 on, so 5 would be missed.
            if (!qt::Replay::isMarker(lines[i], true) && !qt::Replay::isMarker(lines[i], false)) continue;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(exchange::traceLineNumber(lines[i - 1]), exchange::traceLineNumber(lines[i])) << lines[i];
            EXPECT_FALSE(qt::Replay::isMarker(lines[i - 1], true) || qt::Replay::isMarker(lines[i - 1], false))
                << lines[i - 1] << " / " << lines[i];
        }

        std::vector<std::string> shown;
        qt::Replay f9(lines);
        while (!f9.ended()) {
            auto s = f9.f9();
            // A step without text would mean that the replay has not moved, and this loop might
            // then never end.
            ASSERT_FALSE(s.texts.empty());
            std::string at = lineAt(s.bar);
            EXPECT_NE(at.find_first_not_of(' '), std::string::npos) << "bar on an empty line " << s.bar;
            int ends = 0;
            for (const auto& t : s.texts) ends += t.rfind("<<< Fin module ", 0) == 0;
            EXPECT_LE(ends, 1) << "two module ends in one step at line " << s.bar;
            shown.insert(shown.end(), s.texts.begin(), s.texts.end());
        }
        // One less than the trace, since the closing line is still in hand when the replay ends.
        // It is an ASSERT because the next loop indexes lines by the positions of shown.
        ASSERT_EQ(shown.size(), lines.size() - 1);
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], lines[i].substr(3));

        for (bool loops : {true, false}) {
            size_t markers = 0, stops = 0;
            for (const auto& l : lines) markers += qt::Replay::isMarker(l, loops);
            qt::Replay r(lines);
            while (!r.ended()) {
                auto s = r.toMarker(loops);
                // The last run can reach the end of the trace without finding a marker; it is not
                // a stop.
                if (s.texts.empty() || !qt::Replay::isMarker(s.texts.back(), loops)) continue;
                ++stops;
                std::string at = lineAt(s.bar);
                if (loops) {
                    EXPECT_TRUE(at.find("FPOUR") != std::string::npos || at.find("FTANTQUE") != std::string::npos ||
                                at.find("JUSQUA") != std::string::npos)
                        << s.bar << ": " << at;
                } else {
                    // FIN has to open the line: for "  FIN ;" both searches give 2, while a FIN
                    // after other text gives different positions.
                    EXPECT_EQ(at.find_first_not_of(' '), at.find("FIN")) << s.bar << ": " << at;
                }
            }
            // Equal counts show that no marker was run over on the way to a later one.
            EXPECT_EQ(stops, markers) << (loops ? "loop exits" : "module ends");
        }
    }
}

// The sample's name is used unchanged as the test's name, and GoogleTest accepts only letters,
// digits and underscores there, so the file names in ALGOS_DIR must keep to these.
INSTANTIATE_TEST_SUITE_P(Algos, Sample, ::testing::ValuesIn(samples()),
                         [](const auto& info) { return info.param; });

}  // namespace
