// Terminal input decoding: the bytes a terminal of the xterm family sends (keys, escape
// sequences, SGR mouse reports, UTF-8 text) turned into input events with BIOS key codes.
// Pure: bytes and a clock in, events out; the caller does the reading and the waiting.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/events.h"

namespace console {

class KeyDecoder {
public:
    // A lone Esc is told from the start of a sequence by this delay.
    static constexpr int kEscDelayMs = 25;
    // A bracketed paste whose end mark does not come within this time is ended as it stands.
    static constexpr int kPasteTimeoutMs = 2000;

    // Bytes read from the terminal at time nowMs (milliseconds of any steady clock).
    void feed(std::string_view bytes, uint64_t nowMs);
    // Time passed without input: an unfinished sequence older than the delay is settled
    // (a lone Esc becomes the Esc key, Esc and one byte becomes Alt+that key, the rest is dropped).
    void tick(uint64_t nowMs);
    // The next decoded event, in order.
    std::optional<InputEvent> next();
    // Milliseconds until tick() has something to settle: 0 when events are waiting, -1 when
    // nothing is pending (wait without limit).
    int msUntilDeadline(uint64_t nowMs) const;
    // Forgets pending bytes, events and mouse buttons (after the terminal was handed over).
    void reset();

private:
    // Result of decoding at the start of the buffer: bytes used (0: need more bytes).
    size_t decodeOne(std::string_view s, bool final);
    size_t decodeEscape(std::string_view s, bool final);
    size_t decodeCsi(std::string_view s, bool final);
    size_t decodeSs3(std::string_view s, bool final);
    size_t decodeUtf8(std::string_view s, bool final);
    void decodeAll(bool final);
    // Inside a bracketed paste: takes the bytes up to its end mark; false while it is open.
    bool takePaste(bool final);
    void endPaste();
    void keyOf(int key, int mods);
    void tildeKey(int number, int mods);
    void mouseSgr(int b, int x, int y, bool release);
    void mouseX10(uint8_t b, uint8_t x, uint8_t y);
    void modifiedChar(uint32_t cp, int mods);
    void push(uint16_t code, uint8_t shift) { events_.push_back(InputEvent::ofKey(code, shift)); }

    std::string pending_;
    uint64_t lastFeedMs_ = 0;
    std::deque<InputEvent> events_;
    uint8_t mouseButtons_ = 0;
    bool altPrefix_ = false;   // decoding a key sequence that an Esc put Alt on
    bool pasting_ = false;     // between ESC [200~ and ESC [201~
    std::string paste_;        // the pasted bytes so far, as the terminal sent them (UTF-8)
};

}  // namespace console
