// A VT terminal reduced to the sequences the screen writer may send, for tests: it reads the
// writer's bytes back into cells of characters and renditions, and records anything else as an
// error. A fresh screen holds garbage, so that nothing the writer did not write passes.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "console/cells.h"
#include "console/screen_writer.h"

namespace vtmodel {

struct Rendition {
    int fg = -1, bg = -1;   // SGR colour codes (30-37, 90-97; 40-47), -1 the default
    bool bold = false, blink = false, reverse = false, underline = false, dim = false;
    bool operator==(const Rendition&) const = default;
};

struct VtCell {
    char32_t ch = U'?';   // a fresh model screen holds garbage: the writer must not rely on it
    Rendition r{99, 99};
    bool operator==(const VtCell&) const = default;
};

// A VT terminal reduced to the sequences the writer may use: CUP, CR, BS, CUU/CUD/CUF/CUB, EL,
// SGR, cursor visibility and auto margins. Anything else is an error.
class Vt {
public:
    // bce: a scroll brings rows in blank in the current rendition (else garbage, to be written)
    Vt(int w, int h, bool lateWrap = true, bool bce = true)
        : w_(w), h_(h), lateWrap_(lateWrap), bce_(bce), cells_(static_cast<size_t>(w * h)) {}

    void resize(int w, int h) {
        w_ = w;
        h_ = h;
        top_ = 0, bottom_ = 1 << 20;
        cells_.assign(static_cast<size_t>(w * h), VtCell{});
        x_ = std::min(x_, w - 1);
        y_ = std::min(y_, h - 1);
    }
    void scramble() {   // something else wrote: screen, cursor and rendition unknown
        for (auto& c : cells_) c = VtCell{};
        x_ = 3;
        y_ = 1;
        r_ = Rendition{31, 45, true, false, true, true, true};
    }

    void feed(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                char32_t kept = last_;
                last_ = 0;   // any sequence but REP itself breaks the run
                if (bytes.compare(i, 2, "\x1b[") == 0) {
                    size_t f = bytes.find_first_not_of("0123456789;", i + 2);
                    if (f != std::string::npos && bytes[f] == 'b') last_ = kept;
                }
                i = escape(bytes, i);
            } else if (b == '\r') {
                x_ = 0, ++i, last_ = 0;
            } else if (b == '\b') {
                last_ = 0;
                x_ = std::max(0, std::min(x_, w_ - 1) - 1), ++i;
            } else if (b < 0x20 || b == 0x7f) {
                error("control byte " + std::to_string(b));
                ++i;
            } else {
                i = glyph(bytes, i);
            }
        }
    }

    const VtCell& at(int x, int y) const { return cells_[static_cast<size_t>(y * w_ + x)]; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool visible = true;
    int scrolls = 0;
    std::vector<std::string> errors;

private:
    void error(const std::string& what) { errors.push_back(what); }

    size_t escape(const std::string& s, size_t i) {
        if (i + 1 >= s.size() || s[i + 1] != '[') {
            error("escape not CSI");
            return i + 2;
        }
        i += 2;
        bool priv = i < s.size() && s[i] == '?';
        if (priv) ++i;
        std::vector<int> params;
        std::string cur;
        bool any = false;
        while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
            if (s[i] == ';') params.push_back(cur.empty() ? 0 : std::stoi(cur)), cur.clear();
            else cur += s[i];
            any = true;
            ++i;
        }
        if (any) params.push_back(cur.empty() ? 0 : std::stoi(cur));
        if (i >= s.size()) {
            error("sequence cut short");
            return i;
        }
        char f = s[i++];
        auto p = [&](size_t k, int d) { return k < params.size() && params[k] != 0 ? params[k] : d; };
        if (priv) {
            if ((f == 'h' || f == 'l') && params.size() == 1 && params[0] == 25) visible = f == 'h';
            else if ((f == 'h' || f == 'l') && params.size() == 1 && params[0] == 7) margins_ = f == 'h';
            else error(std::string("private mode ") + f);
            return i;
        }
        int col = std::min(x_, w_ - 1);
        switch (f) {
        case 'H': y_ = std::min(p(0, 1), h_) - 1, x_ = std::min(p(1, 1), w_) - 1; break;
        case 'A': y_ = std::max(0, y_ - p(0, 1)), x_ = col; break;
        case 'B': y_ = std::min(h_ - 1, y_ + p(0, 1)), x_ = col; break;
        case 'C': x_ = std::min(w_ - 1, col + p(0, 1)); break;
        case 'D': x_ = std::max(0, col - p(0, 1)); break;
        case 'K':
            if (!params.empty() && params[0] != 0) error("EL other than to the end");
            x_ = col;
            for (int k = x_; k < w_; ++k) cells_[static_cast<size_t>(y_ * w_ + k)] = VtCell{U' ', r_};
            break;
        case 'm': sgr(params); break;
        case 'b': {
            if (last_ == 0) error("REP with no ASCII character just before");
            char32_t u = last_;
            for (int n = p(0, 1); n > 0; --n) draw(u);
            break;
        }
        case 'r':
            top_ = params.empty() ? 0 : p(0, 1) - 1;
            bottom_ = params.size() < 2 ? h_ - 1 : p(1, h_) - 1;
            if (top_ >= bottom_ || bottom_ >= h_) error("bad scrolling region");
            x_ = y_ = 0;
            break;
        case 'S':
        case 'T':
            for (int n = p(0, 1); n > 0; --n) scroll(f == 'S');
            break;
        default: error(std::string("CSI ") + f);
        }
        return i;
    }

    // One row up (or down) within the scrolling region; the row brought in holds garbage, so that
    // the writer must write it.
    void scroll(bool up) {
        int b = std::min(bottom_, h_ - 1);
        for (int r = up ? top_ : b; up ? r < b : r > top_; r += up ? 1 : -1)
            for (int k = 0; k < w_; ++k)
                cells_[static_cast<size_t>(r * w_ + k)] = cells_[static_cast<size_t>((r + (up ? 1 : -1)) * w_ + k)];
        int in = up ? b : top_;
        for (int k = 0; k < w_; ++k) cells_[static_cast<size_t>(in * w_ + k)] = bce_ ? VtCell{U' ', r_} : VtCell{};
        ++scrolls;
    }

    void sgr(std::vector<int> params) {
        if (params.empty()) params.push_back(0);
        for (int a : params) {
            if (a == 0) r_ = Rendition{};
            else if (a == 1) r_.bold = true;
            else if (a == 2) r_.dim = true;
            else if (a == 4) r_.underline = true;
            else if (a == 5) r_.blink = true;
            else if (a == 7) r_.reverse = true;
            else if ((a >= 30 && a <= 37) || (a >= 90 && a <= 97)) r_.fg = a;
            else if (a >= 40 && a <= 47) r_.bg = a;
            else error("SGR " + std::to_string(a));
        }
    }

    size_t glyph(const std::string& s, size_t i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t u = b;
        size_t n = 1;
        if (b >= 0xE0) u = b & 0x0F, n = 3;
        else if (b >= 0xC0) u = b & 0x1F, n = 2;
        else if (b >= 0x80) error("stray continuation byte");
        for (size_t k = 1; k < n; ++k) {
            if (i + k >= s.size()) {
                error("glyph cut short");
                return s.size();
            }
            u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (u >= 0x80 && u < 0xA0) error("C1 control");
        draw(u);
        return i + n;
    }

    void draw(char32_t u) {
        last_ = u < 0x80 ? u : 0;
        if (x_ >= w_) {   // waiting to wrap
            x_ = 0;
            if (++y_ == h_) error("the screen scrolled"), y_ = h_ - 1;
        }
        cells_[static_cast<size_t>(y_ * w_ + x_)] = VtCell{u, r_};
        if (++x_ == w_) {
            if (!margins_) x_ = w_ - 1;
            else if (!lateWrap_) {
                x_ = 0;
                if (++y_ == h_) error("the screen scrolled"), y_ = h_ - 1;
            }
        }
    }

    int w_, h_;
    bool lateWrap_, bce_;
    bool margins_ = true;
    int top_ = 0, bottom_ = 1 << 20;   // the scrolling region
    std::vector<VtCell> cells_;
    int x_ = 0, y_ = 0;
    Rendition r_;
    // The character just drawn, for REP: as tmux, only an ASCII one, and only right before it.
    char32_t last_ = 0;
};

// The frame as a terminal of these colours shows it, drawn whole by the screen writer (xterm's
// sequences).
inline Vt shownOn(const console::CellBuffer& frame, console::TerminalProfile::Colours colours) {
    console::TerminalProfile p;
    p.colours = colours;
    console::ScreenWriter writer(p);
    std::string out;
    writer.render(frame, {0, 0, false, false}, out);
    Vt vt(frame.width(), frame.height());
    vt.feed(out);
    return vt;
}

// Whether two cells look different to the eye: a blank shows only its background, reverse video
// and underline; bold, dim, blink and the foreground show on a character only.
inline bool visiblyApart(const VtCell& a, const VtCell& b) {
    if (a.r.bg != b.r.bg || a.r.reverse != b.r.reverse || a.r.underline != b.r.underline) return true;
    if (a.ch == U' ' || b.ch == U' ') return false;
    return a.r.fg != b.r.fg || a.r.bold != b.r.bold || a.r.dim != b.r.dim || a.r.blink != b.r.blink;
}

// A line, block, arrow or symbol glyph: its shape tells it from its neighbours.
inline bool isGraphic(uint8_t ch) { return ch < 0x20 || ch == 0x7F || (ch >= 0xB0 && ch <= 0xDF) || ch >= 0xF0; }

// The neighbouring cells (each with the one to its right and the one below it) that the colour
// screen shows apart on a terminal of 16 colours and the same screen drawn without colours does
// not on a monochrome one. Two blanks are areas side by side, two characters a highlight within
// a text; a blank beside a character, a graphic glyph (its shape tells it apart) and a cell whose
// glyph differs between the two screens are left out. Each pair is named by its column and row
// (from 0) and the direction.
inline std::vector<std::string> lostDistinctions(const console::CellBuffer& coloured, const console::CellBuffer& plain) {
    using Colours = console::TerminalProfile::Colours;
    Vt a = shownOn(coloured, Colours::Sixteen), b = shownOn(plain, Colours::None);
    std::vector<std::string> lost;
    auto skip = [&](int x, int y) {
        return isGraphic(coloured.at(x, y).ch) || coloured.at(x, y).ch != plain.at(x, y).ch;
    };
    for (int y = 0; y < coloured.height(); ++y)
        for (int x = 0; x < coloured.width(); ++x)
            for (int d = 0; d < 2; ++d) {
                int x2 = x + (d == 0), y2 = y + (d == 1);
                if (x2 >= coloured.width() || y2 >= coloured.height() || skip(x, y) || skip(x2, y2)) continue;
                if ((coloured.at(x, y).ch == ' ') != (coloured.at(x2, y2).ch == ' ')) continue;
                if (visiblyApart(a.at(x, y), a.at(x2, y2)) && !visiblyApart(b.at(x, y), b.at(x2, y2)))
                    lost.push_back(std::to_string(x) + "," + std::to_string(y) + (d == 0 ? " right" : " below"));
            }
    return lost;
}

}  // namespace vtmodel
