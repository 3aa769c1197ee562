// Speed of the interpreter: ten million simple steps executed, and the same loop simulated
// with TRACE "NON" (only the first passes traced).
#include <benchmark/benchmark.h>

#include "q/front.h"
#include "q/interp.h"
#include "q/trace.h"

namespace {

// 5,000,000 passes: each pass is the loop's own step and the assignment, 10,000,000 steps.
const char* kLoop =
    "ALGORITHME Boucle ;\r\nVAR i, s : ENTIER ;\r\nDEBUT\r\n  s := 0 ;\r\n"
    "  POUR i := 1 A 5000000 FAIRE\r\n    s := s + i MOD 7 ;\r\n  FPOUR ;\r\nFIN.\r\n";

class Quiet : public q::Console {
public:
    bool readLine(std::string&) override { return false; }
    void write(std::string_view) override {}
};

void run(benchmark::State& state, bool simulate) {
    auto c = q::compile(kLoop);
    if (!c->diags.empty()) {
        state.SkipWithError("compile");
        return;
    }
    int64_t steps = 0;
    size_t traceLines = 0;
    for (auto _ : state) {
        Quiet con;
        q::Trace trace(simulate);
        q::RunOptions opt;
        opt.fullTrace = false;
        opt.loopLimit = 3;
        auto r = q::run(c->program, c->source, opt, con, simulate ? &trace : nullptr);
        steps += r.steps;
        traceLines = trace.lines();
        benchmark::DoNotOptimize(r.steps);
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["trace lines"] = static_cast<double>(traceLines);
}

void BM_Execute10MSteps(benchmark::State& state) { run(state, false); }
void BM_Simulate10MStepsTraceNon(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_Execute10MSteps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Simulate10MStepsTraceNon)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
