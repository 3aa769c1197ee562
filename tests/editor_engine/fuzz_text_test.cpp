// The editor engine's fuzz entry point (tests/fuzz/editor_text_fuzz.cpp) on seeded random inputs:
// no crash, and the editor's state always agrees with its text.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(Fuzz, SeededRandomInputsKeepTheEditorConsistent) {
    std::mt19937 rng(2026);
    for (int run = 0; run < 3000; ++run) {
        std::string input(std::uniform_int_distribution<size_t>(1, 600)(rng), '\0');
        for (char& c : input) c = static_cast<char>(rng());
        // Plenty of line ends and tabs in the starting text and the pastes.
        for (char& c : input)
            if ((rng() & 7) == 0) c = "\r\n\t "[rng() & 3];
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
}

}  // namespace
