#include "console/screen_writer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "console/cp437_table.h"

namespace console {

namespace {

bool isSgr(std::string_view s) {
    if (s.size() < 3 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
    for (char c : s.substr(2, s.size() - 3))
        if (!(c >= '0' && c <= '9') && c != ';') return false;
    return true;
}

// Appends attribute sequences, joining those of the form ESC [ parameters m into one.
class SgrJoin {
public:
    explicit SgrJoin(std::string& out) : out_(out) {}
    ~SgrJoin() { flush(); }
    void add(std::string_view piece) {
        if (piece.empty()) return;
        if (!isSgr(piece)) {
            flush();
            out_ += piece;
            return;
        }
        std::string_view p = piece.substr(2, piece.size() - 3);
        if (!params_.empty()) params_ += ';';
        params_ += p.empty() ? "0" : p;
    }
    void flush() {
        if (params_.empty()) return;
        out_ += "\x1b[";
        if (params_ != "0") out_ += params_;
        out_ += 'm';
        params_.clear();
    }

private:
    std::string& out_;
    std::string params_;
};

// ESC [ n letter, n left out when it is 1.
std::string csi(int n, char letter) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += letter;
    return s;
}

std::string cup(int x, int y) {
    std::string s = "\x1b[";
    if (x > 0 || y > 0) s += std::to_string(y + 1);
    if (x > 0) s += ';' + std::to_string(x + 1);
    s += 'H';
    return s;
}

}  // namespace

TerminalProfile::TerminalProfile() {
    for (int c = 0; c < 16; ++c)
        foreground[c] = "\x1b[" + std::to_string((c & 8 ? 90 : 30) + kAnsiColour[c & 7]) + "m";
    for (int c = 0; c < 8; ++c) background[c] = "\x1b[" + std::to_string(40 + kAnsiColour[c]) + "m";
}

ScreenWriter::ScreenWriter(TerminalProfile profile) : profile_(std::move(profile)), shown_(0, 0) {
    // A reset that also selects the usual character set (ESC ( B, SI) is used for its attribute
    // part only: the programs never change the character set.
    const std::string& r = profile_.reset;
    if (r.find("\x1b[m") != std::string::npos || r.find("\x1b[0m") != std::string::npos) profile_.reset = "\x1b[m";
}

void ScreenWriter::appendGlyph(uint8_t ch, std::string& out) {
    char32_t u = cp437::kGlyph[ch];
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

void ScreenWriter::invalidate() {
    whole_ = true;
    cx_ = cy_ = -1;
    looksKnown_ = false;
    visible_ = -1;
}

// What an attribute byte looks like on this terminal: the 16 colours, or bright foregrounds in
// bold on eight, or on a monochrome one reverse for a background, bold for a bright foreground,
// dim for dark grey (the greyed look of what is disabled) and underline for blue on black; blink
// where there is one.
ScreenWriter::Looks ScreenWriter::looksOf(uint8_t attr) const {
    Looks l;
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    switch (profile_.colours) {
    case TerminalProfile::Colours::None:
        l.reverse = bg != 0;
        l.dim = fg == 8;
        l.bold = (fg & 8) != 0 && !l.dim;
        l.underline = bg == 0 && (fg & 7) == 1;
        break;
    case TerminalProfile::Colours::Eight:
        l.fg = fg & 7;
        l.bg = bg;
        l.bold = (fg & 8) != 0;
        break;
    case TerminalProfile::Colours::Sixteen:
        l.fg = fg;
        l.bg = bg;
        break;
    }
    l.blink = (attr & 0x80) != 0;
    l.bold = l.bold && !profile_.bold.empty();
    l.blink = l.blink && !profile_.blink.empty();
    l.reverse = l.reverse && !profile_.reverse.empty();
    l.underline = l.underline && !profile_.underline.empty();
    l.dim = l.dim && !profile_.dim.empty();
    return l;
}

// Sends what changes the terminal's rendition to this attribute's: nothing when it looks the
// same, only the parts that differ when nothing is to be turned off, else a reset first.
void ScreenWriter::setAttr(uint8_t attr, bool blank, std::string& out) {
    Looks want = looksOf(attr);
    if (looksKnown_ && want == looks_) return;
    // A blank shows only its background (and reverse or underline): the rest may stay as it is.
    if (blank && looksKnown_ && alike(Cell{' ', attr}, want, looks_)) return;
    Looks from = looks_;
    SgrJoin join(out);
    if (!looksKnown_ || (from.bold && !want.bold) || (from.blink && !want.blink) || (from.reverse && !want.reverse) ||
        (from.underline && !want.underline) || (from.dim && !want.dim) || (from.fg >= 0 && want.fg < 0) ||
        (from.bg >= 0 && want.bg < 0)) {
        join.add(profile_.reset);
        from = Looks{};
    }
    if (want.bold && !from.bold) join.add(profile_.bold);
    if (want.blink && !from.blink) join.add(profile_.blink);
    if (want.reverse && !from.reverse) join.add(profile_.reverse);
    if (want.underline && !from.underline) join.add(profile_.underline);
    if (want.dim && !from.dim) join.add(profile_.dim);
    if (want.fg >= 0 && want.fg != from.fg) join.add(profile_.foreground[want.fg]);
    if (want.bg >= 0 && want.bg != from.bg) join.add(profile_.background[want.bg]);
    looks_ = want;
    attr_ = attr;
    looksKnown_ = true;
}

// The cheapest way from the known cursor position: addressing, or relative moves (CR, BS, the
// four arrows), or on the same row writing again the cells passed over when they are in the
// current rendition.
void ScreenWriter::moveTo(int x, int y, const CellBuffer& frame, std::string& out) {
    if (cx_ == x && cy_ == y) return;
    int fromX = std::exchange(cx_, x), fromY = std::exchange(cy_, y);
    if (profile_.address) {
        out += profile_.address(y, x);
        return;
    }
    std::string best = cup(x, y);
    if (profile_.relativeMoves && fromX >= 0 && fromY >= 0) {
        std::string vertical;
        if (y > fromY) vertical = csi(y - fromY, 'B');
        else if (y < fromY) vertical = csi(fromY - y, 'A');
        std::string across;
        if (x > fromX) {
            across = csi(x - fromX, 'C');
            if (y == fromY && !whole_ && !rowLost_[static_cast<size_t>(y)] && looksKnown_ && x - fromX <= 8) {
                std::string again;
                bool ok = true;
                for (int i = fromX; i < x && ok; ++i) {
                    const Cell& c = frame.at(i, y);
                    ok = shown_.at(i, y) == c && shows(c);
                    if (ok) appendGlyph(c.ch, again);
                }
                if (ok && again.size() <= across.size()) across = std::move(again);
            }
        } else if (x < fromX) {
            across = fromX - x <= 2 ? std::string(static_cast<size_t>(fromX - x), '\b') : csi(fromX - x, 'D');
        }
        if (x != fromX) {
            std::string fromStart = "\r";
            if (x > 0) fromStart += csi(x, 'C');
            if (fromStart.size() < across.size()) across = std::move(fromStart);
        }
        if (vertical.size() + across.size() < best.size()) best = vertical + across;
    }
    out += best;
}

// One cell. The bottom-right cell of a terminal that would scroll on it is written with the
// auto margins off, or left alone when they cannot be turned off.
bool ScreenWriter::writeCell(int x, int y, const CellBuffer& frame, std::string& out) {
    const Cell& cell = frame.at(x, y);
    int w = shown_.width(), h = shown_.height();
    bool margins = false;
    if (x == w - 1 && y == h - 1 && profile_.autoMargin && !profile_.lateWrap) {
        if (profile_.marginsOff.empty() || profile_.marginsOn.empty()) return false;
        margins = true;
    }
    moveTo(x, y, frame, out);
    setAttr(cell.attr, cp437::kGlyph[cell.ch] == U' ', out);
    if (margins) out += profile_.marginsOff;
    appendGlyph(cell.ch, out);
    if (margins) out += profile_.marginsOn;
    shown_.at(x, y) = cell;
    // After the last column the cursor waits to wrap (or has wrapped): its place is not relied on.
    if (x + 1 < w) cx_ = x + 1;
    else cx_ = cy_ = -1;
    return true;
}

// True when a cell in these looks shows as it should in those: the same, or a blank on the same
// background.
bool ScreenWriter::alike(const Cell& cell, const Looks& a, const Looks& b) {
    if (a == b) return true;
    return cp437::kGlyph[cell.ch] == U' ' && a.bg == b.bg && a.reverse == b.reverse && a.underline == b.underline;
}

bool ScreenWriter::shows(const Cell& cell) const { return alike(cell, looksOf(cell.attr), looks_); }

bool ScreenWriter::sameOnScreen(const Cell& shown, const Cell& cell) const {
    if (shown == cell) return true;
    return cp437::kGlyph[shown.ch] == cp437::kGlyph[cell.ch] && alike(cell, looksOf(shown.attr), looksOf(cell.attr));
}

bool ScreenWriter::canErase(const Cell& cell) const {
    return profile_.eraseKeepsColour && !profile_.address && profile_.colours != TerminalProfile::Colours::None &&
           cp437::kGlyph[cell.ch] == U' ';
}

// The band of rows of the frame that the terminal shows a few rows lower or higher (a text
// scrolled by a line or two; a few cells, such as a scroll bar's, may differ and are written
// afterwards), where the most rows would otherwise be written again.
std::optional<ScreenWriter::Band> ScreenWriter::findBand(const CellBuffer& frame) const {
    int w = frame.width(), h = frame.height();
    int slack = w / 16;
    auto differing = [&](int y, int from, int limit) {
        int n = 0;
        for (int x = 0; x < w && n <= limit; ++x) n += !sameOnScreen(shown_.at(x, from), frame.at(x, y));
        return n;
    };
    std::optional<Band> best;
    int bestMoved = 1;   // at least two rows that cost less after the scroll
    for (int shift : {1, -1, 2, -2, 3, -3}) {
        int y = 0;
        while (y < h) {
            int start = y, moved = 0;
            for (; y < h && y + shift >= 0 && y + shift < h; ++y) {
                int there = differing(y, y + shift, slack);
                if (there > slack) break;
                moved += differing(y, y, there) > there;
            }
            if (y == start) {
                ++y;
                continue;
            }
            // the band: the rows that move and the rows they leave, which come in blank
            Band band{shift > 0 ? start : start + shift, shift > 0 ? y - 1 + shift : y - 1, shift};
            if (moved > bestMoved) bestMoved = moved, best = band;
        }
    }
    return best;
}

// Scrolls the band. The rows it brings in are blank in the current colours where the terminal
// erases so, else unknown, to be written whole.
void ScreenWriter::scrollBand(const Band& band, const CellBuffer& frame, std::string& out) {
    int w = shown_.width(), h = shown_.height();
    bool region = band.top > 0 || band.bottom < h - 1;
    int n = band.shift > 0 ? band.shift : -band.shift;
    int first = band.shift > 0 ? band.bottom - n + 1 : band.top;   // the rows brought in
    // They come in the colours of the blanks they hold the most.
    int count[256] = {};
    for (int y = first; y < first + n; ++y)
        for (int x = 0; x < w; ++x)
            if (canErase(frame.at(x, y))) ++count[frame.at(x, y).attr];
    int most = 0;
    for (int a = 1; a < 256; ++a)
        if (count[a] > count[most]) most = a;
    if (count[most] > 0) setAttr(static_cast<uint8_t>(most), true, out);
    if (region) out += "\x1b[" + std::to_string(band.top + 1) + ';' + std::to_string(band.bottom + 1) + 'r';
    out += csi(n, band.shift > 0 ? 'S' : 'T');
    if (region) {   // the whole screen again, named (some terminals take ESC [ r as from row 1 on)
        out += "\x1b[1;" + std::to_string(h) + 'r';
        cx_ = cy_ = -1;   // setting the region homes the cursor
    }
    if (band.shift > 0) {
        for (int y = band.top; y <= band.bottom - n; ++y)
            for (int x = 0; x < w; ++x) shown_.at(x, y) = shown_.at(x, y + n);
    } else {
        for (int y = band.bottom; y >= band.top + n; --y)
            for (int x = 0; x < w; ++x) shown_.at(x, y) = shown_.at(x, y - n);
    }
    bool known = looksKnown_ && canErase(Cell{' ', attr_});
    for (int y = first; y < first + n; ++y) {
        if (known)
            for (int x = 0; x < w; ++x) shown_.at(x, y) = Cell{' ', attr_};
        else
            rowLost_[static_cast<size_t>(y)] = true;
    }
}

void ScreenWriter::render(const CellBuffer& frame, const CursorState& cursor, std::string& out) {
    int w = frame.width(), h = frame.height();
    if (shown_.width() != w || shown_.height() != h) {   // a new size: nothing is relied on
        shown_.resize(w, h);
        invalidate();
    }
    rowLost_.resize(static_cast<size_t>(h), false);
    bool lastCellSafe = !profile_.autoMargin || profile_.lateWrap || !profile_.marginsOff.empty();
    if (!whole_ && profile_.scrolling && !profile_.address && profile_.relativeMoves && lastCellSafe) {
        if (auto band = findBand(frame)) {
            // Scrolled, or written as it is: whichever sends fewer bytes.
            ScreenWriter scrolled = *this;
            std::string viaScroll;
            scrolled.scrollBand(*band, frame, viaScroll);
            scrolled.paint(frame, cursor, viaScroll);
            size_t mark = out.size();
            paint(frame, cursor, out);
            if (viaScroll.size() < out.size() - mark) {
                out.resize(mark);
                out += viaScroll;
                *this = std::move(scrolled);
            }
            return;
        }
    }
    paint(frame, cursor, out);
}

// The frame's changed cells, then the cursor.
void ScreenWriter::paint(const CellBuffer& frame, const CursorState& cursor, std::string& out) {
    int w = frame.width(), h = frame.height();
    bool show = cursor.visible && frame.contains(cursor.x, cursor.y);
    if (!show && visible_ != 0) {
        out += profile_.hideCursor;
        visible_ = 0;
    }
    for (int y = 0; y < h; ++y) {
        bool rowWhole = whole_ || rowLost_[static_cast<size_t>(y)];
        rowLost_[static_cast<size_t>(y)] = false;
        // Where the row ends in blanks of one attribute, which an erase to its end can write.
        int tail = w;
        if (w > 0 && canErase(frame.at(w - 1, y)))
            while (tail > 0 && frame.at(tail - 1, y) == frame.at(w - 1, y)) --tail;
        for (int x = 0; x < w; ++x) {
            const Cell& c = frame.at(x, y);
            if (!rowWhole && sameOnScreen(shown_.at(x, y), c)) {
                shown_.at(x, y) = c;
                continue;
            }
            if (x >= tail) {
                int changed = 0;
                for (int i = x; i < w; ++i) changed += rowWhole || !sameOnScreen(shown_.at(i, y), c);
                if (changed > 3) {
                    moveTo(x, y, frame, out);
                    setAttr(c.attr, true, out);
                    out += "\x1b[K";
                    for (int i = x; i < w; ++i) shown_.at(i, y) = c;
                    break;
                }
            }
            if (!writeCell(x, y, frame, out)) continue;
            // The same cell again to its right: repeated rather than written, where that is
            // shorter (a run of blanks, dashes or dots). Only a one-byte glyph is repeated: tmux
            // repeats nothing after a UTF-8 character, whatever TERM says. The last column is
            // left to a write of its own.
            if (profile_.repeat && !profile_.address && cp437::kGlyph[c.ch] < 0x80) {
                int end = x + 1, limit = std::min(tail, w - 1);
                while (end < limit && frame.at(end, y) == c) ++end;
                int n = end - x - 1;
                std::string glyph;
                appendGlyph(c.ch, glyph);
                std::string rep = csi(n, 'b');
                if (n > 0 && rep.size() < glyph.size() * static_cast<size_t>(n)) {
                    out += rep;
                    for (int i = x + 1; i < end; ++i) shown_.at(i, y) = c;
                    cx_ = end;
                    x = end - 1;
                }
            }
        }
    }
    whole_ = false;
    if (show) {
        moveTo(cursor.x, cursor.y, frame, out);
        if (visible_ != 1) {
            out += profile_.showCursor;
            visible_ = 1;
        }
    }
}

}  // namespace console
