// The terminal output: frames of cells in, bytes out. The bytes are read back by a small VT
// model that knows only what the writer may send and fails on anything else; its screen must
// equal the frame after every render.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437_table.h"
#include "console/screen_writer.h"
#include "tests/console/vt_model.h"

using console::Cell;
using console::CellBuffer;
using console::CursorState;
using console::kAnsiColour;
using console::ScreenWriter;
using console::TerminalProfile;
using Colours = TerminalProfile::Colours;
using vtmodel::Rendition;
using vtmodel::Vt;
using vtmodel::VtCell;

namespace {

// What a cell should look like on a terminal of these colours.
Rendition expected(uint8_t attr, Colours colours) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    Rendition r;
    r.blink = attr & 0x80;
    if (colours == Colours::Sixteen) {
        r.fg = (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7];
        r.bg = 40 + kAnsiColour[bg];
    } else if (colours == Colours::Eight) {
        r.fg = 30 + kAnsiColour[fg & 7];
        r.bg = 40 + kAnsiColour[bg];
        r.bold = fg & 8;
    } else {
        r.reverse = bg != 0;
        r.dim = fg == 8;
        r.bold = (fg & 8) && fg != 8;
        r.underline = bg == 0 && (fg & 7) == 1;
    }
    return r;
}

// The model's screen equals the frame (the cell listed is the first that differs), and the
// cursor is where the frame has it.
void expectShows(const Vt& vt, const CellBuffer& frame, const CursorState& cursor, Colours colours,
                 bool skipLastCell = false) {
    for (const auto& e : vt.errors) ADD_FAILURE() << "terminal model: " << e;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            if (skipLastCell && x == frame.width() - 1 && y == frame.height() - 1) continue;
            const Cell& c = frame.at(x, y);
            VtCell want{cp437::kGlyph[c.ch], expected(c.attr, colours)};
            const VtCell& got = vt.at(x, y);
            // a blank shows only its background, reverse and underline
            bool same = want.ch == U' ' ? got.ch == U' ' && got.r.bg == want.r.bg && got.r.reverse == want.r.reverse &&
                                              got.r.underline == want.r.underline
                                        : got == want;
            if (!same) {
                ADD_FAILURE() << "cell " << x << "," << y << " shows U+" << std::hex << static_cast<int>(vt.at(x, y).ch)
                              << " fg " << std::dec << vt.at(x, y).r.fg << " bg " << vt.at(x, y).r.bg << " bold "
                              << vt.at(x, y).r.bold << " blink " << vt.at(x, y).r.blink << " reverse " << vt.at(x, y).r.reverse
                              << " underline " << vt.at(x, y).r.underline << ", frame has "
                              << static_cast<int>(c.ch) << " attr " << static_cast<int>(c.attr);
                return;
            }
        }
    bool on = cursor.visible && frame.contains(cursor.x, cursor.y);
    EXPECT_EQ(vt.visible, on);
    if (on) {
        EXPECT_EQ(vt.x(), cursor.x);
        EXPECT_EQ(vt.y(), cursor.y);
    }
}

CellBuffer blank(int w, int h, uint8_t attr = 0x07) {
    CellBuffer b(w, h);
    for (auto& c : b.cells()) c = Cell{' ', attr};
    return b;
}

void put(CellBuffer& b, int x, int y, const std::string& text, uint8_t attr) {
    for (char ch : text) b.put(x++, y, static_cast<uint8_t>(ch), attr);
}

TerminalProfile profileOf(Colours colours) {
    TerminalProfile p;
    p.colours = colours;
    return p;
}

}  // namespace

// Each case: a first frame, then a second; the bytes the second costs.
TEST(ScreenWriter, SecondFrameSendsOnlyWhatChanged) {
    CursorState at21{2, 1, true, false};
    CellBuffer base = blank(10, 3);
    struct Case {
        const char* name;
        CellBuffer second;
        CursorState cursor;
        std::string bytes;   // exact, "" for nothing at all
    };
    auto with = [&](auto edit) {
        CellBuffer b = base;
        edit(b);
        return b;
    };
    std::vector<Case> cases = {
        {"same frame twice", base, at21, ""},
        // the three blanks before it are written again, cheaper than a move; then back by four
        {"one cell changed on the cursor's row", with([](CellBuffer& b) { put(b, 5, 1, "x", 0x07); }), at21,
         "   x\x1b[4D"},
        {"typed at the cursor", with([](CellBuffer& b) { put(b, 2, 1, "y", 0x07); }), {3, 1, true, false}, "y"},
        {"attribute change only", with([](CellBuffer& b) { b.at(2, 1).attr = 0x1E; }), at21,
         "\x1b[93;44m \b"},
        {"two runs on two rows", with([](CellBuffer& b) {
             put(b, 0, 0, "ab", 0x07);
             put(b, 7, 2, "cd", 0x07);
         }),
         at21, "\x1b[Hab\x1b[3;8Hcd\x1b[2;3H"},
        {"only the cursor moves", base, {0, 1, true, false}, "\r"},
        {"the cursor hidden", base, {2, 1, false, false}, "\x1b[?25l"},
        // blink cannot be turned off alone: reset, then the colours again
        {"bright foreground", with([](CellBuffer& b) { put(b, 2, 1, "q", 0x0F); }), at21, "\x1b[97mq\b"},
        // a blank in another foreground looks the same: nothing to send
        {"foreground of a blank", with([](CellBuffer& b) { b.at(2, 1).attr = 0x0F; }), at21, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWriter writer;
        std::string out;
        writer.render(base, at21, out);
        Vt vt(10, 3);
        vt.feed(out);
        expectShows(vt, base, at21, Colours::Sixteen);
        out.clear();
        writer.render(c.second, c.cursor, out);
        EXPECT_EQ(out, c.bytes);
        vt.feed(out);
        expectShows(vt, c.second, c.cursor, Colours::Sixteen);
    }
}

TEST(ScreenWriter, BlinkOffResetsThenSetsTheColoursAgain) {
    CellBuffer first = blank(10, 3, 0x8C);
    put(first, 0, 0, "x", 0x8C);
    CellBuffer second = first;
    second.at(0, 0).attr = 0x0C;
    ScreenWriter writer;
    std::string out;
    writer.render(first, {0, 0, true, false}, out);
    out.clear();
    writer.render(second, {0, 0, true, false}, out);
    EXPECT_EQ(out, "\x1b[0;91;40mx\b");
}

TEST(ScreenWriter, AttributesStayAcrossFramesWithoutAReset) {
    CellBuffer frame = blank(20, 2, 0x1F);
    ScreenWriter writer;
    std::string out;
    writer.render(frame, {0, 0, true, false}, out);
    for (int i = 0; i < 3; ++i) {
        frame.at(i, 0).ch = 'a';
        out.clear();
        writer.render(frame, {i + 1, 0, true, false}, out);
        EXPECT_EQ(out, "a");   // the rendition of the last frame holds, the cursor is already there
    }
}

TEST(ScreenWriter, FirstFrameAndNewSizeAreWrittenWhole) {
    ScreenWriter writer;
    std::string out;
    CellBuffer frame = blank(10, 3);
    writer.render(frame, {0, 0, true, false}, out);
    EXPECT_EQ(out, "\x1b[H\x1b[0;37;40m\x1b[K\x1b[B\x1b[K\x1b[B\x1b[K\x1b[H\x1b[?25h");
    for (CellBuffer next : {blank(12, 3), blank(12, 4)}) {
        put(next, 0, 0, "abc", 0x1E);
        out.clear();
        writer.render(next, {1, 1, true, false}, out);
        Vt vt(next.width(), next.height());
        vt.scramble();
        vt.feed(out);
        expectShows(vt, next, {1, 1, true, false}, Colours::Sixteen);
    }
    // the same after the terminal's screen was lost
    out.clear();
    writer.invalidate();
    CellBuffer again = blank(12, 4);
    writer.render(again, {0, 0, true, false}, out);
    Vt vt(12, 4);
    vt.scramble();
    vt.feed(out);
    expectShows(vt, again, {0, 0, true, false}, Colours::Sixteen);
}

TEST(ScreenWriter, TheLastCellNeverScrollsTheTerminal) {
    struct Case {
        const char* name;
        bool lateWrap;
        std::string off, on;
        bool written;
    };
    for (const Case& c : {Case{"late wrap", true, "", "", true}, Case{"margins turned off", false, "\x1b[?7l", "\x1b[?7h", true},
                          Case{"no way: left alone", false, "", "", false}}) {
        SCOPED_TRACE(c.name);
        TerminalProfile p;
        p.lateWrap = c.lateWrap;
        p.marginsOff = c.off;
        p.marginsOn = c.on;
        ScreenWriter writer(p);
        CellBuffer frame = blank(10, 3);
        std::string out;
        Vt vt(10, 3, c.lateWrap);
        writer.render(frame, {0, 0, false, false}, out);
        for (uint8_t ch : {'Z', 'Y'}) {
            frame.at(9, 2).ch = ch;
            frame.at(8, 2).ch = ch;
            writer.render(frame, {0, 0, false, false}, out);
            vt.feed(out);
            out.clear();
            expectShows(vt, frame, {0, 0, false, false}, Colours::Sixteen, !c.written);
            EXPECT_EQ(vt.at(9, 2).ch == static_cast<char32_t>(ch), c.written);
        }
    }
}

// A run of one character (a frame's line) goes out as the character and a repeat count, where the
// terminal has one; never into the last column.
TEST(ScreenWriter, RunsOfOneCharacterAreRepeated) {
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat);
        TerminalProfile p;
        p.repeat = repeat;
        ScreenWriter writer(p);
        CellBuffer frame = blank(30, 3);
        std::string out;
        writer.render(frame, {0, 0, false, false}, out);
        for (int x = 2; x < 30; ++x) frame.at(x, 1) = Cell{'-', 0x1F};   // dashes to the right edge
        for (int x = 2; x < 30; ++x) frame.at(x, 2) = Cell{0xCD, 0x1F};  // ═ (three bytes in UTF-8)
        out.clear();
        writer.render(frame, {0, 0, false, false}, out);
        Vt vt(30, 3);
        vt.scramble();
        ScreenWriter fresh(p);
        std::string all;
        fresh.render(frame, {0, 0, false, false}, all);
        vt.feed(all);
        expectShows(vt, frame, {0, 0, false, false}, Colours::Sixteen);
        if (repeat) {
            // the ASCII run repeated; the UTF-8 one written out, tmux repeating nothing after it
            std::string line;
            for (int i = 0; i < 28; ++i) line += "\xe2\x95\x90";
            EXPECT_EQ(out, "\x1b[2;3H\x1b[97;44m-\x1b[26b-\x1b[3;3H" + line);
        } else {
            EXPECT_EQ(out.find('b'), std::string::npos);
            EXPECT_GT(out.size(), 28u * 3);
        }
    }
}

TEST(ScreenWriter, GlyphsAreNeverControlCharacters) {
    for (int ch = 0; ch < 256; ++ch) {
        std::string s;
        ScreenWriter::appendGlyph(static_cast<uint8_t>(ch), s);
        Vt vt(1, 1);
        vt.feed(s);
        EXPECT_TRUE(vt.errors.empty()) << ch;
        EXPECT_EQ(vt.at(0, 0).ch, cp437::kGlyph[ch]) << ch;
        for (unsigned char b : s) EXPECT_TRUE(b >= 0x20 && b != 0x7f) << ch;
    }
}

TEST(ScreenWriter, EveryAttributeOnEveryKindOfTerminal) {
    for (Colours colours : {Colours::Sixteen, Colours::Eight, Colours::None}) {
        SCOPED_TRACE(static_cast<int>(colours));
        CellBuffer frame(32, 8);
        for (int a = 0; a < 256; ++a) frame.at(a % 32, a / 32) = Cell{static_cast<uint8_t>('A' + a % 26), static_cast<uint8_t>(a)};
        ScreenWriter writer(profileOf(colours));
        std::string out;
        writer.render(frame, {0, 0, true, false}, out);
        Vt vt(32, 8);
        vt.feed(out);
        expectShows(vt, frame, {0, 0, true, false}, colours);
        // and the other way round, from each attribute to the next in another order
        CellBuffer next(32, 8);
        for (int a = 0; a < 256; ++a) next.at(a % 32, a / 32) = Cell{'#', static_cast<uint8_t>((a * 97 + 13) & 0xFF)};
        out.clear();
        writer.render(next, {5, 5, true, false}, out);
        vt.feed(out);
        expectShows(vt, next, {5, 5, true, false}, colours);
    }
}

TEST(ScreenWriter, OtherAddressingIsUsedForEveryMove) {
    TerminalProfile p;
    int calls = 0;
    p.address = [&calls](int row, int col) {
        ++calls;
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
    ScreenWriter writer(p);
    CellBuffer frame = blank(10, 3);
    std::string out;
    writer.render(frame, {1, 1, true, false}, out);
    put(frame, 4, 1, "x", 0x07);
    put(frame, 0, 2, "yy", 0x07);
    writer.render(frame, {1, 1, true, false}, out);
    Vt vt(10, 3);
    vt.feed(out);
    expectShows(vt, frame, {1, 1, true, false}, Colours::Sixteen);
    EXPECT_EQ(out.find('\r'), std::string::npos);
    EXPECT_EQ(out.find('\b'), std::string::npos);
    EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
    EXPECT_GT(calls, 3);
}

// A text that scrolled by a line: the terminal scrolls the rows (the whole screen, or a band
// between fixed rows), then only the row brought in is written.
TEST(ScreenWriter, RowsThatMovedAreScrolledNotWrittenAgain) {
    auto text = [](int first, bool fixedRows) {
        CellBuffer b = blank(40, 10, 0x1E);
        for (int y = 0; y < 10; ++y) {
            int n = first + y;
            put(b, 1, y, std::to_string(n) + " " + std::string(static_cast<size_t>(5 + n % 13), static_cast<char>('a' + n % 26)) + " " + std::string(static_cast<size_t>(n % 11), '*'), 0x1E);
        }
        if (fixedRows) {
            put(b, 0, 0, std::string(40, '='), 0x70);
            put(b, 0, 9, std::string(40, '-'), 0x70);
        }
        return b;
    };
    struct Case {
        const char* name;
        bool fixedRows;
        int to;            // first line of the second frame (the first has line 100 on top)
        const char* seq;   // the scrolling sent
    };
    for (const Case& c : {Case{"whole screen, up one", false, 101, "\x1b[S"}, Case{"whole screen, down two", false, 98, "\x1b[2T"},
                          Case{"band, up one", true, 101, "\x1b[2;9r\x1b[S\x1b[1;10r"},
                          Case{"band, down one", true, 99, "\x1b[2;9r\x1b[T\x1b[1;10r"}}) {
        SCOPED_TRACE(c.name);
        CellBuffer first = text(100, c.fixedRows), second = text(c.to, c.fixedRows);
        CursorState cursor{3, 4, true, false};
        std::string out;
        ScreenWriter writer;
        writer.render(first, cursor, out);
        Vt vt(40, 10);
        vt.feed(out);
        out.clear();
        writer.render(second, cursor, out);
        vt.feed(out);
        expectShows(vt, second, cursor, Colours::Sixteen);
        EXPECT_NE(out.find(c.seq), std::string::npos) << out;
        EXPECT_GT(vt.scrolls, 0);
        // cheaper than writing the rows again
        TerminalProfile plain;
        plain.scrolling = false;
        ScreenWriter without(plain);
        std::string a, b;
        without.render(first, cursor, a);
        without.render(second, cursor, b);
        EXPECT_EQ(b.find("\x1b[S"), std::string::npos);
        EXPECT_LT(out.size() * 2, b.size());
    }
}

// Random frame sequences: small edits, whole new screens, new sizes, a lost screen; the model
// always shows the last frame, on every kind of terminal the writer knows.
TEST(ScreenWriter, TheTerminalAlwaysShowsTheLastFrame) {
    struct Kind {
        Colours colours;
        bool lateWrap, margins, addressing, erase;
    };
    const Kind kinds[] = {{Colours::Sixteen, true, false, false, true},  {Colours::Eight, true, false, false, true},
                          {Colours::None, true, false, false, true},     {Colours::Sixteen, false, true, false, false},
                          {Colours::Sixteen, true, false, true, true},   {Colours::Eight, false, true, false, true}};
    for (const Kind& k : kinds) {
        int scrolled = 0;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("kind " + std::to_string(&k - kinds) + " seed " + std::to_string(seed));
            std::mt19937 rng(seed);
            auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
            TerminalProfile p = profileOf(k.colours);
            p.lateWrap = k.lateWrap;
            if (k.margins) p.marginsOff = "\x1b[?7l", p.marginsOn = "\x1b[?7h";
            p.eraseKeepsColour = k.erase;
            if (k.addressing)
                p.address = [](int row, int col) { return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"; };
            ScreenWriter writer(p);
            int w = 12 + pick(10), h = 3 + pick(5);
            Vt vt(w, h, k.lateWrap, k.erase);
            vt.scramble();
            const uint8_t attrs[] = {0x07, 0x1E, 0x1F, 0x70, 0x8C, 0x0C, 0x4F, 0x30, 0x01, 0xF9};
            CellBuffer frame = blank(w, h);
            for (int step = 0; step < 60; ++step) {
                int what = pick(20);
                if (what == 0) {   // a new size
                    int w2 = 12 + pick(10), h2 = 3 + pick(5);
                    if (w2 == w && h2 == h) writer.invalidate();   // the device repaints all on a resize
                    w = w2, h = h2;
                    frame = blank(w, h, attrs[pick(10)]);
                    vt.resize(w, h);
                    vt.scramble();
                } else if (what == 1) {   // the screen lost
                    writer.invalidate();
                    vt.scramble();
                } else if (what == 3 || what == 4) {   // a band of rows moved up or down
                    int top = pick(h), bottom = top + pick(h - top), n = 1 + pick(3);
                    bool up = what == 3;
                    CellBuffer old = frame;
                    for (int y = top; y <= bottom; ++y)
                        for (int x = 0; x < w; ++x) {
                            int from = up ? y + n : y - n;
                            frame.at(x, y) = from >= top && from <= bottom ? old.at(x, from) : Cell{static_cast<uint8_t>('a' + pick(26)), attrs[pick(10)]};
                        }
                } else if (what == 2) {   // a whole new screen
                    for (auto& c : frame.cells()) c = Cell{static_cast<uint8_t>(pick(256)), attrs[pick(10)]};
                } else {   // a few runs changed, blanks to the end of a row now and then
                    for (int r = pick(4); r >= 0; --r) {
                        int y = pick(h), x = pick(w), n = 1 + pick(12);
                        uint8_t a = attrs[pick(10)];
                        bool tail = pick(4) == 0, same = pick(3) == 0;   // same: one character repeated
                        uint8_t ch = static_cast<uint8_t>(pick(256));
                        for (int i = x; i < (tail ? w : std::min(w, x + n)); ++i)
                            frame.at(i, y) = Cell{tail ? uint8_t(' ') : same ? ch : static_cast<uint8_t>(pick(256)), a};
                    }
                }
                CursorState cursor{pick(w + 1), pick(h), pick(5) != 0, false};
                std::string out;
                writer.render(frame, cursor, out);
                vt.feed(out);
                expectShows(vt, frame, cursor, k.colours);
                if (::testing::Test::HasFailure()) return;
            }
            scrolled += vt.scrolls;
        }
        if (!k.addressing) {
            EXPECT_GT(scrolled, 0) << "the scrolling was never tried";
        }
    }
}
