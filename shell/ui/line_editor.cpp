// The one-line text editing of the shell's prompt boxes, on work-area row 11.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr size_t kMaxTyped = 25;
constexpr int kRow = 11;

// Letters and digits, the accented letters of code page 437 among them (Ç ü é ... Ü, á í ó ú ñ Ñ).
bool alnum(uint8_t ch) {
    return (ch < 0x80 && std::isalnum(ch)) || (ch >= 0x80 && ch <= 0x9A) || (ch >= 0xA0 && ch <= 0xA5);
}
}  // namespace

// "/" and "\" both separate directories (a "\" is taken as "/").
bool FileNameChar(uint8_t ch) { return alnum(ch) || (ch != kKeyExtended && std::strchr("-.:\\/_", ch)); }
bool MaskChar(uint8_t ch) { return alnum(ch) || (ch != kKeyExtended && std::strchr("*-.:\\/_", ch)); }

void DrawPromptTitle(const std::string& title) {
    SelectScreenArea(kWorkArea);
    con().textBackground(kWhite);
    con().textColor(kBlack);
    con().gotoXY(20, 9);
    con().write(title);
}

void DrawPromptBox(const std::string& middle) {
    SelectScreenArea(kWorkArea);
    con().textBackground(kBlue);
    con().textColor(kWhite);
    const std::string rule(middle.size(), '\xCD');
    con().gotoXY(20, 10);
    con().write("\xC9" + rule + "\xBB");
    con().gotoXY(20, 11);
    con().write("\xBA" + middle + "\xBA");
    con().gotoXY(20, 12);
    con().write("\xC8" + rule + "\xBC");
}

void RewriteField(const LineEdit& edit, int count) {
    con().gotoXY(edit.field, kRow);
    con().write(std::string(static_cast<size_t>(count), ' '));
    con().gotoXY(edit.field, kRow);
    // A recalled text may be longer than the field: what does not fit is not shown, so that
    // nothing is written over the box.
    con().write(edit.text.substr(0, std::min(edit.text.size(), kMaxTyped + 1)));
}

uint8_t RunLineEditor(LineEdit& edit, LineEditExtra extra, void* context) {
    std::string& text = edit.text;
    for (;;) {
        con().gotoXY(edit.field + static_cast<int>(std::min(edit.pos, kMaxTyped)), kRow);
        uint8_t ch = con().readByte();
        uint8_t scan = ch == kKeyExtended ? con().readByte() : 0;
        if (extra) {
            int r = extra(edit, ch, scan, context);
            if (r > 0) return static_cast<uint8_t>(r);
            if (r == 0) continue;
        }
        if (ch == kKeyEnter || ch == kKeyEsc) return ch;
        if (ch == kKeyBackspace) {
            if (edit.pos > 0) {
                text.erase(edit.pos - 1, 1);
                RewriteField(edit);
                --edit.pos;
            }
        } else if (ch == kKeyExtended) {
            switch (scan) {
                case kScanHome: edit.pos = 0; break;
                case kScanEnd: edit.pos = text.size(); break;
                case kScanLeft: if (edit.pos > 0) --edit.pos; break;
                case kScanRight: if (edit.pos < text.size()) ++edit.pos; break;
                case kScanDel:
                    if (edit.pos < text.size()) text.erase(edit.pos, 1);
                    RewriteField(edit);
                    break;
                default: break;
            }
        } else if (edit.accepts(ch) && edit.pos < kMaxTyped) {
            if (edit.pos < text.size()) text[edit.pos] = static_cast<char>(ch);
            else text.push_back(static_cast<char>(ch));
            ++edit.pos;
            con().gotoXY(edit.field + static_cast<int>(edit.pos) - 1, kRow);
            con().write(static_cast<char>(ch));
        }
        if (edit.pos > text.size()) edit.pos = text.size();
    }
}

}  // namespace shell
