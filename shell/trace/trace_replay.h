// The step-by-step replay of a simulation trace: window 1 follows the algorithm line executed,
// window 4 grows by the trace text of each step through "Sim.Vlm".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/files.h"
#include "trace/objects.h"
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
    // Shift+F9: back to where the last F9, Ctrl+F9 or Ctrl+F7 started, windows 1 and 4 showing
    // what they showed then. False when no step has been made.
    bool stepBack();
    int32_t stepsMade() const { return static_cast<int32_t>(history_.size()); }
    bool ended() const { return traceEnded_; }
    // F2: shows or hides the objects' window (window 8) over the right part of windows 1 and 4.
    void toggleObjects();
    bool objectsShown() const { return objectsShown_; }
    // Draws the objects' window whole (when it is shown).
    void showObjects();
    // Before a key other than the steps: "Sim.Vlm" on disk holds exactly the lines shown.
    void settleFiles();
    // F6 and Shift+F6 with the objects shown: windows 1, 4 and 8 in turn.
    void cycle(int direction);
    // Home and End on the objects' window, which has no file behind it.
    bool browseObjects(int scan);
    // Closes the trace file; window 4 loses its active frame.
    void finish();

    int32_t shownStep() const { return shownStep_; }
    const SimFile& simFile() const { return sim_; }

private:
    // What a window of the replay showed: its buffered stretch (by the file lines before it) and
    // its page, bar and line number, and whether the bar and number were on screen.
    struct View {
        int32_t firstHeld = 0, topLine = 1, barRow = 1, lineNumber = 1, firstColumn = 1;
        int16_t height = 0;
        bool barShown = false;
    };
    // Where a step started: enough to put the trace, "Sim.Vlm" and the windows back without
    // reading the trace again from its start.
    struct Mark {
        uint64_t traceOffset;   // start of the line in hand
        uint64_t simSize;
        int32_t simLines;
        int32_t shownStep;
        int32_t objectsFrom;
        View view1, view4;
    };
    void redraw(int n, bool barShown);
    void objectsAfterStep(int32_t linesBefore);
    void updateObjects();
    View viewOf(int n) const;
    void restoreView(int n, const View& v);
    void remember();
    void readTraceLine();
    void showTrace();
    void showStep();

    sys::LineReader trace_;
    std::string traceLine_;
    int32_t currentStep_ = 0;
    int32_t shownStep_ = 0;
    bool traceEnded_ = false;
    uint64_t lineStart_ = 0;   // offset of the line in hand in the trace file
    std::vector<Mark> history_;
    SimFile sim_;
    ObjectsFile objects_;
    bool objectsShown_ = false, objectsOpened_ = false;
    int32_t objectsFrom_ = 0;   // the lines of "Sim.Vlm" before the last step: its changes are marked
    int objectsReturn_ = 4;     // the window made active again when the objects are hidden
};

// The whole replay with its keys, until Esc (the stop box) or the end of the trace (the end box).
void TraceReplay();

}  // namespace shell
