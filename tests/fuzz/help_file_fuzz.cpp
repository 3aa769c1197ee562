// The help file reader on any bytes: the index, every topic it names and a few others, each
// wrapped at several widths, every line and every cross reference. No crash, no read outside
// the file's bytes, every line at most 255 characters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
