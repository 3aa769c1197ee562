// Speed of the editor per key: typing at the end and in the middle of a text, and arrow moves
// across it, at 1 KB and 60 KB. Each key is handled as the event loop hands it over (key table,
// edit, cursor tracking, status update) and the view is drawn once, as every frame draws it.
#include <benchmark/benchmark.h>

#include <string>

#include "console/cells.h"
#include "console/events.h"
#include "engine/texteditor.h"

namespace {

// Lines of about 40 bytes ended by CR LF, up to size bytes.
std::string sampleText(size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i) s += "    ecrire(\"ligne " + std::to_string(i) + "\", x + y);\r\n";
    s.resize(size);
    return s;
}

struct Bench {
    console::CellBuffer screen{80, 25};
    editor::TextEditor ed{views::Rect(1, 2, 79, 23), nullptr, nullptr, nullptr,
                          static_cast<uint16_t>(editor::kMaxTextSize)};
    explicit Bench(size_t size) {
        views::setDrawTarget(&screen);
        ed.setText(sampleText(size));
    }
    ~Bench() { views::setDrawTarget(nullptr); }
    void key(uint16_t code) {
        views::Event e = views::Event::keyDown(code);
        ed.handleEvent(e);
        ed.draw();
    }
};

// Types at a place; the text is put back to its size (not timed) before it fills the buffer.
void typeAt(benchmark::State& state, bool middle) {
    size_t size = static_cast<size_t>(state.range(0));
    Bench b(size);
    uint32_t at = middle ? static_cast<uint32_t>(size / 2) : static_cast<uint32_t>(size);
    b.ed.SetSelection(at, at, false);
    uint32_t typed = 0;
    for (auto _ : state) {
        b.key('x');
        if (++typed == 4000) {
            state.PauseTiming();
            b.ed.SetSelection(at, at + typed, true);
            b.ed.deleteSelection();
            b.ed.SetSelection(at, at, false);
            typed = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_TypeAtEnd(benchmark::State& state) { typeAt(state, false); }
void BM_TypeInMiddle(benchmark::State& state) { typeAt(state, true); }

// Right arrow from the start to the end, then Left back to the start, over and over.
void BM_ArrowsAcross(benchmark::State& state) {
    Bench b(static_cast<size_t>(state.range(0)));
    bool forward = true;
    for (auto _ : state) {
        b.key(forward ? console::keys::kRight : console::keys::kLeft);
        if (forward && b.ed.cursorPos == b.ed.textLength) forward = false;
        else if (!forward && b.ed.cursorPos == 0) forward = true;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Down arrow from the first line to the last, then Up back.
void BM_LinesAcross(benchmark::State& state) {
    Bench b(static_cast<size_t>(state.range(0)));
    bool forward = true;
    for (auto _ : state) {
        b.key(forward ? console::keys::kDown : console::keys::kUp);
        if (forward && b.ed.cursorPos == b.ed.textLength) forward = false;
        else if (!forward && b.ed.cursorPos == 0) forward = true;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// A 60 KB block pasted from the terminal into an empty text: one change, line ends converted.
void BM_PasteBlock(benchmark::State& state) {
    Bench b(0);
    std::string block = sampleText(60 * 1024);
    for (auto _ : state) {
        b.ed.insertBlock(block);
        b.ed.draw();
        state.PauseTiming();
        b.ed.ResetText(0);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PasteBlock);
BENCHMARK(BM_TypeAtEnd)->Arg(1024)->Arg(60 * 1024);
BENCHMARK(BM_TypeInMiddle)->Arg(1024)->Arg(60 * 1024);
BENCHMARK(BM_ArrowsAcross)->Arg(1024)->Arg(60 * 1024);
BENCHMARK(BM_LinesAcross)->Arg(1024)->Arg(60 * 1024);

}  // namespace

BENCHMARK_MAIN();
