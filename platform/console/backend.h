// The screen and keyboard device behind a console: the terminal, or a headless twin for tests.
#pragma once
#include <cstdint>
#include <optional>

#include "console/cells.h"
#include "console/events.h"

namespace console {

class Backend {
public:
    virtual ~Backend() = default;

    // Size of the device in cells.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Shows the cells and the cursor; only what changed since the last call need be sent.
    virtual void present(const CellBuffer& cells, const CursorState& cursor) = 0;

    // Next input event; waits up to timeoutMs (negative: no limit). Nothing when the time ran out.
    // A headless device whose script is spent answers a wait with InputEvent::EndOfScript.
    virtual std::optional<InputEvent> poll(int timeoutMs) = 0;

    // Hands the terminal to a child program, and takes it back (the next present repaints all).
    virtual void suspend() = 0;
    virtual void resume() = 0;

    // Mouse reporting on or off.
    virtual void enableMouse(bool) {}
    // Bracketed paste on or off: a pasted block then arrives as one Paste event.
    virtual void enablePaste(bool) {}

    // True when the device can show at least 8 colours.
    virtual bool hasColours() const { return true; }

    // Milliseconds of a steady clock, and a pause.
    virtual uint64_t nowMs() = 0;
    virtual void sleepMs(int ms) = 0;
};

}  // namespace console
