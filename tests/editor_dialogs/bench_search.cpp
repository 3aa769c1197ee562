// Speed of the search engine on a 64 KB text: a search that runs to the end, and a replace-all
// of 5,000 occurrences (one pass, the view updated once at the end).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/texteditor.h"

using namespace editor;

namespace {

// About 64 KB of lines; every line holds "cle" once when withKeys is set.
std::string bigText(bool withKeys, int lines) {
    std::string t;
    for (int i = 0; i < lines; ++i) {
        t += withKeys ? "    SI cle > 0 ALORS ecrire(i)\r\n" : "    SI val > 0 ALORS ecrire(i)\r\n";
    }
    return t;
}

void BM_SearchTo64KEnd(benchmark::State& state) {
    std::string text = bigText(false, 2000);   // 64,000 bytes, no match until the last word
    text += "cible";
    TextEditor e(views::Rect(0, 0, 78, 21), nullptr, nullptr, nullptr, static_cast<uint16_t>(kMaxTextSize));
    e.setText(text);
    uint16_t options = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) {
        e.SetSelection(0, 0, false);
        if (!e.search("cible", options)) state.SkipWithError("not found");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SearchTo64KEnd)->Arg(0)->Arg(findCaseSensitive)->Arg(findWholeWords)->Unit(benchmark::kMicrosecond);

void BM_ReplaceAll5000(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "x cle y\r\n";   // 45,000 bytes, 5,000 occurrences
    TextEditor e(views::Rect(0, 0, 78, 21), nullptr, nullptr, nullptr, static_cast<uint16_t>(kMaxTextSize));
    EditorDialog = [](int16_t, void*) -> uint16_t { return views::cmCancel; };
    for (auto _ : state) {
        state.PauseTiming();
        e.setText(text);
        e.SetSelection(0, 0, false);
        FindText = "cle";
        ReplaceText = "CLEF";
        EditorOptions = findReplaceAll | findDoReplace;
        state.ResumeTiming();
        e.searchAgain();
    }
    if (e.textLength != text.size() + 5000) state.SkipWithError("not all replaced");
    EditorDialog = DefaultEditorDialog;
}
BENCHMARK(BM_ReplaceAll5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
