// The options dialog (Alt+O, menu O): the four tool options, stepped with Space, moved between
// with the Down and Up scan codes, stored on Enter.
#include <array>
#include <string>
#include <vector>

#include "core/commands.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

constexpr int kValueColumn = 42;
constexpr int kTraceRow = 3, kLimitRow = 5, kCapitalsRow = 9, kIndentRow = 11;

struct OptionRow {
    int row;
    std::vector<std::string> values;   // in the order Space steps through them
    int defaultIndex;
    bool rightAligned;                 // numbers are right-aligned in three columns
};

// Trace, loop limit, capitals, indent step.
const std::array<OptionRow, 4> kRows = {{
    {kTraceRow, {"OUI", "NON"}, 0, false},
    {kLimitRow, {"3", "5", "10"}, 0, true},
    {kCapitalsRow, {"OUI", "NON"}, 0, false},
    {kIndentRow, {"0", "2", "4", "6"}, 2, true},
}};
enum { kTrace, kLimit, kCapitals, kIndent };

std::string framed(const std::string& inner) { return "\xBA" + inner + "\xBA"; }

std::string padded(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

void drawDialog() {
    const std::string bar(50, '\xCD');
    const std::string blank = framed(std::string(50, ' '));
    const std::string rows[13] = {
        "\xC9" + bar + "\xBB",
        framed(padded(" Simulation")),
        framed("     Trace complète                   :           "_cp),
        blank,
        framed("     Limite des boucles               :           "_cp),
        blank,
        blank,
        framed(padded(" Indentation")),
        framed("     Mots-clés en majuscule           :           "_cp),
        blank,
        framed("     Retrait                          :           "_cp),
        blank,
        "\xC8" + bar + "\xBC",
    };
    con().window(18, 10, 70, 22);
    con().textBackground(kCyan);
    con().textColor(kBlue);
    con().clrScr();
    for (int r = 0; r < 13; ++r) {
        con().gotoXY(1, r + 1);
        con().write(rows[r]);
    }
}

// The value fields: blue on white in the cyan dialog; in normal video in its reverse video on a
// monochrome screen.
void fieldColours() {
    con().textBackground(Monochrome() ? kBlack : kWhite);
    con().textColor(Monochrome() ? kWhite : kBlue);
}

void writeValue(int option, int index) {
    const OptionRow& o = kRows[static_cast<size_t>(option)];
    std::string v = o.values[static_cast<size_t>(index)];
    if (o.rightAligned) v = std::string(3 - v.size(), ' ') + v;
    fieldColours();
    con().gotoXY(kValueColumn, o.row);
    con().write(v);
}

void blankLimit() {
    fieldColours();
    con().gotoXY(kValueColumn, kLimitRow);
    con().write("   ");
}

int optionOfRow(int row) {
    for (int k = 0; k < 4; ++k)
        if (kRows[static_cast<size_t>(k)].row == row) return k;
    return kTrace;
}

}  // namespace

void OptionsDialog() {
    ShowStatusLine(kStatusOptions);
    drawDialog();
    std::array<int, 4> index{};
    for (int k = 0; k < 4; ++k) index[static_cast<size_t>(k)] = kRows[static_cast<size_t>(k)].defaultIndex;
    writeValue(kTrace, index[kTrace]);
    blankLimit();
    writeValue(kCapitals, index[kCapitals]);
    writeValue(kIndent, index[kIndent]);
    int row = kTraceRow;
    for (;;) {
        con().gotoXY(kValueColumn, row);
        uint8_t b = con().readByte();
        bool traceOn = index[kTrace] == 0;
        switch (b) {
            case kScanDown:   // Down's scan code, and the letter P
                if (row == kTraceRow) row = traceOn ? kCapitalsRow : kLimitRow;
                else if (row == kLimitRow) row = kCapitalsRow;
                else row = kIndentRow;
                break;
            case kScanUp:   // Up's scan code, and the letter H
                if (row == kIndentRow) row = kCapitalsRow;
                else if (row == kCapitalsRow) row = traceOn ? kTraceRow : kLimitRow;
                else row = kTraceRow;
                break;
            case kKeySpace: {
                int k = optionOfRow(row);
                auto& i = index[static_cast<size_t>(k)];
                i = (i + 1) % static_cast<int>(kRows[static_cast<size_t>(k)].values.size());
                writeValue(k, i);
                if (k == kTrace) {
                    if (i == 0) {
                        blankLimit();
                    } else {
                        index[kLimit] = 0;
                        writeValue(kLimit, 0);
                    }
                }
                break;
            }
            case kKeyEnter:
                g.options.fullTrace = kRows[kTrace].values[static_cast<size_t>(index[kTrace])];
                g.options.indentWidth = kRows[kIndent].values[static_cast<size_t>(index[kIndent])];
                g.options.loopLimit = kRows[kLimit].values[static_cast<size_t>(index[kLimit])];
                g.options.upperKeywords = kRows[kCapitals].values[static_cast<size_t>(index[kCapitals])];
                return;
            case kKeyEsc: return;
            default: break;   // the 0 before a scan code, and every other byte
        }
    }
}

}  // namespace shell
