/*
 * Turns a terminal's byte stream into key, mouse and paste events. Bytes gather in pending_, and
 * decodeAll takes one item after another from its front: decodeOne picks the escape, UTF-8 or
 * plain byte path, and finished events queue in events_ until next takes them. A decoder that
 * returns 0 needs more bytes, so the tail stays in pending_ for a later feed. With final set,
 * after a timeout, the decoders settle what is there instead of waiting. While pasting_ is set,
 * bytes go to paste_ undecoded.
 */
#include "console/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"

namespace console {

namespace {

// The keys that escape sequences name, and their codes: plain, with Shift, Ctrl, Alt.
enum Key { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del, Center, F1 };
struct KeyCodes {
    uint16_t plain, shift, ctrl, alt;
};
// Indexed by Key, so the rows must keep the order of the enumerators before F1. The Shift column
// repeats the plain code: a program tells the two apart by the event's shift state.
constexpr std::array<KeyCodes, 11> kCursorKeys = {{
    {0x4800, 0x4800, 0x8D00, 0x9800},   // Up
    {0x5000, 0x5000, 0x9100, 0xA000},   // Down
    {0x4D00, 0x4D00, 0x7400, 0x9D00},   // Right
    {0x4B00, 0x4B00, 0x7300, 0x9B00},   // Left
    {0x4700, 0x4700, 0x7700, 0x9700},   // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},   // End
    {0x4900, 0x4900, 0x8400, 0x9900},   // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},   // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},   // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},   // Del
    {0x4C00, 0x4C00, 0x8F00, 0x4C00},   // Center (keypad 5)
}};

KeyCodes codesOf(int key) {
    if (key < F1) return kCursorKeys[key];
    // F1 is the last enumerator, so F1 + n - 1 stands for function key n. F11 and F12 have their
    // codes spelled out here; the others come from the keys helpers.
    int n = key - F1 + 1;
    if (n == 11) return {0x8500, 0x8700, 0x8900, 0x8B00};
    if (n == 12) return {0x8600, 0x8800, 0x8A00, 0x8C00};
    return {keys::fKey(n), keys::shiftF(n), keys::ctrlF(n), keys::altF(n)};
}

// xterm modifier parameter (1 + bits: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta) as shift bits.
uint8_t shiftOf(int mods) {
    // A missing or zero modifier counts as none. For example 6 gives bits 5, which is Shift and
    // Ctrl. Shift sets both side bits, since the parameter does not say which Shift key is held.
    int bits = mods > 1 ? mods - 1 : 0;
    uint8_t s = 0;
    if (bits & 1) s |= kShift;
    if (bits & (2 | 8)) s |= kAlt;
    if (bits & 4) s |= kCtrl;
    return s;
}

// Modifier parameters in the same 1 + bits form, for sequences that imply the modifier by their
// final byte: Ctrl+Shift is 1 + 4 + 1 = 6.
constexpr int kShiftMods = 2, kCtrlMods = 5, kCtrlShiftMods = 6;

// Alt with a punctuation key: the scan code of that key.
uint16_t altPunctuation(uint8_t b) {
    switch (b) {
        case '[': return 0x1A00;
        case ']': return 0x1B00;
        case ';': return 0x2700;
        case '\'': return 0x2800;
        case '`': return 0x2900;
        case '\\': return 0x2B00;
        case ',': return 0x3300;
        case '.': return 0x3400;
        case '/': return 0x3500;
        default: return 0;
    }
}

// Length of the UTF-8 sequence that lead byte b starts, 0 when b cannot start one.
size_t utf8Length(uint8_t b) {
    // C0 and C1 could only start overlong forms, bytes above F4 would pass U+10FFFF, and 80 to BF
    // are continuation bytes, so they all give 0.
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// The code page 437 character byte of a typed code point; nothing when the code page lacks it
// or would turn it into a control byte.
std::optional<uint8_t> typedByte(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    if (cp < 0x80) return std::nullopt;
    auto b = cp437::byteFor(cp);
    if (!b || *b < 0x80) return std::nullopt;
    return b;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, uint64_t nowMs) {
    // Old bytes are settled before the new ones are appended, or keys typed apart would merge. Esc
    // at 0 ms and 'a' at 10 ms decode together as Alt+A; with 'a' at 30 ms the 25 ms delay is
    // over, so Esc comes out first and 'a' follows as its own key.
    if (pasting_ && nowMs >= lastFeedMs_ + kPasteTimeoutMs) decodeAll(true);
    else if (!pending_.empty() && !pasting_ && nowMs >= lastFeedMs_ + kEscDelayMs) decodeAll(true);
    pending_.append(bytes);
    lastFeedMs_ = nowMs;
    decodeAll(false);
}

void KeyDecoder::tick(uint64_t nowMs) {
    if (pasting_) {
        if (nowMs >= lastFeedMs_ + kPasteTimeoutMs) decodeAll(true);
    } else if (!pending_.empty() && nowMs >= lastFeedMs_ + kEscDelayMs) {
        decodeAll(true);
    }
}

std::optional<InputEvent> KeyDecoder::next() {
    if (events_.empty()) return std::nullopt;
    InputEvent e = events_.front();
    events_.pop_front();
    return e;
}

int KeyDecoder::msUntilDeadline(uint64_t nowMs) const {
    if (!events_.empty()) return 0;
    if (pending_.empty() && !pasting_) return -1;
    // An open paste has a deadline even when pending_ is empty, because its text has already moved
    // to paste_. With an Esc fed at 1000, a call at 1010 returns 15.
    uint64_t deadline = lastFeedMs_ + (pasting_ ? kPasteTimeoutMs : kEscDelayMs);
    return nowMs >= deadline ? 0 : static_cast<int>(deadline - nowMs);
}

void KeyDecoder::reset() {
    // lastFeedMs_ can stay as it is: it is consulted only while bytes are pending or a paste is
    // open, and neither holds after this.
    pending_.clear();
    events_.clear();
    mouseButtons_ = 0;
    pasting_ = false;
    paste_.clear();
}

void KeyDecoder::decodeAll(bool final) {
    size_t pos = 0;
    for (;;) {
        if (pasting_) {
            // takePaste works from the front of pending_, so the bytes already decoded, the start
            // mark among them, must go first or they would end up in the pasted text.
            pending_.erase(0, pos);
            pos = 0;
            if (!takePaste(final)) return;
        }
        if (pos >= pending_.size()) break;
        size_t used = decodeOne(std::string_view(pending_).substr(pos), final);
        // Not reached with final set, where each decoder uses at least one byte; so a final pass
        // empties pending_.
        if (used == 0) break;
        pos += used;
    }
    pending_.erase(0, pos);
}

namespace {
constexpr std::string_view kPasteEnd = "\x1b[201~";
}  // namespace

bool KeyDecoder::takePaste(bool final) {
    size_t end = pending_.find(kPasteEnd);
    if (end != std::string::npos) {
        paste_.append(pending_, 0, end);
        pending_.erase(0, end + kPasteEnd.size());
        endPaste();
        return true;
    }
    if (final) {   // the end mark never came: what arrived is the paste
        paste_ += pending_;
        pending_.clear();
        endPaste();
        return true;
    }
    // Keep back what could be the start of the end mark.
    size_t keep = 0;
    // A mark split between two feeds is found this way. If pending_ ends in "abc" ESC "[2", the
    // last three bytes match the start of the mark and stay, while "abc" moves to paste_. At most
    // five bytes are kept, one less than the whole mark, which the search above would have found.
    for (size_t k = std::min(pending_.size(), kPasteEnd.size() - 1); k > 0; --k)
        if (std::string_view(pending_).substr(pending_.size() - k) == kPasteEnd.substr(0, k)) { keep = k; break; }
    paste_.append(pending_, 0, pending_.size() - keep);
    pending_.erase(0, pending_.size() - keep);
    return false;
}

void KeyDecoder::endPaste() {
    pasting_ = false;
    // Converted in one piece at the end, so a UTF-8 character split between two feeds is whole
    // again by now. An empty paste still gives an event.
    events_.push_back(InputEvent::ofPaste(cp437::textFromUtf8(paste_)));
    paste_.clear();
    paste_.shrink_to_fit();
}

size_t KeyDecoder::decodeOne(std::string_view s, bool final) {
    auto b = static_cast<uint8_t>(s[0]);
    if (b == 0x1B) return decodeEscape(s, final);
    if (b >= 0x80) return decodeUtf8(s, final);
    switch (b) {
        case 0: push(0x0300, kCtrl); break;                    // Ctrl+Space, Ctrl+@
        case 8: case 127: push(keys::kBackspace, 0); break;    // Ctrl+H is Backspace too
        case 9: push(keys::kTab, 0); break;
        case 13: push(keys::kEnter, 0); break;
        case 28: push(0x2B1C, kCtrl); break;                   // Ctrl+Backslash
        case 29: push(0x1B1D, kCtrl); break;                   // Ctrl+]
        case 30: push(0x071E, kCtrl); break;                   // Ctrl+^
        case 31: push(0x0C1F, kCtrl); break;                   // Ctrl+_
        default:
            // Bytes 1 to 26 stand for Ctrl with a letter: 3 gives 'a' + 2, so Ctrl+C. Tab, Enter
            // and Backspace share this range and are taken by the cases above; 10 is not, and
            // comes out as Ctrl+J.
            if (b < 0x20) push(keys::ctrlCode(static_cast<char>('a' + b - 1)), kCtrl);
            else push(keys::charCode(b), 0);
    }
    return 1;
}

size_t KeyDecoder::decodeEscape(std::string_view s, bool final) {
    if (s.size() == 1) {
        if (!final) return 0;
        push(keys::kEsc, 0);
        return 1;
    }
    auto b = static_cast<uint8_t>(s[1]);
    // Either a sequence begins here or Alt was held with that key. If nothing more arrives in
    // time, the final pass falls through to the Alt codes at the end.
    if ((b == '[' || b == 'O') && s.size() == 2 && !final) return 0;
    if (b == '[' && s.size() > 2) return decodeCsi(s, final);
    if (b == 'O' && s.size() > 2) return decodeSs3(s, final);
    if (b == 0x1B) {
        // rxvt and others send Alt with a function or cursor key as Esc and the key's sequence
        bool introducer = s.size() >= 3 && (s[2] == '[' || s[2] == 'O');
        // Two bytes cannot tell a double Esc from Alt with a sequence, and after an introducer the
        // fourth byte is needed to recognise a mouse report, which takes no Alt prefix.
        if (!final && (s.size() == 2 || (s.size() == 3 && introducer))) return 0;
        bool mouse = s.size() >= 4 && s[2] == '[' && (s[3] == '<' || s[3] == 'M');
        // The inner sequence is decoded without the first Esc, and altPrefix_ makes keyOf and
        // modifiedChar add Alt. ESC ESC [ A uses 1 + 3 bytes and gives Alt+Up, 0x9800. If the
        // inner part is incomplete, the first Esc stays pending with it and the flag is set afresh
        // next time.
        if (introducer && s.size() >= 4 && !mouse && !altPrefix_) {
            altPrefix_ = true;
            size_t used = decodeEscape(s.substr(1), final);
            altPrefix_ = false;
            return used == 0 ? 0 : 1 + used;
        }
        push(keys::kEsc, 0);   // Esc, then whatever the second Esc starts
        return 1;
    }
    if (b >= 0x80) {   // Alt with a non-ASCII character: the character, Alt held
        // decodeUtf8 may use bytes without producing an event. Comparing the queue size keeps Alt
        // from being put on an earlier event, or on the back of an empty queue.
        size_t before = events_.size();
        size_t used = decodeUtf8(s.substr(1), final);
        if (used == 0) return 0;
        if (events_.size() > before) events_.back().key.shift |= kAlt;
        return 1 + used;
    }
    // Enter and Tab (13 and 9) must be tested before the range 1 to 26, which would turn them into
    // Ctrl+M and Ctrl+I. Whatever matches no branch is used up without an event.
    if (uint16_t c = keys::altCode(static_cast<char>(b))) push(c, kAlt);
    else if (uint16_t p = altPunctuation(b)) push(p, kAlt);
    else if (b == 127 || b == 8) push(0x0E00, kAlt);
    else if (b == 13) push(0x1C00, kAlt);
    else if (b == 9) push(0xA500, kAlt);
    else if (b >= 1 && b <= 26) push(keys::altCode(static_cast<char>('a' + b - 1)), kAlt | kCtrl);
    else if (b >= 0x20) push(keys::charCode(b), kAlt);
    return 2;
}

size_t KeyDecoder::decodeUtf8(std::string_view s, bool final) {
    size_t n = utf8Length(static_cast<uint8_t>(s[0]));
    if (n == 0) return 1;   // a stray byte: dropped
    size_t have = 1;
    while (have < n && have < s.size() && (static_cast<uint8_t>(s[have]) & 0xC0) == 0x80) ++have;
    // For E2 82 41 the lead byte asks for 3 bytes but 41 is no continuation, so 2 are dropped and
    // 'A' is decoded next. Only a sequence cut off by the end of the buffer waits.
    if (have < n) {
        if (have == s.size() && !final) return 0;   // the rest is on its way
        return have;                                // broken sequence: dropped
    }
    size_t i = 0;
    uint32_t cp = cp437::decodeUtf8(s.substr(0, n), i);
    if (auto b = typedByte(cp)) push(keys::charCode(*b), 0);
    return n;
}

void KeyDecoder::keyOf(int key, int mods) {
    KeyCodes c = codesOf(key);
    uint8_t shift = shiftOf(mods) | (altPrefix_ ? kAlt : 0);
    // One code is chosen, Alt before Ctrl before Shift, while the event keeps the full shift
    // state. ESC [1;6A is Up with Ctrl and Shift: code 0x8D00, shift 0x07.
    uint16_t code = (shift & kAlt) ? c.alt : (shift & kCtrl) ? c.ctrl : (shift & kShift) ? c.shift : c.plain;
    push(code, shift);
}

void KeyDecoder::tildeKey(int number, int mods) {
    switch (number) {
        case 1: case 7: keyOf(Home, mods); return;
        case 2: keyOf(Ins, mods); return;
        case 3: keyOf(Del, mods); return;
        case 4: case 8: keyOf(End, mods); return;
        case 5: keyOf(PgUp, mods); return;
        case 6: keyOf(PgDn, mods); return;
        default: break;
    }
    // F1-F12 with gaps, and F13-F20, which rxvt and the Linux console send for Shift+F3..F10.
    static constexpr std::array<int, 35> kFn = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  2,  3,  4,  5,  0, 6,
                                                7, 8, 9, 10, 0, 11, 12, 13, 14, 0, 15, 16, 0, 17, 18, 19, 20};
    if (number < 0 || number >= static_cast<int>(kFn.size()) || kFn[number] == 0) return;
    int n = kFn[number];
    // Number 25 maps to 13, which becomes F3 with Shift. The Shift bit is merged into any modifier
    // already given: 25 with modifier 5 has bits 4 | 1, so it becomes 6, Ctrl+Shift+F3.
    if (n > 12) {
        n -= 10;
        mods = 1 + ((mods > 1 ? mods - 1 : 0) | 1);
    }
    keyOf(F1 + n - 1, mods);
}

void KeyDecoder::modifiedChar(uint32_t cp, int mods) {
    uint8_t shift = shiftOf(mods) | (altPrefix_ ? kAlt : 0);
    // Enter, Tab, Esc and Backspace come first because they have codes of their own; the check for
    // control characters further down would drop most of them.
    if (cp == 13) return push((shift & kAlt) ? 0x1C00 : (shift & kCtrl) ? keys::kCtrlEnter : keys::kEnter, shift);
    if (cp == 9) return push((shift & kShift) ? keys::kShiftTab : keys::kTab, shift);
    if (cp == 27) return push(keys::kEsc, shift);
    if (cp == 127 || cp == 8) return push((shift & kAlt) ? 0x0E00 : keys::kBackspace, shift);
    if (cp >= 0x80) {
        if (auto b = typedByte(cp)) push(keys::charCode(*b), shift);
        return;
    }
    if (cp < 0x20) return;
    auto ch = static_cast<char>(cp);
    if (shift & kAlt) {
        if (uint16_t c = keys::altCode(ch)) return push(c, shift);
        if (uint16_t c = altPunctuation(static_cast<uint8_t>(ch))) return push(c, shift);
    }
    // Also reached with Alt held when the character has no Alt code. Without a Ctrl code either,
    // the plain character goes out with its shift state.
    if (shift & kCtrl)
        if (uint16_t c = keys::ctrlCode(ch)) return push(c, shift);
    push(keys::charCode(static_cast<uint8_t>(ch)), shift);
}

namespace {

// The parts of a control sequence: ESC [ prefix? params intermediates final.
struct Sequence {
    char prefix = 0;
    // -1 marks an omitted parameter, for which param() returns the fallback; an explicit 0 is
    // returned as 0.
    std::array<int, 4> params{-1, -1, -1, -1};
    // Counts parameters beyond the four that are stored, so tests on it see the real number.
    int count = 0;
    bool intermediates = false;
    char final = 0;
    int param(int i, int fallback) const { return i < count && params[i] >= 0 ? params[i] : fallback; }
};

// An unfinished sequence longer than this is garbage and is dropped without waiting.
constexpr size_t kMaxSequence = 256;

// Parses the parameters and the final byte from s[start]. Returns the bytes used, 0 when the
// sequence is not complete yet, or ~bytes when it broke off at a byte that cannot be in it.
size_t parseSequence(std::string_view s, size_t start, Sequence& seq) {
    size_t i = start;
    if (i < s.size() && (s[i] == '<' || s[i] == '?' || s[i] == '>' || s[i] == '=')) seq.prefix = s[i++];
    bool inSub = false;
    for (; i < s.size(); ++i) {
        auto c = static_cast<uint8_t>(s[i]);
        if (c >= '0' && c <= '9') {
            if (inSub) continue;
            if (seq.count == 0) seq.count = 1;
            // From the fifth parameter on, p refers to the last slot but its digits are ignored.
            // The cap below keeps a long run of digits from overflowing int.
            int& p = seq.params[static_cast<size_t>(std::min(seq.count, 4) - 1)];
            if (seq.count <= 4) p = (p < 0 ? 0 : p) * 10 + (c - '0');
            if (p > 100000) p = 100000;
        } else if (c == ';') {
            if (seq.count == 0) seq.count = 1;
            ++seq.count;
            inSub = false;
        } else if (c == ':') {
            inSub = true;   // sub-parameters: only the first part of each parameter counts
        } else if (c == '$') {
            seq.final = '$';   // rxvt's Shift suffix, not an intermediate
            return i + 1;
        } else if (c >= 0x20 && c <= 0x2F) {
            seq.intermediates = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            seq.final = static_cast<char>(c);
            return i + 1;
        } else {
            // ~i is larger than any buffer size, so callers recognise it by used > s.size() and
            // get i back with ~used. The odd byte is not counted: in ESC [1 ESC [A the first three
            // bytes are dropped and the second Esc still starts Up.
            return ~i;
        }
    }
    if (i >= kMaxSequence) return ~i;   // drops it all
    return 0;
}

int letterKey(char c) {
    switch (c) {
        case 'A': return Up;
        case 'B': return Down;
        case 'C': return Right;
        case 'D': return Left;
        case 'H': return Home;
        case 'F': return End;
        case 'E': return Center;
        case 'P': return F1;
        case 'Q': return F1 + 1;
        case 'R': return F1 + 2;
        case 'S': return F1 + 3;
        default: return -1;
    }
}

}  // namespace

size_t KeyDecoder::decodeCsi(std::string_view s, bool final) {
    if (s[2] == '[') {   // Linux console: ESC [ [ A .. E are F1 .. F5
        if (s.size() < 4) return final ? s.size() : 0;
        auto c = static_cast<uint8_t>(s[3]);
        if (c >= 'A' && c <= 'E') keyOf(F1 + (c - 'A'), 1);
        // A fourth byte that is not printable stays in the buffer, as it may start the next key.
        return c >= 0x20 && c < 0x7F ? 4 : 3;
    }
    Sequence seq;
    size_t used = parseSequence(s, 2, seq);
    if (used == 0) return final ? s.size() : 0;
    if (used > s.size()) return ~used;   // broken off: drop what came before the odd byte
    // The three bytes after a bare ESC [ M can have any value, so they are taken by position and
    // not parsed. The report is 6 bytes long.
    if (seq.final == 'M' && seq.prefix == 0 && seq.count == 0 && !seq.intermediates) {
        if (s.size() < used + 3) return final ? s.size() : 0;   // X10 mouse report: 3 raw bytes
        mouseX10(static_cast<uint8_t>(s[used]), static_cast<uint8_t>(s[used + 1]), static_cast<uint8_t>(s[used + 2]));
        return used + 3;
    }
    if (seq.intermediates) return used;
    if (seq.prefix == '<') {
        if ((seq.final == 'M' || seq.final == 'm') && seq.count >= 3)
            mouseSgr(seq.param(0, 0), seq.param(1, 1), seq.param(2, 1), seq.final == 'm');
        return used;
    }
    if (seq.prefix != 0) return used;
    switch (seq.final) {
        case '~':
            if (seq.param(0, 0) == 200 && seq.count == 1) {   // a bracketed paste begins
                pasting_ = true;
                paste_.clear();
                return used;
            }
            if (seq.param(0, 0) == 201) return used;   // an end mark without a start
            // Here the character is the third parameter, while the 'u' form has it first: ESC
            // [27;5;13~ and ESC [13;5u are both Ctrl+Enter.
            if (seq.param(0, 0) == 27) modifiedChar(static_cast<uint32_t>(seq.param(2, 0)), seq.param(1, 1));
            else tildeKey(seq.param(0, 0), seq.param(1, 1));
            return used;
        // These final bytes carry the modifier themselves: ESC [3^ is Ctrl+Del, 0x9300.
        case '^': tildeKey(seq.param(0, 0), kCtrlMods); return used;
        case '$': tildeKey(seq.param(0, 0), kShiftMods); return used;
        case '@': tildeKey(seq.param(0, 0), kCtrlShiftMods); return used;
        case 'u': modifiedChar(static_cast<uint32_t>(seq.param(0, 0)), seq.param(1, 1)); return used;
        case 'Z': push(keys::kShiftTab, kShift | shiftOf(seq.param(1, 1))); return used;
        case 'a': keyOf(Up, kShiftMods); return used;   // rxvt: Shift+arrows
        case 'b': keyOf(Down, kShiftMods); return used;
        case 'c': keyOf(Right, kShiftMods); return used;
        case 'd': keyOf(Left, kShiftMods); return used;
        default: break;
    }
    int key = letterKey(seq.final);
    if (key >= 0) {
        // ESC [1;5H; older forms put the modifier alone (ESC [5H)
        int mods = seq.count >= 2 ? seq.param(1, 1) : seq.param(0, 1);
        keyOf(key, mods);
    }
    return used;
}

size_t KeyDecoder::decodeSs3(std::string_view s, bool final) {
    Sequence seq;
    size_t used = parseSequence(s, 2, seq);
    if (used == 0) return final ? s.size() : 0;
    if (used > s.size()) return ~used;
    if (seq.prefix != 0 || seq.intermediates) return used;
    char c = seq.final;
    // A single parameter is the modifier, as in ESC O 5 P for Ctrl+F1; with two, the second is.
    int mods = seq.count >= 2 ? seq.param(1, 1) : seq.param(0, 1);
    if (int key = letterKey(c); key >= 0) {
        keyOf(key, mods);
    } else if (c >= 'a' && c <= 'd') {   // rxvt: Ctrl+arrows
        static constexpr int kArrows[] = {Up, Down, Right, Left};
        keyOf(kArrows[c - 'a'], kCtrlMods);
    } else if (c == 'M') {
        push(keys::kEnter, shiftOf(mods));
    } else if (c >= 'j' && c <= 'y') {   // keypad in application mode
        static constexpr char kKeypad[] = "*+,-./0123456789";
        // The table runs in step with the final bytes: 'j' is '*', 'p' is '0' and 'y' is '9'.
        push(keys::charCode(static_cast<uint8_t>(kKeypad[c - 'j'])), 0);
    } else if (c == 'X') {
        push(keys::charCode('='), 0);
    }
    return used;
}

void KeyDecoder::mouseSgr(int b, int x, int y, bool release) {
    MouseEvent m;
    m.x = x > 0 ? x - 1 : 0;
    m.y = y > 0 ? y - 1 : 0;
    if (b & 4) m.shift |= kShift;
    if (b & 8) m.shift |= kAlt;
    if (b & 16) m.shift |= kCtrl;
    // Reports number the buttons left, middle, right, and 3 for none, which differs from the order
    // of the MouseButtonBits.
    static constexpr uint8_t kButtons[] = {kMouseLeft, kMouseMiddle, kMouseRight, 0};
    uint8_t bit = kButtons[b & 3];
    // Tested before motion and press so that a wheel step leaves mouseButtons_ alone. 64 is up and
    // 65 is down.
    if (b & 64) {   // wheel; the sideways wheel (66, 67) is not used
        if (release || (b & 3) > 1) return;
        m.kind = (b & 1) ? MouseEvent::WheelDown : MouseEvent::WheelUp;
    } else if (b & 32) {
        m.kind = MouseEvent::Move;
        m.button = bit;
        // A drag also marks its button as held, which restores the state when the press was not
        // seen, for instance after reset(). Code 36 is 32 + 4: a left drag with Shift.
        mouseButtons_ |= bit;
    } else if (release) {
        m.kind = MouseEvent::Release;
        m.button = bit;
        mouseButtons_ &= static_cast<uint8_t>(~bit);
    } else {
        if (bit == 0) return;
        m.kind = MouseEvent::Press;
        m.button = bit;
        mouseButtons_ |= bit;
    }
    m.buttons = mouseButtons_;
    events_.push_back(InputEvent::ofMouse(m));
}

void KeyDecoder::mouseX10(uint8_t b, uint8_t x, uint8_t y) {
    int code = b >= 32 ? b - 32 : 0;
    int cx = x >= 32 ? x - 32 : 1, cy = y >= 32 ? y - 32 : 1;
    if ((code & 3) == 3 && !(code & (32 | 64))) {   // release: X10 does not say which button
        uint8_t held = mouseButtons_;
        // The first held button in the order left, right, middle is released; any others stay held
        // until another release. With none held the report is dropped. The button then goes back
        // to its report number, and the modifier bits of code are kept.
        uint8_t bit = held & kMouseLeft ? kMouseLeft : held & kMouseRight ? kMouseRight : held & kMouseMiddle ? kMouseMiddle : 0;
        int low = bit == kMouseLeft ? 0 : bit == kMouseMiddle ? 1 : bit == kMouseRight ? 2 : 3;
        if (low == 3) return;
        mouseSgr((code & ~3) | low, cx, cy, true);
        return;
    }
    // Coordinates are still 1-based here, as mouseSgr expects: byte 33 becomes 1 and then cell 0.
    mouseSgr(code, cx, cy, false);
}

}  // namespace console
