// Input events as the programs see them: 16-bit key codes (scan code high byte, character low
// byte, named in keys.h) with the shift state of that key, mouse reports, terminal resizes, and
// the end of a headless device's script.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/keys.h"

namespace console {

// Shift state bits, as the keyboard flags report them.
enum ShiftBits : uint8_t {
    kRightShift = 0x01,
    kLeftShift = 0x02,
    kShift = 0x03,
    kCtrl = 0x04,
    kAlt = 0x08,
};

enum MouseButtonBits : uint8_t { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4 };

struct KeyEvent {
    uint16_t code = 0;   // scan << 8 | character
    uint8_t shift = 0;   // ShiftBits
    uint8_t scanCode() const { return static_cast<uint8_t>(code >> 8); }
    uint8_t charCode() const { return static_cast<uint8_t>(code & 0xFF); }
    bool operator==(const KeyEvent&) const = default;
};

struct MouseEvent {
    enum Kind : uint8_t { Press, Release, Move, WheelUp, WheelDown };
    Kind kind = Press;
    int x = 0, y = 0;      // 0-based cell
    uint8_t buttons = 0;   // buttons held after the event (MouseButtonBits)
    uint8_t button = 0;    // the button pressed or released
    uint8_t shift = 0;
    bool operator==(const MouseEvent&) const = default;
};

struct InputEvent {
    // EndOfScript: the headless device has no more keys; every further wait for input gets it
    // again, and the programs' key loops take it as their cancel. The terminal never sends it.
    enum Kind : uint8_t { Key, Mouse, Resize, Paste, EndOfScript };
    Kind kind = Key;
    KeyEvent key{};
    MouseEvent mouse{};
    std::string text;   // Paste: the pasted block as code page 437 bytes
    bool operator==(const InputEvent&) const = default;

    static InputEvent ofKey(uint16_t code, uint8_t shift = 0) { return {Key, {code, shift}, {}, {}}; }
    static InputEvent ofMouse(const MouseEvent& m) { return {Mouse, {}, m, {}}; }
    static InputEvent resize() { return {Resize, {}, {}, {}}; }
    static InputEvent ofPaste(std::string cp437Text) { return {Paste, {}, {}, std::move(cp437Text)}; }
    static InputEvent endOfScript() { return {EndOfScript, {}, {}, {}}; }
};

}  // namespace console
