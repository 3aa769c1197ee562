#include "views/palettes.h"

namespace views {

namespace {

// Entries 1 to 135 of the colour palette, in order.
const unsigned char kColor[135] = {
    0x71,                                   // 1 desktop background
    0x70, 0x78, 0x74, 0x20, 0x28, 0x24,     // 2-7 menus
    0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71, 0x00,   // 8-15 blue window
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21, 0x00,   // 16-23 cyan window
    0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F, 0x00,   // 24-31 gray window
    // 32-63 gray dialog: frame passive, then from "Cadre/fond" (33) to "Volet Information" (61)
    // in the order of the colour dialog's items, cluster disabled (62), reserved (63)
    0x70, 0x70, 0x7F, 0x7A, 0x13, 0x70, 0x70, 0x7F, 0x7E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x70, 0x30,
    0x3F, 0x3E, 0x1F, 0x2F, 0x1A, 0x20, 0x72, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38, 0x00,
    // 64-95 blue dialog, the same layout
    0x17, 0x17, 0x1F, 0x1A, 0x71, 0x71, 0x1E, 0x17, 0x1F, 0x1E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x10,
    0x30, 0x3F, 0x3E, 0x70, 0x2F, 0x7A, 0x20, 0x12, 0x31, 0x31, 0x30, 0x2F, 0x3E, 0x31, 0x13, 0x38,
    // 96-127 cyan dialog, the same layout
    0x37, 0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x30, 0x3F, 0x3E, 0x20, 0x2B, 0x2F, 0x78, 0x2E, 0x30,
    0x70, 0x7F, 0x7E, 0x1F, 0x2F, 0x1A, 0x20, 0x32, 0x31, 0x71, 0x71, 0x70, 0x71, 0x13, 0x78, 0x00,
    // 128-135 help window
    0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E,
};

// Black-and-white and monochrome: light backgrounds become reverse video, highlights bold.
unsigned char toMono(unsigned char a) {
    if (a == 0) return 0;
    unsigned bg = (a >> 4) & 7, fg = a & 0x0F;
    bool reverse = bg == 7 || bg == 2 || bg == 3;
    bool bright = reverse ? (fg == 0x0F || fg == 0x0E || fg == 0x04 || fg == 0x0B) : fg >= 0x0E;
    if (a == 0x78 || a == 0x28 || a == 0x38) return 0x08;   // disabled
    if (reverse) return bright ? 0x0F : 0x70;
    return bright ? 0x0F : 0x07;
}

Palette build(AppPalette which) {
    Palette p(135, '\0');
    for (int i = 0; i < 135; ++i) p[static_cast<size_t>(i)] = static_cast<char>(which == apColor ? kColor[i] : toMono(kColor[i]));
    if (which != apColor) {
        // Menus and buttons need their highlight told apart without colour: normal items in
        // reverse video, the highlighted one plain, hot letters bold; disabled items are not
        // bright (a bright attribute would make them stand out instead of fading).
        const unsigned char menus[6] = {0x70, 0x70, 0x7F, 0x07, 0x07, 0x0F};
        for (int i = 0; i < 6; ++i) p[static_cast<size_t>(1 + i)] = static_cast<char>(menus[i]);
        for (int base : {32, 64, 96}) {
            const unsigned char buttons[5] = {0x70, 0x7F, 0x07, 0x70, 0x7F};   // normal, default, selected, disabled, shortcut
            for (int i = 0; i < 5; ++i) p[static_cast<size_t>(base + 9 - 1 + i)] = static_cast<char>(buttons[i]);
        }
        const unsigned char help[8] = {0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70};
        for (int i = 0; i < 8; ++i) p[static_cast<size_t>(127 + i)] = static_cast<char>(help[i]);
        p[0] = 0x07;
    }
    return p;
}

Palette range(int first, int count) {
    Palette p;
    for (int i = 0; i < count; ++i) p.push_back(static_cast<char>(first + i));
    return p;
}

}  // namespace

const Palette& standardAppPalette(AppPalette which) {
    static const Palette all[3] = {build(apColor), build(apBlackWhite), build(apMonochrome)};
    return all[which];
}

const Palette& windowPalette(WindowPalette which) {
    static const Palette all[3] = {range(8, 8), range(16, 8), range(24, 8)};
    return all[which];
}

const Palette& dialogPalette(DialogPalette which) {
    static const Palette all[3] = {range(32, 32), range(64, 32), range(96, 32)};
    return all[which];
}

}  // namespace views
