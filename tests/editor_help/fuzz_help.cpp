// The help file reader on any bytes: the index, every topic it names and a few others, each
// wrapped at several widths, every line and every cross reference. No crash, no read outside
// the file's bytes, every line at most 255 characters. The entry point is libFuzzer's; the test
// below runs it on damaged forms of the delivered help file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "dialogs/helpfile.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "help file: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reader = editor::HelpFileReader::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<uint16_t> contexts = {0, 1, 42, 0xFFFF};
    if (reader->ok()) {
        const auto& index = reader->index();
        check(index.contexts.size() == index.positions.size(), "index");
        for (size_t i = 0; i < index.contexts.size() && i < 64; ++i) contexts.push_back(index.contexts[i]);
    }
    for (uint16_t context : contexts) {
        auto topic = reader->TopicFor(context);
        check(topic != nullptr, "no topic");
        for (int width : {1, 5, 8, 46, 78}) {
            topic->setWidth(width);
            int lines = std::min(topic->CountLines(), 4000);
            for (int l = 1; l <= lines + 1; ++l) check(topic->LineText(l).size() <= 255, "line too long");
            // Backwards too: the reader keeps the last line asked for.
            for (int l = lines; l >= 1 && l > lines - 8; --l) topic->LineText(l);
            for (int x = 0; x <= topic->numRefs() + 1 && x < 300; ++x) {
                editor::CrossRefPlace p = topic->CrossRefPosition(x);
                check(p.column >= 0 && p.line >= 0 && p.length >= 0, "cross reference place");
            }
        }
    }
    return 0;
}

#ifndef VELMORANT_LIBFUZZER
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
#endif
