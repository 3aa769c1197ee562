// A seeded random soak of the editor: keys and mouse events drawn from what the editor answers
// to, fed one at a time on the headless console, with the screen's invariants checked after
// every one. A failing session can be replayed from its recorded steps and shrunk.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/editorapp.h"
#include "console/headless.h"
#include "tests/editor/support.h"

namespace soak {

// The editor on the headless device with a fixed clock. withWindows: edit windows are stand-ins
// (tileable windows titled by the file name); the clipboard's stand-in only hides when closed,
// as the clipboard window does. Without: the real edit windows. colours off: a monochrome
// screen (no shadows).
struct Editor {
    Editor(bool withWindows, bool colours);
    ~Editor();
    std::string row(int y) const { return dev.rowText(y); }
    std::string cells(int y, int x, int n = -1) const;

    console::HeadlessBackend dev{80, 25};
    et::StandInMaker standIns;
    std::unique_ptr<editor::EditorApplication> app;
};

// One input step: an event of the device, or a pause of some idle passes (mouse auto-repeat).
struct Step {
    console::InputEvent event;
    int wait = 0;   // > 0: no event, this many idle passes
    std::string label() const;
};

// What the soak saw, to show that it reached the parts it is meant to reach.
struct Coverage {
    int maxAsciiCharts = 0, aboutBoxes = 0, mouseDialogs = 0, messageBoxes = 0, menuBoxes = 0,
        moveResize = 0, quits = 0, sessions = 0, steps = 0;
};

// How the editor is started for a run.
struct Setup {
    bool windows = true;
    bool colours = true;
};

struct Result {
    std::string failure;            // empty: no fault
    std::vector<Step> session;      // the steps of the failing session, up to the fault
    std::string screen;             // the screen at the fault
    Coverage seen;
};

// Runs `events` random steps of the seed, in sessions of the editor (a session ends when the
// program quits, by chance or at the end where Esc keys and Alt+Q must end it).
Result run(uint32_t seed, int events, const Setup& setup);

// Replays recorded steps in one session, then the ending; returns the failure or "".
std::string replay(const std::vector<Step>& steps, const Setup& setup);

// Shrinks a failing session to fewer steps that fail the same way.
std::vector<Step> minimise(std::vector<Step> steps, const Setup& setup, const std::string& failure);

// The checks after each event; returns the first broken one or "".
std::string checkInvariants(Editor& e, const std::string& menuRow);

}  // namespace soak
