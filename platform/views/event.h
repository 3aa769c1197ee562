// Events of the views library and the library's command numbers.
#pragma once
#include <cstdint>

#include "views/geometry.h"

namespace views {

enum EventWhat : uint16_t {
    evNothing = 0x0000,
    evMouseDown = 0x0001,
    evMouseUp = 0x0002,
    evMouseMove = 0x0004,
    evMouseAuto = 0x0008,
    evMouseWheel = 0x0020,
    evMouse = 0x002F,
    evKeyDown = 0x0010,
    evKeyboard = 0x0010,
    evCommand = 0x0100,
    evBroadcast = 0x0200,
    evMessage = 0xFF00,
};

// Positional events go to the view under the pointer, focused ones along the focused chain.
inline constexpr uint16_t kPositionalEvents = evMouse;
inline constexpr uint16_t kFocusedEvents = evKeyboard | evCommand;

enum MouseButtons : uint8_t { mbLeftButton = 1, mbRightButton = 2, mbMiddleButton = 4 };

struct MouseInfo {
    Point where;              // global cell
    uint8_t buttons = 0;      // held after the event
    bool doubleClick = false;
    int wheel = 0;            // -1 up, +1 down
    uint8_t shift = 0;        // console::ShiftBits held with the mouse event
};

struct KeyInfo {
    uint16_t code = 0;        // scan << 8 | character
    uint8_t shift = 0;        // console::ShiftBits
    uint8_t charCode() const { return static_cast<uint8_t>(code & 0xFF); }
    uint8_t scanCode() const { return static_cast<uint8_t>(code >> 8); }
};

struct MessageInfo {
    uint16_t command = 0;
    void* infoPtr = nullptr;
    int32_t infoInt = 0;
};

struct Event {
    uint16_t what = evNothing;
    MouseInfo mouse;
    KeyInfo key;
    MessageInfo message;

    static Event command(uint16_t cmd, void* info = nullptr) {
        Event e; e.what = evCommand; e.message.command = cmd; e.message.infoPtr = info; return e;
    }
    static Event broadcast(uint16_t cmd, void* info = nullptr) {
        Event e; e.what = evBroadcast; e.message.command = cmd; e.message.infoPtr = info; return e;
    }
    static Event keyDown(uint16_t code, uint8_t shift = 0) {
        Event e; e.what = evKeyDown; e.key.code = code; e.key.shift = shift; return e;
    }
    // The end of the input (cmEndOfScript). Its mouse place lies in no view, so that a mouse
    // track it ends chooses nothing.
    static Event endOfScript();
    bool isEndOfScript() const;
};

// Commands of the library.
enum : uint16_t {
    cmValid = 0,
    cmQuit = 1,
    cmError = 2,
    cmMenu = 3,
    cmClose = 4,
    cmZoom = 5,
    cmResize = 6,
    cmNext = 7,
    cmPrev = 8,
    cmHelp = 9,
    cmOK = 10,
    cmCancel = 11,
    cmYes = 12,
    cmNo = 13,
    cmDefault = 14,
    cmCut = 20,
    cmCopy = 21,
    cmPaste = 22,
    cmUndo = 23,
    cmClear = 24,
    cmTile = 25,
    cmCascade = 26,
    // A block pasted in the terminal: infoPtr is the const std::string of its code page 437
    // bytes, valid while the event is handled.
    cmPasteText = 40,
    // The input has ended (a headless device's script is spent, or a test's idle hook stopped the
    // run). Every modal loop ends on it as on a cancel, without asking its views whether they
    // may close; every further read gives it again. Never disabled, and the terminal never
    // gives it.
    cmEndOfScript = 41,
    // Broadcasts.
    cmReceivedFocus = 50,
    cmReleasedFocus = 51,
    cmCommandSetChanged = 52,
    cmScrollBarChanged = 53,
    cmScrollBarClicked = 54,
    cmSelectWindowNum = 55,
    cmListItemSelected = 56,
    cmRecordHistory = 60,
    cmListItemFocused = 61,
    cmGrabDefault = 62,
    cmReleaseDefault = 63,
};

inline Event Event::endOfScript() {
    Event e = command(cmEndOfScript);
    e.mouse.where = {-1, -1};
    return e;
}

inline bool Event::isEndOfScript() const { return what == evCommand && message.command == cmEndOfScript; }

}  // namespace views
