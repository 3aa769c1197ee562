// The error line, the banner, boxes, the title screen, the closing animation and the clock.
#include <algorithm>
#include <array>
#include <cstdio>

#include "system/files.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

// Paints the shell's fixed screens on the console and holds the ones that wait until a key
// arrives. ShowError takes its text from ErrorText, while TitleScreen and ExitAnimation build
// their frames with DrawBox and time them with PauseUnlessKey. ShowError, WriteBanner and
// ShowClock select their own screen area first; the title and the closing animation draw in
// whatever area is current, and their outer box needs 79 columns by 25 rows. ShowClock alone puts
// the windows back afterwards.
const std::string& ErrorText(int code) {
    static const std::array<std::string, 12> texts = {
        "Erreur d'exécution"_cp,
        "Opération interdite"_cp,
        "Fichier non trouvé"_cp,
        "Chemin d 'accés non trouvé"_cp,
        "Fichier inexistant"_cp,
        "Accés refusé"_cp,
        "Identificateur de fichier invalide"_cp,
        "Imprimante non prête"_cp,
        "Mémoire insuffisante"_cp,
        "Aucun fichier ( revoir votre masque)"_cp,
        "Recherche sans succès"_cp,
        "Utiliser préalablement Alt-R  "_cp,
    };
    // The code is the index, so the texts must stay in the order of ErrorCode. A code of 12 or -1
    // falls back to entry 0 instead of reading outside the array.
    return texts[code >= kErrorForbidden && code <= kErrorSearchFirst ? static_cast<size_t>(code) : size_t{kErrorRunTime}];
}

void ShowError(int code) {
    SelectScreenArea(kStatusArea);
    con().textBackground(kWhite);
    con().textColor(kRed | kBlink);
    con().clrScr();
    con().write(" Erreur : "_cp + ErrorText(code));
    // Drops the blink, so that only the message flashes and not the prompt.
    con().textColor(kRed);
    con().gotoXY(57, 1);
    con().write("Appuyer sur \"Entrée\""_cp);
    // Other keys are swallowed; the test for the end of input keeps a script that has run out from
    // looping here forever.
    while (con().readByte() != kKeyEnter && !con().inputEnded()) {
    }
}

void WriteBanner() {
    SelectScreenArea(kBannerLine);
    con().textBackground(kBlue);
    con().textColor(kWhite);
    con().clrScr();
    con().gotoXY(1, 1);
    con().write("R.M TALBEN     //   V  E  L  M  O  R  A  N  T  (Niveau 2)   //    O R V, Dastra"_cp);
}

void DrawBox(int x1, int y1, int x2, int y2, int foreground, int frameBackground, int interiorBackground) {
    // Columns between the two corners: x1 = 33 and x2 = 47 give 13. A negative count is held at 0,
    // since it would become a huge size_t.
    int inner = x2 - x1 - 1;
    std::string fill(static_cast<size_t>(inner > 0 ? inner : 0), '\xCD');
    con().textColor(foreground);
    con().textBackground(frameBackground);
    con().gotoXY(x1, y1);
    con().write("\xC9" + fill + "\xBB");
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        con().gotoXY(x1, y);
        con().write('\xBA');
        con().textBackground(interiorBackground);
        con().write(std::string(fill.size(), ' '));
        con().textBackground(frameBackground);
        con().write('\xBA');
    }
    con().gotoXY(x1, y2);
    con().write("\xC8" + fill + "\xBC");
}

namespace {

// Takes a key pressed since the last read, if there is one (a resize meanwhile repaints).
bool KeyPressed() {
    while (auto e = device().poll(0)) {
        // The end of a script counts as a key, so pauses do not run on after it.
        if (e->kind == console::InputEvent::Key || e->kind == console::InputEvent::EndOfScript) return true;
        if (e->kind == console::InputEvent::Resize) con().flush();
    }
    return false;
}

// A pause of the title screen or of the closing animation: a key pressed before or during it
// ends it at once, and is taken. True when a key ended it.
bool PauseUnlessKey(int ms) {
    constexpr int kSlice = 20;
    con().flush();
    // Waits in slices to notice a key quickly: 200 ms makes ten delays and eleven key checks, the
    // last one after the final slice.
    for (int left = ms;; left -= kSlice) {
        if (KeyPressed()) return true;
        if (left <= 0) return false;
        con().delay(std::min(left, kSlice));
    }
}

}  // namespace

void TitleScreen() {
    con().textBackground(kBlack);
    con().clrScr();
    // A key during the growing boxes shows the whole title at once and is its key.
    bool keyTaken = false;
    for (int i = 1; i <= 5; ++i) {
        // Grows around (40, 12): the first box spans columns 33-47 and rows 10-14, the fifth
        // columns 5-75 and rows 2-22.
        DrawBox(40 - 7 * i, 12 - 2 * i, 40 + 7 * i, 12 + 2 * i, i + 3, i + 5, i);
        // Once a key is taken the remaining boxes follow without a pause.
        if (!keyTaken) keyTaken = PauseUnlessKey(200);
    }
    DrawBox(1, 1, 79, 25, kDarkGrey, kLightGreen, kMagenta);
    struct Text {
        int x, y;
        const char* text;
    };
    static const Text texts[] = {
        {25, 8, " V  E  L  M  O  R  A  N  T "},
        {8, 12, " Niveau 2 : S T R U C T U R E S    D E    D O N N E E S  "},
        {28, 13, " &  D E   F I C H I E R S "},
        {8, 16, " Conçu et réalisé par Dr. R.M  T A L B E N "},
        {8, 17, " Orvanel, Dastra  "},
        {8, 21, " Version 2.04  ( 2 février 2001 )"},
    };
    for (const Text& t : texts) {
        con().gotoXY(t.x, t.y);
        con().write(cp437::fromUtf8(t.text));
    }
    con().textBackground(kMagenta);
    con().textColor(kWhite);
    con().gotoXY(49, 24);
    con().write(" << Appuyer sur une touche >>"_cp);
    // A key taken during the animation already answers this prompt, so the screen is only flushed.
    if (!keyTaken) con().readByte();
    else con().flush();
}

void ExitAnimation() {
    con().textBackground(kBlack);
    con().clrScr();
    DrawBox(1, 1, 79, 25, kBrown, kLightGrey, kMagenta);
    for (int i = 1; i <= 4; ++i) {
        DrawBox(7 * i + 1, 2 * i + 1, 80 - 7 * i, 25 - 2 * i, i + 3, i + 5, i);
        if (PauseUnlessKey(200)) return;   // a key ends the animation
        // The last box, columns 29-52, stays on screen because the closing text is written inside
        // it, at columns 32-50.
        if (i < 4) {
            con().textBackground(kBlack);
            con().clrScr();
        }
    }
    con().textBackground(kRed);
    con().textColor(kWhite);
    con().gotoXY(32, 13);
    con().write("         Q         ");
    PauseUnlessKey(1000);
}

void ShowClock() {
    SelectScreenArea(kWorkArea);
    con().textBackground(kBlue);
    con().textColor(kWhite);
    con().gotoXY(58, 1);
    con().write("╔═════════════════════╗"_cp);
    con().gotoXY(58, 2);
    con().write("║ Heure :             ║"_cp);
    con().gotoXY(58, 3);
    con().write("╚═════════════════════╝"_cp);
    sys::TimeOfDay t = sys::timeOfDay();
    char buf[16];
    // The remainders hold each number to two digits, so the text always fits the buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hours % 100, t.minutes % 100, t.seconds % 100);
    con().gotoXY(68, 2);
    con().write(buf);
    // The time was read once before this wait and does not advance while the box is shown.
    con().readByte();
    RedrawWorkArea();
}

}  // namespace shell
