// Screen writer speed: the bytes of one frame worked out from the last one, for the frames a
// program sends most (one character typed, a text scrolled by a line, a screen drawn whole).
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen_writer.h"

namespace {

using console::Cell;
using console::CellBuffer;
using console::CursorState;
using console::ScreenWriter;

// An edit window of distinct lines from `first` on, framed, with a status row.
CellBuffer editScreen(int first) {
    CellBuffer b(80, 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) b.at(x, y) = Cell{' ', 0x1E};
    for (int x = 0; x < 80; ++x) b.at(x, 0) = Cell{' ', 0x70}, b.at(x, 24) = Cell{' ', 0x70};
    for (int y = 1; y < 24; ++y) {
        b.at(0, y) = Cell{0xBA, 0x1F};
        b.at(79, y) = Cell{0xB1, 0x31};
        std::string line = "ligne " + std::to_string(first + y) + " " + std::string(static_cast<size_t>((first + y) * 7 % 50), static_cast<char>('a' + (first + y) % 26));
        for (size_t i = 0; i < line.size() && i < 77; ++i) b.at(static_cast<int>(i) + 1, y) = Cell{static_cast<uint8_t>(line[i]), 0x1E};
    }
    return b;
}

void TypeOneCharacter(benchmark::State& state) {
    CellBuffer frame = editScreen(0);
    ScreenWriter writer;
    std::string out;
    writer.render(frame, {10, 5, true, false}, out);
    int x = 10;
    for (auto _ : state) {
        frame.at(x, 5).ch = static_cast<uint8_t>('a' + x % 26);
        x = x < 70 ? x + 1 : 10;
        out.clear();
        writer.render(frame, {x, 5, true, false}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(TypeOneCharacter);

void ScrollOneLine(benchmark::State& state) {
    CellBuffer frames[2] = {editScreen(0), editScreen(1)};
    ScreenWriter writer;
    std::string out;
    int n = 0;
    writer.render(frames[0], {1, 23, true, false}, out);
    for (auto _ : state) {
        out.clear();
        writer.render(frames[++n % 2], {1, 23, true, false}, out);   // down one line, then up one
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(ScrollOneLine);

void WholeScreen(benchmark::State& state) {
    CellBuffer frame = editScreen(0);
    ScreenWriter writer;
    std::string out;
    for (auto _ : state) {
        writer.invalidate();
        out.clear();
        writer.render(frame, {1, 1, true, false}, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(WholeScreen);

}  // namespace

BENCHMARK_MAIN();
