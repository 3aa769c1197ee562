// Speed of the interpreter: ten million simple steps executed, and the same loop simulated
// with TRACE "NON" (only the first passes traced); and the cost of the trace lines, alone and
// with the objects watched (the trace and the records written to /dev/null).
#include <benchmark/benchmark.h>

#include <cstdio>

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

// 499,999 lines each: a loop that stores into a global at every line, and recursive calls.
const char* kTracedLoop =
    "ALGORITHME Trace ;\r\nVAR i, s : ENTIER ;\r\nDEBUT\r\n  s := 0 ;\r\n"
    "  POUR i := 1 A 499999 FAIRE\r\n    s := s + i ;\r\n  FPOUR ;\r\nFIN.\r\n";
const char* kTracedCalls =
    "ALGORITHME Fibonacci ;\r\nFONCTION Fib (n : ENTIER) : ENTIER ;\r\nDEBUT\r\n  SI n < 2 ALORS\r\n"
    "    RETOURNER n ;\r\n  FSI ;\r\n  RETOURNER Fib (n - 1) + Fib (n - 2) ;\r\nFIN ;\r\n"
    "DEBUT\r\n  ECRIRELN (Fib (27)) ;\r\nFIN.\r\n";

void traced(benchmark::State& state, const char* source, bool watched) {
    auto c = q::compile(source);
    if (!c->diags.empty()) {
        state.SkipWithError("compile");
        return;
    }
    FILE* sink = std::fopen("/dev/null", "wb");
    size_t lines = 0;
    for (auto _ : state) {
        Quiet con;
        q::Trace trace(true, 500'000);
        trace.setFile(sink);
        q::RunOptions opt;
        opt.objects = watched ? sink : nullptr;
        auto r = q::run(c->program, c->source, opt, con, &trace);
        lines += trace.lines();
        benchmark::DoNotOptimize(r.steps);
    }
    if (sink) std::fclose(sink);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void BM_TraceLoop(benchmark::State& state) { traced(state, kTracedLoop, false); }
void BM_TraceLoopWatched(benchmark::State& state) { traced(state, kTracedLoop, true); }
void BM_TraceCalls(benchmark::State& state) { traced(state, kTracedCalls, false); }
void BM_TraceCallsWatched(benchmark::State& state) { traced(state, kTracedCalls, true); }

BENCHMARK(BM_TraceLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TraceLoopWatched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TraceCalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TraceCallsWatched)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
