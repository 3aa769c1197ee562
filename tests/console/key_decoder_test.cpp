/*
 * Feeds terminal byte sequences to KeyDecoder with invented time stamps and checks the key, mouse
 * and paste events that come out. Bytes go in through feed, time also passes through tick, and
 * next hands out finished events until none is left. Most tables go through decode, which drives a
 * fresh decoder in one piece or byte by byte; tests about delays, reset and long pastes drive the
 * decoder themselves. No test reads a real clock, so each delay is exact.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using console::InputEvent;
using console::KeyDecoder;
using console::MouseEvent;
using namespace console::keys;

namespace {

// Modifier bits, joined with | when several keys are held: C | S is Ctrl+Shift.
constexpr uint8_t S = console::kShift, C = console::kCtrl, A = console::kAlt;

// Feeds the bytes in one piece (or one byte per millisecond), lets the Esc delay pass, and
// returns every event.
std::vector<InputEvent> decode(const std::string& bytes, bool byteByByte = false) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    uint64_t t = 1000;
    // One millisecond per byte keeps the gaps well under the Esc delay, so a split sequence must
    // give the same events as a whole one.
    if (byteByByte) {
        for (char c : bytes) d.feed(std::string(1, c), t++);
    } else {
        d.feed(bytes, t);
    }
    // Settles what is still waiting at the end, such as "\x1b[", which becomes Alt+[ only when
    // nothing follows in time. In the split case t is already past the last byte, so the delay has
    // surely run out.
    d.tick(t + KeyDecoder::kEscDelayMs);
    while (auto e = d.next()) out.push_back(*e);
    return out;
}

InputEvent key(uint16_t code, uint8_t shift = 0) { return InputEvent::ofKey(code, shift); }

// Turns events into text so that a failed comparison is readable. A paste shows only its length
// and a resize no details, so equal text doesn't prove equal pastes.
std::string describe(const std::vector<InputEvent>& events) {
    std::string s;
    char buf[64];
    for (const auto& e : events) {
        if (e.kind == InputEvent::Key) snprintf(buf, sizeof buf, "[key %04X shift %02X]", e.key.code, e.key.shift);
        else if (e.kind == InputEvent::Mouse)
            snprintf(buf, sizeof buf, "[mouse %d at %d,%d buttons %d button %d shift %d]", e.mouse.kind, e.mouse.x,
                     e.mouse.y, e.mouse.buttons, e.mouse.button, e.mouse.shift);
        else if (e.kind == InputEvent::Paste) snprintf(buf, sizeof buf, "[paste %zu bytes]", e.text.size());
        else snprintf(buf, sizeof buf, "[resize]");
        s += buf;
    }
    return s;
}

// The code and the modifiers are separate: Ctrl+Shift+F9 has the code of Ctrl+F9 but keeps both
// bits. In xterm's sequences the modifier number is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8, so
// the 6 in "\x1b[20;6~" is Ctrl+Shift and the 9 in "\x1b[1;9R" is Meta. bytes is a std::string
// because Ctrl+Space is a zero byte, which would end a C string.
struct KeyCase {
    const char* what;
    std::string bytes;
    uint16_t code;
    uint8_t shift;
};

// What xterm, tmux (TERM=screen-256color and TERM=xterm-256color), rxvt and the Linux console
// send for the keys the programs use.
const std::vector<KeyCase> kKeyCases = {
    // function keys, xterm and tmux
    {"F1", "\x1bOP", kF1, 0}, {"F2", "\x1bOQ", kF2, 0}, {"F3", "\x1bOR", kF3, 0}, {"F4", "\x1bOS", kF4, 0},
    {"F5", "\x1b[15~", kF5, 0}, {"F6", "\x1b[17~", kF6, 0}, {"F7", "\x1b[18~", kF7, 0},
    {"F8", "\x1b[19~", kF8, 0}, {"F9", "\x1b[20~", kF9, 0}, {"F10", "\x1b[21~", kF10, 0},
    {"F11", "\x1b[23~", 0x8500, 0}, {"F12", "\x1b[24~", 0x8600, 0},
    {"Shift+F6", "\x1b[17;2~", 0x5900, S}, {"Ctrl+F5", "\x1b[15;5~", 0x6200, C},
    {"Ctrl+F7", "\x1b[18;5~", 0x6400, C}, {"Ctrl+F9", "\x1b[20;5~", 0x6600, C},
    {"Shift+F9", "\x1b[20;2~", 0x5C00, S}, {"Ctrl+Shift+F9 as Ctrl+F9", "\x1b[20;6~", 0x6600, C | S},
    {"Alt+F3", "\x1b[1;3R", 0x6A00, A}, {"Shift+F1", "\x1b[1;2P", 0x5400, S},
    {"Ctrl+F1", "\x1b[1;5P", 0x5E00, C}, {"Alt+F10", "\x1b[21;3~", 0x7100, A},
    {"Shift+F12", "\x1b[24;2~", 0x8800, S}, {"Ctrl+Shift+F5", "\x1b[15;6~", 0x6200, C | S},
    {"Meta+F3 as Alt", "\x1b[1;9R", 0x6A00, A}, {"old SS3 Shift+F1", "\x1bO2P", 0x5400, S},
    // cursor block, normal and application cursor modes, VT220 and rxvt codes
    {"Up", "\x1b[A", kUp, 0}, {"Down", "\x1b[B", kDown, 0}, {"Right", "\x1b[C", kRight, 0},
    {"Left", "\x1b[D", kLeft, 0}, {"Home", "\x1b[H", kHome, 0}, {"End", "\x1b[F", kEnd, 0},
    {"app Up", "\x1bOA", kUp, 0}, {"app Left", "\x1bOD", kLeft, 0}, {"app Home", "\x1bOH", kHome, 0},
    {"app End", "\x1bOF", kEnd, 0}, {"tmux Home", "\x1b[1~", kHome, 0}, {"tmux End", "\x1b[4~", kEnd, 0},
    {"rxvt Home", "\x1b[7~", kHome, 0}, {"rxvt End", "\x1b[8~", kEnd, 0}, {"Ins", "\x1b[2~", kIns, 0},
    {"Del", "\x1b[3~", kDel, 0}, {"PgUp", "\x1b[5~", kPgUp, 0}, {"PgDn", "\x1b[6~", kPgDn, 0},
    {"keypad centre", "\x1b[E", 0x4C00, 0},
    // the cursor block with modifiers
    {"Ctrl+Home", "\x1b[1;5H", kCtrlHome, C}, {"Ctrl+End", "\x1b[1;5F", kCtrlEnd, C},
    {"Ctrl+Left", "\x1b[1;5D", kCtrlLeft, C}, {"Ctrl+Right", "\x1b[1;5C", kCtrlRight, C},
    {"Ctrl+Up", "\x1b[1;5A", kCtrlUp, C}, {"Ctrl+Down", "\x1b[1;5B", kCtrlDown, C},
    {"Ctrl+PgUp", "\x1b[5;5~", kCtrlPgUp, C}, {"Ctrl+PgDn", "\x1b[6;5~", kCtrlPgDn, C},
    {"tmux Ctrl+Home", "\x1b[1;5~", kCtrlHome, C}, {"tmux Ctrl+End", "\x1b[4;5~", kCtrlEnd, C},
    {"Shift+Up", "\x1b[1;2A", kUp, S}, {"Shift+Down", "\x1b[1;2B", kDown, S},
    {"Shift+Left", "\x1b[1;2D", kLeft, S}, {"Shift+Right", "\x1b[1;2C", kRight, S},
    {"Shift+Home", "\x1b[1;2H", kHome, S}, {"Shift+End", "\x1b[1;2F", kEnd, S},
    {"Shift+PgDn", "\x1b[6;2~", kPgDn, S}, {"Shift+Ins", "\x1b[2;2~", kIns, S},
    {"Shift+Del", "\x1b[3;2~", kDel, S}, {"Ctrl+Ins", "\x1b[2;5~", kCtrlIns, C},
    {"Ctrl+Del", "\x1b[3;5~", kCtrlDel, C}, {"Ctrl+Shift+Left", "\x1b[1;6D", kCtrlLeft, C | S},
    {"Alt+Up", "\x1b[1;3A", 0x9800, A}, {"Alt+Ctrl+Left", "\x1b[1;7D", 0x9B00, A | C},
    {"old Ctrl+Left", "\x1b[5D", kCtrlLeft, C}, {"Shift+Tab", "\x1b[Z", kShiftTab, S},
    // Linux console
    {"Linux F1", "\x1b[[A", kF1, 0}, {"Linux F5", "\x1b[[E", kF5, 0}, {"Linux Shift+F3", "\x1b[25~", 0x5600, S},
    {"Linux Shift+F6", "\x1b[29~", 0x5900, S}, {"Linux Shift+F10", "\x1b[34~", 0x5D00, S},
    {"Linux Shift+F9", "\x1b[33~", 0x5C00, S},
    // rxvt's modified forms
    {"rxvt Ctrl+F5", "\x1b[15^", 0x6200, C}, {"rxvt Ctrl+F9", "\x1b[20^", 0x6600, C},
    {"rxvt Shift+F9", "\x1b[20$", 0x5C00, S},
    {"rxvt Shift+Ins", "\x1b[2$", kIns, S}, {"rxvt Shift+Del", "\x1b[3$", kDel, S},
    {"rxvt Ctrl+Ins", "\x1b[2^", kCtrlIns, C}, {"rxvt Ctrl+Home", "\x1b[7^", kCtrlHome, C},
    {"rxvt Ctrl+PgDn", "\x1b[6^", kCtrlPgDn, C}, {"rxvt Ctrl+Shift+Home", "\x1b[7@", kCtrlHome, C | S},
    {"rxvt Shift+Up", "\x1b[a", kUp, S}, {"rxvt Shift+Left", "\x1b[d", kLeft, S},
    {"rxvt Ctrl+Up", "\x1bOa", kCtrlUp, C}, {"rxvt Ctrl+Left", "\x1bOd", kCtrlLeft, C},
    {"rxvt Ctrl+Right", "\x1bOc", kCtrlRight, C},
    // Alt as Esc prefix
    {"Alt+S", "\x1bs", 0x1F00, A}, {"Alt+S upper", "\x1bS", 0x1F00, A}, {"Alt+Q", "\x1bq", 0x1000, A},
    {"Alt+M", "\x1bm", 0x3200, A}, {"Alt+X", "\x1bx", 0x2D00, A}, {"Alt+1", "\x1b" "1", 0x7800, A},
    {"Alt+0", "\x1b" "0", 0x8100, A}, {"Alt+[", "\x1b[", 0x1A00, A}, {"Alt+O", "\x1bO", 0x1800, A},
    {"Alt+Backspace", "\x1b\x7f", 0x0E00, A}, {"Alt+Enter", "\x1b\r", 0x1C00, A},
    {"Alt+Ctrl+A", "\x1b\x01", 0x1E00, A | C},
    // control keys and characters
    {"Ctrl+A", "\x01", 0x1E01, C}, {"Ctrl+C", "\x03", 0x2E03, C}, {"Ctrl+K", "\x0b", 0x250B, C},
    {"Ctrl+L", "\x0c", 0x260C, C}, {"Ctrl+Q", "\x11", 0x1011, C}, {"Ctrl+S", "\x13", 0x1F13, C},
    {"Ctrl+Z", "\x1a", 0x2C1A, C}, {"Ctrl+Space", std::string(1, '\0'), 0x0300, C},
    {"Tab", "\t", kTab, 0}, {"Enter", "\r", kEnter, 0}, {"Backspace", "\x7f", kBackspace, 0},
    {"Ctrl+H", "\x08", kBackspace, 0}, {"a", "a", 0x1E61, 0}, {"A", "A", 0x1E41, 0},
    {"1", "1", 0x0231, 0}, {"Space", " ", kSpace, 0}, {"<", "<", '<', 0},
    {"é", "\xc3\xa9", 0x0082, 0}, {"ç", "\xc3\xa7", 0x0087, 0}, {"É", "\xc3\x89", 0x0090, 0},
    {"½", "\xc2\xbd", 0x00AB, 0}, {"▒", "\xe2\x96\x92", 0x00B1, 0}, {"Alt+é", "\x1b\xc3\xa9", 0x0082, A},
    // other keyboard protocols (modifyOtherKeys, CSI u)
    {"modifyOtherKeys Alt+S", "\x1b[27;3;115~", 0x1F00, A}, {"CSI u Ctrl+S", "\x1b[115;5u", 0x1F13, C},
    {"CSI u Shift+Tab", "\x1b[9;2u", kShiftTab, S},
};

TEST(KeyDecoder, DecodesEveryKeyFormInOneFeedAndSplitByteByByte) {
    for (const auto& c : kKeyCases) {
        std::vector<InputEvent> want = {key(c.code, c.shift)};
        EXPECT_EQ(describe(decode(c.bytes)), describe(want)) << c.what;
        EXPECT_EQ(describe(decode(c.bytes, true)), describe(want)) << c.what << " (byte by byte)";
    }
}

// All bytes arrive with one time stamp, so the decoder must find where each key ends from the
// bytes alone, with no pause to help it.
TEST(KeyDecoder, DecodesKeysThatFollowEachOtherInOneRead) {
    std::string all;
    std::vector<InputEvent> want;
    for (const auto& c : kKeyCases) {
        // a sequence that ends in a prefix waits for the delay; those are tested alone
        if (c.bytes == "\x1b[" || c.bytes == "\x1bO") continue;
        // Both lists grow together, keeping the expected keys in the order of the bytes.
        all += c.bytes;
        want.push_back(key(c.code, c.shift));
    }
    EXPECT_EQ(describe(decode(all)), describe(want));
}

TEST(KeyDecoder, TellsALoneEscFromASequenceByTheDelay) {
    KeyDecoder d;
    // -1 means that nothing is pending and there is no deadline to wait for.
    EXPECT_EQ(d.msUntilDeadline(0), -1);
    d.feed("\x1b", 100);
    EXPECT_FALSE(d.next());
    // The Esc came at 100 and the delay is 25 ms, so the deadline is 125 and 15 ms remain at 110.
    EXPECT_EQ(d.msUntilDeadline(110), 15);
    // One millisecond early gives nothing; at 125 the deadline itself already counts as passed.
    d.tick(124);
    EXPECT_FALSE(d.next());
    d.tick(125);
    EXPECT_EQ(d.next(), key(kEsc));
    EXPECT_EQ(d.msUntilDeadline(130), -1);

    // the rest of a sequence in time: one key
    d.feed("\x1b", 200);
    d.feed("[1;5", 210);
    d.feed("D", 230);
    EXPECT_EQ(d.next(), key(kCtrlLeft, C));

    // a letter after the delay is not Alt+letter
    d.feed("\x1b", 300);
    // No tick comes between the two feeds: the feed at 340 has to settle the overdue Esc before it
    // takes the letter. The "s" then has its plain code, 1F and 73, without Alt.
    d.feed("s", 340);
    EXPECT_EQ(d.next(), key(kEsc));
    EXPECT_EQ(d.next(), key(0x1F73));
    EXPECT_FALSE(d.next());
}

TEST(KeyDecoder, EscEscGivesTwoEscKeys) {
    KeyDecoder d;
    d.feed("\x1b\x1b", 0);   // could still be Alt and a key sequence
    EXPECT_FALSE(d.next());
    // The second Esc doesn't release the first; both wait for the full delay.
    EXPECT_EQ(d.msUntilDeadline(0), KeyDecoder::kEscDelayMs);
    d.tick(KeyDecoder::kEscDelayMs);
    EXPECT_EQ(d.next(), key(kEsc));
    EXPECT_EQ(d.next(), key(kEsc));
    // Only the last Esc joins the letter: three of them and an "x" give Esc, Esc, Alt+X.
    EXPECT_EQ(describe(decode("\x1b\x1b\x1bx")), describe({key(kEsc), key(kEsc), key(altCode('x'), A)}));
}

TEST(KeyDecoder, EscBeforeAKeySequenceIsAlt) {
    // rxvt's Alt+F3, Alt+Up and Alt+PgDn; a mouse report after an Esc stays both
    const std::vector<std::pair<std::string, std::vector<InputEvent>>> cases = {
        {"\x1b\x1b[13~", {key(altF(3), A)}},
        {"\x1b\x1bOR", {key(altF(3), A)}},
        {"\x1b\x1b[A", {key(0x9800, A)}},
        {"\x1b\x1b[6~", {key(0xA100, A)}},
        {"\x1b\x1b\x1b[A", {key(kEsc), key(0x9800, A)}},
        {"\x1b\x1b[<0;3;4M", {key(kEsc), InputEvent::ofMouse(MouseEvent{})}},
    };
    // Only the first event is compared in full, with the number of events. The default MouseEvent
    // in the last case therefore just stands for a second event, and its fields aren't checked. In
    // the case with three Escs, the first is a key and the other two open Alt+Up.
    for (const auto& [bytes, expected] : cases) {
        auto events = decode(bytes);
        // ASSERT, because events[0] is read next.
        ASSERT_FALSE(events.empty()) << bytes.substr(1);
        EXPECT_EQ(describe({events[0]}), describe({expected[0]})) << bytes.substr(1);
        EXPECT_EQ(events.size(), expected.size()) << bytes.substr(1);
        // Compared with the events of the single feed, so here the later events are covered too.
        EXPECT_EQ(describe(decode(bytes, true)), describe(events)) << bytes.substr(1);
    }
}

TEST(KeyDecoder, DropsGarbageWithoutLosingTheKeysThatFollow) {
    // The second string names the one key that must survive: "Up" and "Ctrl+A" are special names,
    // otherwise its first character is the key. In "\x1b[12\x01" the control byte both breaks off
    // the sequence and counts as a key itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x1b[99~x", "x"},                      // unknown key number
        {"\x1b[1;5Y\x1b[A", "Up"},                // unknown final byte
        {"\x1b[?1;2c" "a", "a"},                  // a device attributes answer
        {"\x1b[I\x1b[O" "b", "b"},                // focus reports
        {"\x1b[12\x01", "Ctrl+A"},                // broken off by a control byte
        {"\x1b[<0;1M" "c", "c"},                  // mouse report with too few numbers
        {"\x1b[201~d", "d"},                      // a paste end mark without its start
        {"\x1b[" + std::string(60, '1') + "~e", "e"},   // far too long
        {"\x1b[1 q" "f", "f"},                    // intermediate bytes
        {"\xff\x80g", "g"},                       // stray bytes
        {"\xc3g", "g"},                           // broken UTF-8
        {"\xe2\x82\xac" "h", "h"},                // euro sign: not in code page 437
        {"\xe2\x98\xba" "i", "i"},                // a glyph of a control byte is no key
        {"\x1b[[Zj", "j"},                        // Linux-console form with an odd letter
    };
    for (const auto& [bytes, what] : cases) {
        auto events = decode(bytes);
        // Exactly one event: garbage must neither produce a key of its own nor swallow the one
        // after it.
        ASSERT_EQ(events.size(), 1u) << what << ": " << describe(events);
        auto name = what == "Up" ? key(kUp) : what == "Ctrl+A" ? key(0x1E01, C) : key(charCode(static_cast<uint8_t>(what[0])));
        EXPECT_EQ(events[0], name) << what;
    }
}

TEST(KeyDecoder, DropsAnUnfinishedSequenceAfterTheDelay) {
    KeyDecoder d;
    d.feed("\x1b[1;5", 0);
    // A begun sequence has the same 25 ms as a lone Esc: fed at 0 and asked at 10, it has 15 left.
    EXPECT_EQ(d.msUntilDeadline(10), 15);
    // Unlike a lone Esc, which becomes a key when its time is up, the cut sequence gives no event
    // at all.
    d.feed("x", 40);   // too late: the sequence is dropped, the key stays
    EXPECT_EQ(d.next(), key(0x2D78));
    EXPECT_FALSE(d.next());
    d.feed("\xc3", 50);   // half a character, then nothing
    // The delay also covers a UTF-8 character cut in half; the lone C3 is gone by now and yields
    // no "?" key.
    d.tick(100);
    EXPECT_FALSE(d.next());
    d.feed("\xc3", 200);
    // One millisecond after its first byte, the second completes "é", which has 82 as its code and
    // no scan code.
    d.feed("\xa9", 201);
    EXPECT_EQ(d.next(), key(0x0082));
}

TEST(KeyDecoder, ResetForgetsPendingBytesAndEvents) {
    KeyDecoder d;
    // Leaves both kinds of state behind: two finished keys in the queue and a sequence without its
    // end. reset must clear both.
    d.feed("ab\x1b[1;", 0);
    d.reset();
    EXPECT_FALSE(d.next());
    // No deadline left shows that the partial sequence is gone as well as the queued keys.
    EXPECT_EQ(d.msUntilDeadline(0), -1);
    d.feed("A", 100);
    // "A" could have ended the old sequence as a cursor key; here it is the plain letter.
    EXPECT_EQ(d.next(), key(0x1E41));
}

struct PasteCase {
    const char* what;
    std::string bytes;
    std::vector<InputEvent> events;
};

// A bracketed paste is one event holding the block as code page 437 bytes; keys around it stay keys.
const std::vector<PasteCase> kPasteCases = {
    {"plain text", "\x1b[200~abc\x1b[201~", {InputEvent::ofPaste("abc")}},
    {"keys before and after", "x\x1b[200~ab\x1b[201~\x1b[A", {key(0x2D78), InputEvent::ofPaste("ab"), key(kUp)}},
    {"line ends, tabs and an Esc kept", "\x1b[200~a\rb\nc\r\n\td\x1b" "e\x1b[201~", {InputEvent::ofPaste("a\rb\nc\r\n\td\x1b" "e")}},
    {"sequences inside are text", "\x1b[200~\x1b[1;5H\x1b[<0;1;1M\x1b[201~", {InputEvent::ofPaste("\x1b[1;5H\x1b[<0;1;1M")}},
    {"UTF-8 to code page 437", "\x1b[200~Donn\xc3\xa9" "es \xe2\x96\x91\x1b[201~", {InputEvent::ofPaste("Donn\x82" "es \xb0")}},
    {"lacking and control glyphs become ?", "\x1b[200~\xe2\x82\xac\xe2\x99\xaa\xff!\x1b[201~", {InputEvent::ofPaste("?" "?" "?!")}},
    {"empty paste", "\x1b[200~\x1b[201~", {InputEvent::ofPaste("")}},
    {"a stray end mark is dropped", "a\x1b[201~b", {key(0x1E61), key(0x3062)}},
};

TEST(KeyDecoder, BracketedPasteIsOneEvent) {
    for (const auto& c : kPasteCases)
        for (bool split : {false, true}) {
            auto got = decode(c.bytes, split);
            // The events are compared directly, because describe shows only the size of a paste;
            // it serves just for the failure message.
            EXPECT_EQ(got, c.events) << c.what << (split ? " (byte by byte)" : "") << ": " << describe(got);
        }
}

TEST(KeyDecoder, BracketedPasteWaitsForItsEndMarkBeyondTheEscDelay) {
    KeyDecoder d;
    d.feed("\x1b[200~line one\r", 0);
    d.tick(500);   // a slow paste: no Esc delay applies inside it
    EXPECT_FALSE(d.next());
    // Inside a paste the longer paste timeout replaces the Esc delay, counted here from the feed
    // at 0.
    EXPECT_EQ(d.msUntilDeadline(500), KeyDecoder::kPasteTimeoutMs - 500);
    // The pieces of the end mark must be joined across feeds, and none of them may end up in the
    // pasted text.
    d.feed("\x1b[20", 600);   // the end mark split across reads
    d.feed("1~q", 601);
    EXPECT_EQ(d.next(), InputEvent::ofPaste("line one\r"));
    // The "q" came in the same read as the end mark, yet is a key: the paste stops exactly at the
    // mark.
    EXPECT_EQ(d.next(), key(0x1071));
    // an end mark that never comes: the block is ended as it stands, and keys work again
    d.feed("\x1b[200~half", 1000);
    // When the timeout is reached, the text so far is delivered and not dropped, unlike an
    // unfinished key sequence.
    d.tick(1000 + KeyDecoder::kPasteTimeoutMs);
    EXPECT_EQ(d.next(), InputEvent::ofPaste("half"));
    d.feed("z", 4000);
    EXPECT_EQ(d.next(), key(0x2C7A));
    // a large block
    std::string big(60000, 'x');
    // 60000 bytes over two feeds must come out as one event with nothing cut.
    d.feed("\x1b[200~" + big.substr(0, 30000), 5000);
    d.feed(big.substr(30000) + "\x1b[201~", 5001);
    auto e = d.next();
    // ASSERT, because e is dereferenced next.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, big);
    EXPECT_FALSE(d.next());
}

// Coordinates are 0-based. buttons holds what is still down after the event, and button is the one
// that the event is about, or 0 for the wheel and for a move with nothing held.
MouseEvent mouse(MouseEvent::Kind kind, int x, int y, uint8_t buttons, uint8_t button, uint8_t shift = 0) {
    MouseEvent m;
    m.kind = kind, m.x = x, m.y = y, m.buttons = buttons, m.button = button, m.shift = shift;
    return m;
}

TEST(KeyDecoder, DecodesSgrMouseReports) {
    using console::kMouseLeft, console::kMouseRight, console::kMouseMiddle;
    // Thirteen reports for twelve events, as the sideways wheel gives none. The first number is
    // the button, 0 left, 1 middle, 2 right, 3 none, plus 4 for Shift, 16 for Ctrl, 32 for
    // movement and 64 for the wheel: 35 is a move without a button. A final "M" is a press and "m"
    // a release.
    std::string bytes =
        "\x1b[<0;10;5M"      // left press at column 10, row 5 (1-based)
        "\x1b[<32;11;5M"     // moved with it held
        "\x1b[<2;11;6M"      // right press too
        "\x1b[<0;12;6m"      // left released
        "\x1b[<2;12;6m"      // right released
        "\x1b[<64;1;1M"      // wheel up
        "\x1b[<65;80;25M"    // wheel down
        "\x1b[<1;3;4M\x1b[<1;3;4m"   // middle click
        "\x1b[<16;2;2M\x1b[<4;2;2m"  // Ctrl+left press, release with Shift
        "\x1b[<66;1;1M"      // sideways wheel: ignored
        "\x1b[<35;7;7M";     // moved with no button held
    // Positions drop by one: 10;5 becomes 9,4. The buttons held carry over between reports: after
    // both presses, releasing the left one leaves the right one in buttons.
    std::vector<InputEvent> want = {
        InputEvent::ofMouse(mouse(MouseEvent::Press, 9, 4, kMouseLeft, kMouseLeft)),
        InputEvent::ofMouse(mouse(MouseEvent::Move, 10, 4, kMouseLeft, kMouseLeft)),
        InputEvent::ofMouse(mouse(MouseEvent::Press, 10, 5, kMouseLeft | kMouseRight, kMouseRight)),
        InputEvent::ofMouse(mouse(MouseEvent::Release, 11, 5, kMouseRight, kMouseLeft)),
        InputEvent::ofMouse(mouse(MouseEvent::Release, 11, 5, 0, kMouseRight)),
        InputEvent::ofMouse(mouse(MouseEvent::WheelUp, 0, 0, 0, 0)),
        InputEvent::ofMouse(mouse(MouseEvent::WheelDown, 79, 24, 0, 0)),
        InputEvent::ofMouse(mouse(MouseEvent::Press, 2, 3, kMouseMiddle, kMouseMiddle)),
        InputEvent::ofMouse(mouse(MouseEvent::Release, 2, 3, 0, kMouseMiddle)),
        InputEvent::ofMouse(mouse(MouseEvent::Press, 1, 1, kMouseLeft, kMouseLeft, C)),
        InputEvent::ofMouse(mouse(MouseEvent::Release, 1, 1, 0, kMouseLeft, S)),
        InputEvent::ofMouse(mouse(MouseEvent::Move, 6, 6, 0, 0)),
    };
    EXPECT_EQ(describe(decode(bytes)), describe(want));
    EXPECT_EQ(describe(decode(bytes, true)), describe(want));
}

TEST(KeyDecoder, DecodesLegacyMouseReports) {
    using console::kMouseLeft;
    // Each report has three bytes after "\x1b[M", for button, column and row, each with 32 added:
    // 20 2A 25 is button 0 at 10,5, so 9,4 counted from zero. The release, 23, means 3 and names
    // no button, so the left one expected must come from the earlier press. 60 is 64, the wheel.
    std::string bytes = "\x1b[M" "\x20\x2a\x25" "\x1b[M" "\x23\x2b\x25" "\x1b[M" "\x60\x21\x21";
    std::vector<InputEvent> want = {
        InputEvent::ofMouse(mouse(MouseEvent::Press, 9, 4, kMouseLeft, kMouseLeft)),
        InputEvent::ofMouse(mouse(MouseEvent::Release, 10, 4, 0, kMouseLeft)),
        InputEvent::ofMouse(mouse(MouseEvent::WheelUp, 0, 0, 0, 0)),
    };
    EXPECT_EQ(describe(decode(bytes)), describe(want));
}

}  // namespace
