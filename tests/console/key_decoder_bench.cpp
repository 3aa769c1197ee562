// Decoding speed: a burst of typical input (text, accents, cursor and function keys, mouse).
#include <benchmark/benchmark.h>

#include <string>

#include "console/key_decoder.h"

namespace {

std::string burst() {
    std::string s;
    for (int i = 0; i < 100; ++i)
        s += "Bonjour \xc3\xa9t\xc3\xa9 \x1b[A\x1b[1;5D\x1b[17;2~\x1bOP\x1bs\x1b[<0;10;5M\x1b[<0;10;5m\r";
    return s;
}

void DecodeBurst(benchmark::State& state) {
    const std::string input = burst();
    console::KeyDecoder d;
    uint64_t t = 0;
    size_t events = 0;
    for (auto _ : state) {
        d.feed(input, t += 100);
        while (auto e = d.next()) ++events;
    }
    benchmark::DoNotOptimize(events);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(DecodeBurst);

}  // namespace

BENCHMARK_MAIN();
