// The help screens: a blue frame on light grey over rows 2 to 25, key names in white on blue,
// explanations in white on light grey (without colours: see pageColours).
#include "core/commands.h"
#include "ui/help_screens.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

// Draws two fixed pages of help from tables of placed texts and turns between them on key presses.
// Each page change clears and redraws everything: drawScreen has drawFrame paint the background
// and border, then writes the table's entries over it in the colours their ink selects. ShowHelp
// holds the only state, the page number, and loops until Esc. The frame has to come first, because
// its clearing would wipe out the texts.
enum Ink { kKey, kText, kLast };

// Positions are whole-screen columns and rows counted from 1, which holds because drawFrame leaves
// the whole screen selected.
struct HelpText {
    int x, y;
    Ink ink;
    const char* text;   // UTF-8
};

// Texts must stay within columns 2 to 78, inside the border, and nothing here wraps or cuts them.
// Count characters, not UTF-8 bytes: the last text of row 4 starts at column 53 and its 26
// characters end exactly at 78.
constexpr HelpText kScreen1[] = {
    {6, 4, kKey, "F1"}, {25, 4, kKey, "F7"}, {44, 4, kKey, "AltF3/F3"},
    {6, 5, kKey, "F8"}, {6, 6, kKey, "Ctrl-F5"}, {6, 7, kKey, "F6"}, {37, 7, kKey, "↑-F6"},
    {6, 9, kKey, "F10"}, {6, 11, kKey, "Esc"}, {6, 13, kKey, "Consultation"},
    {20, 13, kKey, "↑↓"}, {20, 14, kKey, "Pgdn  Pgup"}, {20, 15, kKey, "Debut Fin"},
    {20, 16, kKey, "→←"}, {20, 17, kKey, "Ctrl ←"},
    {6, 19, kKey, "Fenetres"}, {20, 19, kKey, "↑↓→←"}, {20, 20, kKey, "Ctrl Pgup Pgdn→←"},
    {6, 22, kKey, "Couleurs"}, {20, 22, kKey, "↑↓"},
    {13, 4, kText, "Cet écran - "}, {28, 4, kText, "Heure système - "},
    {53, 4, kText, "Ferme/Réouvre Présentation"},
    {13, 5, kText, "Personaliser les fenêtres (Couleur contour, fond, texte et barre)"},
    {13, 6, kText, "Gestion des fenêtres : déplacement, taillage"},
    {13, 7, kText, "Fenêtre suivante"}, {43, 7, kText, "Fenêtre précédente"},
    {13, 9, kText, "Traitements :  Editer, Arranger, Imprimer, Dérouler et Simuler"},
    {28, 10, kText, "Modifier les options et/ou le masque des fichiers"},
    {13, 11, kText, "Revenir au menu précédent ou quitter l'application"},
    {37, 13, kText, "Avancer/Reculer ligne par ligne"},
    {37, 14, kText, "Avancer/Reculer écran par écran"},
    {37, 15, kText, "Début du fichier/Fin du fichier"},
    {37, 16, kText, "Défiler écran gauche/droite"},
    {37, 17, kText, "Colonne une"},
    {37, 19, kText, "Agrandir/Rétrécir"}, {37, 20, kText, "Déplacer une fenêtre "},
    {37, 22, kText, "Modifier couleur Contour/Fond/Texte/Barre "},
    {5, 24, kLast, " *** Appuyer sur 'S' pour avoir la suite ou ESC pour quitter ***"},
};

// The first entry is a heading that borrows the key ink; it names no key.
constexpr HelpText kScreen2[] = {
    {6, 5, kKey, "Quelques raccourcis très utiles :"},
    {6, 7, kKey, "Alt - E"}, {6, 8, kKey, "Alt - A"}, {6, 9, kKey, "Alt - X"}, {6, 10, kKey, "Alt - S"},
    {6, 11, kKey, "Alt - T"}, {6, 12, kKey, "Alt - M"}, {6, 13, kKey, "Alt - O"},
    {6, 15, kKey, "Alt - R"}, {6, 16, kKey, "Ctrl- L"}, {6, 18, kKey, "F5"},
    {18, 7, kText, "Editer le fichier courant"},
    {18, 8, kText, "Arranger le fichier en cours"},
    {18, 9, kText, "Exécuter le fichier en cours"},
    {18, 10, kText, "Simuler le fichier en cours"},
    {18, 11, kText, "Derouler pas à pas le fichier en cours"},
    {18, 12, kText, "Modifier le masque des fichiers"},
    {18, 13, kText, "Modifier les options du simulateur et/ou de l'indenteur"},
    {18, 15, kText, "Rechercher une chaine à partir du début du fichier"},
    {18, 16, kText, "Occurrence suivante"},
    {18, 18, kText, "Zoom"},
    {3, 24, kLast, " *** Appuyer sur 'P' pour avoir l'ecran précédent ou ESC pour quitter ***"},
};

// Without colours the page is in normal video (the banner above it is in reverse video) and the
// key names in bright reverse video.
void pageColours() {
    con().textColor(Monochrome() ? kLightGrey : kBlue);
    con().textBackground(Monochrome() ? kBlack : kWhite);
}

void drawFrame() {
    // The window limits the clearing to rows 2 to 25, so the banner on row 1 survives. The colours
    // are set before clrScr so that the cleared area takes the page background.
    con().window(1, 2, 80, 25);
    pageColours();
    con().clrScr();
    SelectWholeScreen();
    // 77 bars and two corners make 79 columns, matching the sides drawn at columns 1 and 79. These
    // are code page 437 bytes written directly, unlike the table texts, which are converted from
    // UTF-8.
    const std::string bar(77, '\xCD');
    con().gotoXY(1, 2);
    con().write("\xC9" + bar + "\xBB");
    for (int y = 3; y <= 24; ++y) {
        con().gotoXY(1, y);
        con().write('\xBA');
        con().gotoXY(79, y);
        con().write('\xBA');
    }
    con().gotoXY(1, 25);
    con().write("\xC8" + bar + "\xBC");
    // Written after the top border because it replaces part of it, columns 36 to 44.
    con().gotoXY(36, 2);
    con().write(" A I D E ");
}

// N is deduced from the table, so entries can be added or removed without keeping a count.
template <size_t N>
void drawScreen(const HelpText (&texts)[N]) {
    drawFrame();
    for (const HelpText& t : texts) {
        if (Monochrome()) {
            // Set again for each text, since a key name before it may have left reverse video on.
            // Without colours, kLast looks the same as kText.
            pageColours();
            if (t.ink == kKey) {
                con().textColor(kWhite);
                con().textBackground(kLightGrey);
            }
        } else {
            con().textColor(t.ink == kLast ? kBlue : kWhite);
            con().textBackground(t.ink == kKey ? kBlue : kWhite);
        }
        con().gotoXY(t.x, t.y);
        con().write(cp437::fromUtf8(t.text));
    }
}

}  // namespace

void ShowHelp() {
    drawScreen(kScreen1);
    int page = 1;
    for (;;) {
        uint8_t b = con().readByte();
        if (b == kKeyEsc) break;
        // The page test makes S on the second page and P on the first do nothing, which avoids a
        // needless redraw.
        if ((b == 'S' || b == 's') && page == 1) {
            drawScreen(kScreen2);
            page = 2;
        } else if ((b == 'P' || b == 'p') && page == 2) {
            drawScreen(kScreen1);
            page = 1;
        }
    }
    // Drawing left the whole screen selected; the caller gets the work area back, but its contents
    // are still the help page.
    SelectScreenArea(kWorkArea);
}

void HelpScreens() { ShowHelp(); }

}  // namespace shell
