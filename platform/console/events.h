// Input events as the programs see them: 16-bit key codes (scan code high byte, character low
// byte) with the shift state of that key, mouse reports, and terminal resizes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
    uint8_t scan() const { return static_cast<uint8_t>(code >> 8); }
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
    enum Kind : uint8_t { Key, Mouse, Resize, Paste };
    Kind kind = Key;
    KeyEvent key{};
    MouseEvent mouse{};
    std::string text;   // Paste: the pasted block as code page 437 bytes
    bool operator==(const InputEvent&) const = default;

    static InputEvent ofKey(uint16_t code, uint8_t shift = 0) { return {Key, {code, shift}, {}, {}}; }
    static InputEvent ofMouse(const MouseEvent& m) { return {Mouse, {}, m, {}}; }
    static InputEvent resize() { return {Resize, {}, {}, {}}; }
    static InputEvent ofPaste(std::string cp437Text) { return {Paste, {}, {}, std::move(cp437Text)}; }
};

// Key codes of the keys the programs name.
namespace keys {
inline constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kBackspace = 0x0E08, kTab = 0x0F09,
                          kShiftTab = 0x0F00, kSpace = 0x3920, kCtrlEnter = 0x1C0A;
inline constexpr uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF4 = 0x3E00, kF5 = 0x3F00,
                          kF6 = 0x4000, kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400;
inline constexpr uint16_t kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00,
                          kRight = 0x4D00, kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100,
                          kIns = 0x5200, kDel = 0x5300;
inline constexpr uint16_t kCtrlLeft = 0x7300, kCtrlRight = 0x7400, kCtrlEnd = 0x7500,
                          kCtrlPgDn = 0x7600, kCtrlHome = 0x7700, kCtrlPgUp = 0x8400,
                          kCtrlUp = 0x8D00, kCtrlDown = 0x9100, kCtrlIns = 0x9200,
                          kCtrlDel = 0x9300;
// Shift+Fn, Ctrl+Fn and Alt+Fn: 0x54.., 0x5E.., 0x68.. (n from 1).
constexpr uint16_t shiftF(int n) { return static_cast<uint16_t>((0x53 + n) << 8); }
constexpr uint16_t ctrlF(int n) { return static_cast<uint16_t>((0x5D + n) << 8); }
constexpr uint16_t altF(int n) { return static_cast<uint16_t>((0x67 + n) << 8); }
constexpr uint16_t fKey(int n) { return static_cast<uint16_t>(n <= 10 ? (0x3A + n) << 8 : (0x7A + n) << 8); }

// Scan code of a letter key ('a'..'z', either case), 0 for anything else.
uint8_t letterScan(char letter);
// Scan code of a digit key on the main row, 0 for anything else.
uint8_t digitScan(char digit);
// Alt+letter / Alt+digit code, 0 when there is none.
uint16_t altCode(char c);
// Ctrl+letter code (character 1..26).
uint16_t ctrlCode(char letter);
// The code an ordinary character key gives (its scan code when it has one on the US layout).
uint16_t charCode(uint8_t ch);

// Key names for scripts and tests: "F6", "Shift+F6", "Ctrl+F5", "Alt+S", "Ctrl+K", "Enter",
// "Esc", "Home", "Up", "Shift+Up", "Ctrl+Home", "PgDn", "Tab", "Shift+Tab", "Space", ...
std::optional<KeyEvent> keyByName(std::string_view name);
}  // namespace keys

}  // namespace console
