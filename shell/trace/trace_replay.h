// The step-by-step replay of a simulation trace: window 1 follows the algorithm line executed,
// window 4 grows by the trace text of each step through "Sim.Vlm".
#pragma once
#include <cstdint>
#include <string>

#include "system/files.h"
#include "trace/trace_file.h"

namespace shell {

// One replay: the trace file open for reading, the line in hand and the step to show next.
class TraceSession {
public:
    // Opens "Simulation.Vlm", creates "Sim.Vlm" empty and lays windows 1 and 4 out across the
    // whole width, window 4 active and empty.
    void start();
    // F9: the next step.
    void step();
    // Ctrl+F9 (loop exits) and Ctrl+F7 (module ends): up to the next marker line.
    void runToMarker(bool (*isMarker)(std::string_view line));
    bool ended() const { return traceEnded_; }
    // Closes the trace file; window 4 loses its active frame.
    void finish();

    int32_t shownStep() const { return shownStep_; }
    const SimFile& simFile() const { return sim_; }

private:
    void readTraceLine();
    void showTrace();
    void showStep();

    sys::LineReader trace_;
    std::string traceLine_;
    int32_t currentStep_ = 0;
    int32_t shownStep_ = 0;
    bool traceEnded_ = false;
    SimFile sim_;
};

// The whole replay with its keys, until Esc (the stop box) or the end of the trace (the end box).
void TraceReplay();

}  // namespace shell
