/*
 * Builds the editor's French menu bar, its status line and its one-line hints as data for the
 * views library. Help contexts tie them together: a menu item carries an hc constant, a status
 * definition covers a range of contexts, and hintFor turns a context number into text.
 * ContextStatusLine takes the definitions when constructed and answers hint requests through
 * hintFor. The hints are keyed by plain numbers, so renumbering the hc constants moves hints to
 * other items without a compile error.
 */
#include "app/menus.h"

#include <map>

#include "app/commands.h"
#include "console/cp437.h"

namespace editor {

using views::menuItem;
using views::menuLine;
using views::subMenu;

// The submenus are built as locals, then joined in bar order by the returned Menu. After an item's
// caption come its command, key code (0 for none), help context and key text. Code and text are
// separate arguments, so rebinding a key means editing both. Tildes enclose the shortcut letter.
views::Menu editorMenu() {
    using views::Menu;
    Menu system{{menuItem("~A~ propos de", cmAbout, 0, hcAbout), menuLine(),
                 menuItem("~T~able ASCII", cmAsciiTable, 0, hcAsciiTable)}};
    Menu file{{menuItem("~N~ouveau", cmNew, 0, hcNew),
               menuItem("~O~uvrir...", cmOpen, kb::kF3, hcOpen, "F3"),
               menuItem("~S~auver", cmSave, kb::kF2, hcSave, "F2"),
               menuItem("S~a~uver sous...", cmSaveAs, 0, hcSaveAs),
               menuLine(),
               menuItem("~I~mprimer ", cmPrint, 0, hcPrint),
               menuLine(),
               menuItem("~Q~uitter", cmQuit, kb::kAltQ, hcQuit, "Alt+Q")}};
    Menu edit{{menuItem("~A~nnuler", cmUndo, kb::kAltBack, hcUndo),
               menuLine(),
               menuItem("Cou~p~er", cmCut, kb::kShiftDel, hcCut, "Shift+Sup"),
               menuItem("~C~opier", cmCopy, kb::kCtrlIns, hcCopy, "Ctrl+Ins"),
               menuItem("Co~l~ler", cmPaste, kb::kShiftIns, hcPaste, "Shift+Ins"),
               menuItem("~V~ider", cmClear, kb::kCtrlDel, hcClear, "Ctrl+Sel"),
               menuLine(),
               menuItem("~P~resse-papier", cmShowClipboard, 0, hcShowClipboard)}};
    Menu search{{menuItem("~T~rouver...", cmFind, 0, hcFind),
                 menuItem("~R~emplacer...", cmReplace, 0, hcReplace),
                 menuItem("~S~uivant", cmSearchAgain, 0, hcSearchAgain)}};
    // F5, F6 and Alt+F3 are bound again in editorStatusDefs, to the same commands as here. Change
    // both places together, or one key will stand for two commands.
    Menu windows{{menuItem("~T~uiles", cmTile, 0, hcTile),
                  menuItem("~C~ascade", cmCascade, 0, hcCascade),
                  menuLine(),
                  menuItem("~B~ouger/Tailler", cmResize, kb::kCtrlF5, hcResize, "Ctrl+F5"),
                  menuItem("~Z~oom", cmZoom, kb::kF5, hcZoom, "F5"),
                  menuItem("~S~uivante", cmNext, kb::kF6, hcNext, "F6"),
                  menuItem("~P~récédente"_cp, cmPrev, kb::kShiftF6, hcPrev, "Shift+F6"),
                  menuItem("~F~ermer", cmClose, kb::kAltF3, hcClose, "Alt+F3")}};
    Menu options{{menuItem("~S~ouris...", cmMouse, 0, hcMouse),
                  menuItem("~C~ouleur...", cmColors, 0, hcColors),
                  menuLine(),
                  menuItem("Sau~v~er bureau", cmSaveDesktop, 0, hcSaveDesktop),
                  menuItem("~R~etrouver bureau", cmRetrieveDesktop, 0, hcRetrieveDesktop)}};
    Menu help{{menuItem("~E~diteur", cmHelpEditor, 0, hcHelpEditor),
               menuItem("Langage ~Q~ ", cmHelpLanguage, 0, hcHelpLanguage),
               menuItem("Vers ~P~ASCAL", cmHelpToPascal, 0, hcHelpToPascal),
               menuItem("Vers ~C~", cmHelpToC, 0, hcHelpToC)}};
    // The first caption holds a raw code page 437 byte, 0xF0, the three-bar sign. It is already in
    // the screen's encoding and so takes no _cp, unlike the accented Fenêtres.
    return Menu{{subMenu("~\xF0~", hcSystemMenu, system),
                 subMenu("~F~ichier", hcFileMenu, file),
                 subMenu("~E~dition", hcEditMenu, edit),
                 subMenu("~R~echerche", hcSearchMenu, search),
                 subMenu("Fe~n~êtres"_cp, hcWindowsMenu, windows),
                 subMenu("~O~ptions", hcOptionsMenu, options),
                 subMenu("~A~ide", hcHelpMenu, help)}};
}

std::vector<views::StatusDef> editorStatusDefs() {
    // The ranges overlap: context 0 lies in 0 to 0 and also in 0 to 123, so the wide range stands
    // last, where a first-match search reaches it after the narrow ones. The move and resize items
    // have key 0, being labels that bind no key. Their arrows are raw code page 437 bytes, which
    // is why _cp is applied to the word Déplace alone and the two are concatenated.
    return {
        {0, 0,
         {{"~F1~ Aide", kb::kF1, cmHelp},
          {"~F10~ Menu", kb::kF10, cmMenu},
          {"~Alt-Q~ Quitter", kb::kAltQ, cmQuit},
          {"~Alt-F3~ Fermer", kb::kAltF3, cmClose},
          {"~F5~ Zoom", kb::kF5, cmZoom},
          {"~F6~ Prochain", kb::kF6, cmNext}}},
        {hcMoveResize, hcMoveResize,
         {{"~\x18\x19\x1A\x1B~ " + "Déplace"_cp, 0, cmStatusLabel},
          {"~shift-\x18\x19\x1A\x1B~ Retaille", 0, cmStatusLabel},
          {"~\x11\xC4\xD9~ Valide", 0, cmStatusLabel},
          {"~Esc~ Annule", 0, cmStatusLabel}}},
        {0, 123, {{"~F1~ Aide", kb::kF1, cmHelp}}},
    };
}

std::string hintFor(uint16_t helpCtx) {
    // Built once, on the first call; callers get a copy of the text.
    static const std::map<uint16_t, std::string> hints = {
        {1, "Fournir la documentation sur l'éditeur"_cp},
        {3, "Visualiser la table ASCII ( Se ferme par ALT F3 )"_cp},
        {4, "Codes ASCII, A propos du logiciel"_cp},
        {5, "Auteur, Version"_cp},
        {6, "Les codes ASCII du jeu de caractères d'IBM Pc"_cp},
        {7, "Commandes de gestion de fichiers (Ouvrir,Sauvegarder, Ect...)"_cp},
        {8, "Localiser et ouvrir un fichier dans la fenêtre d'édition"_cp},
        {9, "Ouvrir une nouvelle fenêtre d'édition"_cp},
        {10, "Sauver le contenu de la fenêtre d'édition "_cp},
        {11, "Sauver le contenu de la fenêtre d'édition sous un nouveau nom"_cp},
        {12, "Imprimer un fichier"_cp},
        {13, "Quitter l'éditeur"_cp},
        {14, "Manipulation des blocs de texte"_cp},
        {15, "Annuler l'effet de la dernière action d'édition"_cp},
        {16, "Supprimer le bloc selectionné"_cp},
        {17, "Faire une copie du bloc sélectionné"_cp},
        {18, "Insérer une copie du contenu du presse-papier"_cp},
        {19, "Visualiser le presse-papier"_cp},
        {20, "détruire le bloc"_cp},
        {21, "Recherche et remplacement de textes"_cp},
        {22, "Chercher un texte"_cp},
        {23, "Remplacer un texte par un autre"_cp},
        {24, "Chercher ou remplacer la prochaine occurrence"_cp},
        {25, "Arrangement, déplacement de fenêtres"_cp},
        {26, "Modifier la taille et la position de la fenêtre active"_cp},
        {27, "Elargir ou restaurer la taille de la fenêtre active"_cp},
        {28, "Organiser les fenêtres en \"tuiles\" "_cp},
        {29, "Organiser les fenêtres en cascade"_cp},
        {30, "Rendre la fenêtre suivante active"_cp},
        {31, "Rendre la fenêtre précédente active"_cp},
        {32, "Fermer la fenêtre d'édition"_cp},
        {33, "Spécifier les paramètres d'environnement"_cp},
        {34, "Spécifier les paramètres de la souris"_cp},
        {35, "Manipuler les couleurs du bureau"_cp},
        {36, "Sauver le bureau"_cp},
        {37, "Restaurer le bureau"_cp},
        {38, "Fournir la documentation sur le passage de Q vers PASCAL"_cp},
        {39, "Fournir la documentation sur le passage vers C"_cp},
        {40, "Fournir la documentation sur le langage Q"_cp},
        {41, "Menu d'aide"_cp},
    };
    auto it = hints.find(helpCtx);
    // Context 2, for one, has no entry, so hintFor(2) gives an empty string.
    return it == hints.end() ? std::string() : it->second;
}

// defs is inherited, so it is assigned in the body, after StatusLine(r) has run, and not in the
// initializer list.
ContextStatusLine::ContextStatusLine(const views::Rect& r) : StatusLine(r) { defs = editorStatusDefs(); }

}  // namespace editor
