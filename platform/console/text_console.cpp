/*
 * Keeps a screen of cells in memory and turns text into glyphs, wraps and scrolls on it; the
 * device sees nothing until flush presents the whole buffer. Writing goes through putGlyph, which
 * calls newLine at the right edge, and that calls scrollUp on the bottom row. Reading a byte
 * flushes first, then polls the device. Once the script's input ends, presenting stops until a new
 * key arrives or resumeInput puts the saved state back.
 */
#include "console/text_console.h"

#include <cassert>
#include <string>

namespace console {

TextConsole::TextConsole(Backend& backend, int width, int height)
    : backend_(backend), cells_(width, height), ax2_(width), ay2_(height) {}

void TextConsole::window(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > cells_.width() || y2 > cells_.height()) return;
    ax1_ = x1, ay1_ = y1, ax2_ = x2, ay2_ = y2;
    cx_ = cy_ = 1;
}

// Keeps the background but not an earlier blink: on 0x17, colour 20 gives 0x10 | 0x04 | 0x80 =
// 0x94, and colour 4 then gives 0x14.
void TextConsole::textColor(int colour) {
    attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

void TextConsole::textBackground(int colour) {
    attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextConsole::clrScr() {
    for (int y = ay1_; y <= ay2_; ++y)
        for (int x = ax1_; x <= ax2_; ++x) cells_.put(x - 1, y - 1, ' ', attr_);
    cx_ = cy_ = 1;
}

void TextConsole::gotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > ax2_ - ax1_ + 1 || y > ay2_ - ay1_ + 1) return;
    cx_ = x, cy_ = y;
}

void TextConsole::scrollUp() {
    // Top row first, so each row is copied before it is overwritten; a one-row area is just
    // blanked.
    for (int y = ay1_; y < ay2_; ++y)
        for (int x = ax1_; x <= ax2_; ++x) cells_.at(x - 1, y - 1) = cells_.at(x - 1, y);
    for (int x = ax1_; x <= ax2_; ++x) cells_.put(x - 1, ay2_ - 1, ' ', attr_);
}

void TextConsole::newLine() {
    cx_ = 1;
    if (cy_ < ay2_ - ay1_ + 1) ++cy_;
    else scrollUp();
}

void TextConsole::putGlyph(uint8_t ch) {
    // The cursor never leaves the output area, and the area never leaves the screen.
    assert(cx_ >= 1 && cx_ <= ax2_ - ax1_ + 1 && cy_ >= 1 && cy_ <= ay2_ - ay1_ + 1);
    assert(cells_.contains(ax1_ - 1, ay1_ - 1) && cells_.contains(ax2_ - 1, ay2_ - 1));
    // Two 1-based positions make one 0-based cell, hence the 2: area column 10 and cursor column 3
    // give cell 11.
    cells_.put(ax1_ + cx_ - 2, ay1_ + cy_ - 2, ch, attr_);
    // Wraps at once, so filling the bottom right cell already scrolls the area.
    if (cx_ < ax2_ - ax1_ + 1) ++cx_;
    else newLine();
}

void TextConsole::write(std::string_view bytes) {
    for (char c : bytes) putGlyph(static_cast<uint8_t>(c));
}

void TextConsole::writeLn() { newLine(); }

void TextConsole::flush() {
    if (inputEnded_) return;
    cursor_.x = ax1_ + cx_ - 2;
    cursor_.y = ay1_ + cy_ - 2;
    backend_.present(cells_, cursor_);
}

std::optional<uint8_t> TextConsole::byteOf(const KeyEvent& key) {
    uint8_t ch = key.charCode();
    if (ch != 0 && ch != 0xE0) return ch;
    if (key.scanCode() == 0) return std::nullopt;
    pendingScan_ = key.scanCode();
    return uint8_t{0};
}

uint8_t TextConsole::readByte() {
    // The second half of an extended key comes before any flush or poll, so no other key gets
    // between the two bytes.
    if (pendingScan_) {
        uint8_t s = *pendingScan_;
        pendingScan_.reset();
        return s;
    }
    flush();
    for (;;) {
        auto e = backend_.poll(-1);
        if (!e) continue;
        if (e->kind == InputEvent::EndOfScript) {
            // Saved at the first end only: later calls would overwrite it with what was drawn
            // since.
            if (!inputEnded_) atEnd_ = {cells_, ax1_, ay1_, ax2_, ay2_, cx_, cy_, attr_};
            inputEnded_ = true;
            return static_cast<uint8_t>(keys::kEsc & 0xFF);
        }
        if (e->kind == InputEvent::Resize) {
            if (!inputEnded_) backend_.present(cells_, cursor_);
            continue;
        }
        if (e->kind != InputEvent::Key) continue;
        if (auto b = byteOf(e->key)) {
            if (inputEnded_) {   // more keys after the end: the screen is shown again first
                // Cleared before flush, which sends nothing while it is set.
                inputEnded_ = false;
                flush();
            }
            return *b;
        }
    }
}

void TextConsole::resumeInput() {
    if (!inputEnded_) return;
    inputEnded_ = false;
    cells_ = atEnd_.cells;
    ax1_ = atEnd_.ax1, ay1_ = atEnd_.ay1, ax2_ = atEnd_.ax2, ay2_ = atEnd_.ay2;
    cx_ = atEnd_.cx, cy_ = atEnd_.cy, attr_ = atEnd_.attr;
    // A scan code still waiting belongs to a key from before the restored state.
    pendingScan_.reset();
}

void TextConsole::delay(int ms) {
    flush();
    backend_.sleepMs(ms);
}

void TextConsole::suspend() {
    flush();
    backend_.suspend();
}

void TextConsole::resume() {
    backend_.resume();
    if (!inputEnded_) backend_.present(cells_, cursor_);
}

}  // namespace console
