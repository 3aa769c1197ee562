// Test support for the tool runs: the shell on the headless device in its own directory, with the
// stand-in tools on PATH and the exchange files that they are to leave behind.
#pragma once
#include <cstdlib>
#include <map>
#include <vector>

#include "tests/support/shell_fixture.h"

namespace shelltest {

class RunsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        usePath({STANDINS_DIR});
        ::unsetenv("STANDIN_FILES");
        ::unsetenv("STANDIN_LOG");
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ::unsetenv("STANDIN_FILES");
        ShellTest::TearDown();
    }

    // PATH: the given directories, then the system's (for the stand-ins' own commands).
    void usePath(const std::vector<std::string>& dirs) {
        std::string path;
        for (const std::string& d : dirs) path += d + ":";
        path += "/usr/bin:/bin";
        ::setenv("PATH", path.c_str(), 1);
    }

    // The files the next stand-in run copies into the working directory (names to bytes).
    void toolWrites(const std::map<std::string, std::string>& files) {
        std::string dir = "out" + std::to_string(outCount_++);
        fs::create_directories(dir_ / dir);
        for (const auto& [name, bytes] : files) writeFile(dir + "/" + name, bytes);
        ::setenv("STANDIN_FILES", (dir_ / dir).c_str(), 1);
    }

    // The stand-in runs so far, one line each: program name and arguments separated by "|".
    std::vector<std::string> runs() {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "standin.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The exchange files of a complete Calvex run.
    static std::map<std::string, std::string> calvexFiles(const std::string& trace = "001trace\r\n") {
        return {{"Fcompil.Vlm", "listing 1\r\nlisting 2\r\n"},
                {"Donnees.Vlm", "donnee 1\r\n"},
                {"Resultats.Vlm", "resultat 1\r\n"},
                {"Simulation.Vlm", trace}};
    }

    // Text of a row from a column (both from 1), `count` cells, as UTF-8.
    std::string at(int x, int y, int count) { return cells(x, y, count); }

    // The whole screen against a golden file next to the tests; VELMORANT_UPDATE_GOLDEN=1 writes
    // the file instead (to be read over before it is committed).
    void expectGoldenScreen(const std::string& name) {
        if (std::getenv("VELMORANT_UPDATE_GOLDEN")) {
            std::ofstream(std::string(TEST_SOURCE_DIR) + "/golden/" + name, std::ios::binary) << screen();
            return;
        }
        EXPECT_EQ(screen(), golden(name)) << name;
    }

    std::string oldPath_;
    int outCount_ = 0;
};

}  // namespace shelltest
