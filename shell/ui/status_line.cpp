// The status line of each mode of the shell: keys in light red, what they do in white, on blue.
#include <vector>

#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

// Paints the bottom line of the screen from a table of coloured text pieces, one row of pieces per
// StatusContext. ShowStatusLine clears the line, writes the pieces of the requested context one
// after another, and hands the output back to the work area. The texts are kept in UTF-8 and
// converted only when written, and on a monochrome screen the colour of a piece merely tells keys
// from descriptions.
struct Piece {
    int colour;
    const char* text;
};

const std::vector<std::vector<Piece>>& contexts() {
    // Indexed by the value of StatusContext, so the order is fixed: the empty first row is
    // kStatusNone and the twelfth is kStatusWindowNumber, 11. A new context needs its row at the
    // matching position and a higher kStatusContexts.
    static const std::vector<std::vector<Piece>> table = {
        {},
        {{kLightRed, "F1"}, {kWhite, ":Aide   "}, {kLightRed, "F8"}, {kWhite, ":Personaliser   "}, {kLightRed, "Ctrl-F5"},
         {kWhite, ":Fenêtre   "}, {kLightRed, "F6"}, {kWhite, ":Suiv   "}, {kLightRed, "↑-F6"}, {kWhite, ":Prec   "}, {kLightRed, "Esc"},
         {kWhite, ":Quitter"}},
        {{kLightRed, "↑↓↔"}, {kWhite, ":Tailler   "}, {kLightRed, "Ctrl ↑↓↔"}, {kWhite, ":Déplacer    "}, {kLightRed, "F6"},
         {kWhite, ":Suiv        "}, {kLightRed, "↑-F6"}, {kWhite, ":Prec        "}, {kLightRed, "Esc"}, {kWhite, ":Quitter"}},
        {{kLightRed, "C"}, {kWhite, ":Contour "}, {kLightRed, "F"}, {kWhite, ":Fond "}, {kLightRed, "T"}, {kWhite, ":Texte "}, {kLightRed, "B"},
         {kWhite, ":Barre [Utiliser"}, {kLightRed, "↑↓"}, {kWhite, "]   "}, {kLightRed, "F6"}, {kWhite, ":Suiv "}, {kLightRed, "↑-F6"},
         {kWhite, ":Prec  "}, {kLightRed, "Esc"}, {kWhite, ":Quitter"}},
        {{kLightRed, "F9"}, {kWhite, ":Pas "}, {kLightRed, "Ctrl-F9"}, {kWhite, ":Sortie boucle "}, {kLightRed, "Ctrl-F7"},
         {kWhite, ":Sortie module "}, {kLightRed, "Esc"}, {kWhite, ":Fin //Autres F6, Ect..."}},
        {{kLightRed, "F3"}, {kWhite, ":Selectionner      "}, {kLightRed, "↑↓"}, {kWhite, ":Dernier      "}, {kLightRed, "Entrée"},
         {kWhite, ":Valider          "}, {kLightRed, "Esc"}, {kWhite, ":Quitter"}},
        {{kWhite, "Choisir une option avec la lettre en majuscule"}},
        {{kWhite, "Donner un masque ( Exemple '*.Alg' "}},
        {{kWhite, "Déplacement avec les touches "}, {kLightRed, "↑↓"}, {kWhite, "             Selection avec la barre d'espace"}},
        {{kWhite, "Introduire la chaine à rechercher"}},
        {{kWhite, "Vous pouvez imprimer ce fichier avec la commande "}, {kLightRed, "ALT-I"}, {kWhite, "           Quitter:"},
         {kLightRed, "Esc"}},
        {{kWhite, "Donner un numéro de fenêtre entre 1 et 6  ou Esc pour annuler"}},
    };
    return table;
}

}  // namespace

void ShowStatusLine(StatusContext context) {
    SelectScreenArea(kStatusArea);
    con().textBackground(Monochrome() ? kLightGrey : kBlue);
    con().textColor(kWhite);
    con().clrScr();
    // kStatusNone and values outside the table stop here, leaving the line cleared.
    if (context >= kStatusMain && context <= kStatusContexts) {
        for (const Piece& p : contexts()[static_cast<size_t>(context)]) {
            // Without colours: the keys bright, what they do plain, in reverse video.
            if (Monochrome()) con().textColor(p.colour == kLightRed ? kWhite : kBlack);
            else con().textColor(p.colour);
            con().write(cp437::fromUtf8(p.text));
        }
    }
    // Callers go on writing in work-area coordinates; without this their text would land in the
    // single status row.
    SelectScreenArea(kWorkArea);
}

}  // namespace shell
