// The help file reader's fuzz entry point (tests/fuzz/help_file_fuzz.cpp) on damaged forms of the
// delivered help file and on small random inputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(HelpFuzz, DamagedHelpFilesAreReadWithinTheirBytes) {
    std::ifstream in(HELP_FILE, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string good = ss.str();
    ASSERT_GT(good.size(), 1000u);
    std::mt19937 rng(81);
    for (int run = 0; run < 40; ++run) {
        std::string b = good;
        switch (run % 4) {
            case 0: b.resize(rng() % b.size()); break;
            case 1:
                for (int f = 1 + static_cast<int>(rng() % 8); f > 0; --f) b[rng() % b.size()] = static_cast<char>(rng());
                break;
            case 2:
                // The header and the index position, where one byte moves every read.
                b[rng() % 16] = static_cast<char>(rng());
                break;
            default: {
                size_t at = rng() % b.size();
                for (size_t k = at; k < std::min(b.size(), at + 64); ++k) b[k] = static_cast<char>(0xFF);
                break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
    // Small inputs of random bytes, and the bare signature.
    for (int run = 0; run < 2000; ++run) {
        std::string b(rng() % 64, '\0');
        for (char& c : b) c = static_cast<char>(rng());
        if (run % 2 && b.size() >= 4) b.replace(0, 4, "FBHF");
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    }
}

}  // namespace
