// The status line of each mode of the shell: keys in light red, what they do in white, on blue.
#include <vector>

#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {

struct Piece {
    int colour;
    const char* text;
};

const std::vector<std::vector<Piece>>& contexts() {
    static const std::vector<std::vector<Piece>> table = {
        {},
        {{12, "F1"}, {15, ":Aide   "}, {12, "F8"}, {15, ":Personaliser   "}, {12, "Ctrl-F5"},
         {15, ":Fenêtre   "}, {12, "F6"}, {15, ":Suiv   "}, {12, "↑-F6"}, {15, ":Prec   "}, {12, "Esc"},
         {15, ":Quitter"}},
        {{12, "↑↓↔"}, {15, ":Tailler   "}, {12, "Ctrl ↑↓↔"}, {15, ":Déplacer    "}, {12, "F6"},
         {15, ":Suiv        "}, {12, "↑-F6"}, {15, ":Prec        "}, {12, "Esc"}, {15, ":Quitter"}},
        {{12, "C"}, {15, ":Contour "}, {12, "F"}, {15, ":Fond "}, {12, "T"}, {15, ":Texte "}, {12, "B"},
         {15, ":Barre [Utiliser"}, {12, "↑↓"}, {15, "]   "}, {12, "F6"}, {15, ":Suiv "}, {12, "↑-F6"},
         {15, ":Prec  "}, {12, "Esc"}, {15, ":Quitter"}},
        {{12, "F9"}, {15, ":Pas "}, {12, "Ctrl-F9"}, {15, ":Sortie boucle "}, {12, "Ctrl-F7"},
         {15, ":Sortie module "}, {12, "Esc"}, {15, ":Fin //Autres F6, Ect..."}},
        {{12, "F3"}, {15, ":Selectionner      "}, {12, "↑↓"}, {15, ":Dernier      "}, {12, "Entrée"},
         {15, ":Valider          "}, {12, "Esc"}, {15, ":Quitter"}},
        {{15, "Choisir une option avec la lettre en majuscule"}},
        {{15, "Donner un masque ( Exemple '*.Alg' "}},
        {{15, "Déplacement avec les touches "}, {12, "↑↓"}, {15, "             Selection avec la barre d'espace"}},
        {{15, "Introduire la chaine à rechercher"}},
        {{15, "Vous pouvez imprimer ce fichier avec la commande "}, {12, "ALT-I"}, {15, "           Quitter:"},
         {12, "Esc"}},
        {{15, "Donner un numéro de fenêtre entre 1 et 6  ou Esc pour annuler"}},
    };
    return table;
}

}  // namespace

void ShowStatusLine(int context) {
    SelectScreenArea(3);
    con().textBackground(1);
    con().textColor(15);
    con().clrScr();
    if (context >= 1 && context <= 11) {
        for (const Piece& p : contexts()[static_cast<size_t>(context)]) {
            con().textColor(p.colour);
            con().write(T(p.text));
        }
    }
    SelectScreenArea(2);
}

}  // namespace shell
