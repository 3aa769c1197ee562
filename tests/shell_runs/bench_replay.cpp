// The trace replay's cost per step, early and late in a trace of 100,000 lines: it must stay flat
// (a step costs the lines it adds plus a constant, however long "Sim.Vlm" has grown), and a step
// back, and the objects' window following the steps, cost what a step costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/headless.h"
#include "core/main_program.h"
#include "core/state.h"
#include "trace/trace_replay.h"
#include "windows/windows.h"

namespace fs = std::filesystem;

namespace {
constexpr int kTraceLines = 100000;

// An algorithm of 999 lines and a trace of one line per step, in the working directory.
void writeFiles() {
    std::ofstream alg("prog.alg", std::ios::binary);
    for (int i = 1; i <= 999; ++i) alg << "ligne " << i << "\r\n";
    std::ofstream trace("Simulation.Vlm", std::ios::binary);
    char number[8];
    for (int i = 0; i < kTraceLines; ++i) {
        std::snprintf(number, sizeof number, "%3d", i % 999 + 1);
        trace << number << "x := " << i << " ; la trace d'un pas de l'algorithme\r\n";
    }
    // The objects of that trace, as a simulation writes them: one change a line, a checkpoint
    // of every object every 50 lines.
    std::ofstream objects("Objets.Vlm", std::ios::binary);
    for (int k = 1; k <= kTraceLines; ++k) {
        objects << "#" << k << "\r\ng x = " << k - 1 << "\r\n";
        if (k == 1 || k % 50 == 0) objects << "* 0 Bench\r\nG x = " << k - 1 << "\r\nG t[1] = ?\r\nG t[2] = 0\r\n";
    }
}

constexpr int kTimedSteps = 1000;

// Steps forward (`back` false) from trace step N, or back to it from N + 1000 (the same stretch
// of the trace, no timer stopped); `watch`: with the objects' window shown (F2), which follows
// every step.
void replayBench(benchmark::State& state, bool back, bool watch) {
    fs::path old = fs::current_path();
    fs::path dir = fs::temp_directory_path() / ("velmorant_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    console::HeadlessBackend device;
    shell::ResetShell(device);
    device.type(" ");
    shell::StartUp();
    writeFiles();
    shell::g.currentFile = "prog.alg";
    shell::LoadWindow(1, "prog.alg", "prog.alg", false);
    shell::TraceSession session;
    session.start();
    if (watch) session.toggleObjects();
    for (int64_t i = 0; i < state.range(0) + (back ? kTimedSteps : 0); ++i) session.step();
    for (auto _ : state) {
        if (back) {
            if (!session.stepBack()) state.SkipWithError("no step to undo");
        } else {
            session.step();
        }
        if (session.ended()) state.SkipWithError("trace ended");
    }
    state.counters["simLines"] = session.simFile().lineCount();
    session.finish();
    fs::current_path(old);
    fs::remove_all(dir);
}
void BM_ReplayStep(benchmark::State& state) { replayBench(state, false, false); }
void BM_ReplayStepBack(benchmark::State& state) { replayBench(state, true, false); }
void BM_ReplayStepWatched(benchmark::State& state) { replayBench(state, false, true); }
void BM_ReplayStepBackWatched(benchmark::State& state) { replayBench(state, true, true); }
}  // namespace

BENCHMARK(BM_ReplayStep)->Arg(0)->Arg(50000)->Arg(98000)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayStepBack)->Arg(0)->Arg(50000)->Arg(98000)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayStepWatched)->Arg(0)->Arg(98000)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplayStepBackWatched)->Arg(0)->Arg(98000)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
