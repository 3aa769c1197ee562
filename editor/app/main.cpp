// scrivel: the editor of the system.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/editorapp.h"
#include "console/terminal.h"
#include "engine/fileeditor.h"
#include "system/options.h"

namespace {

const char kAbout[] =
    "L'éditeur de VELMORANT II, en plein écran : ouvre FICHIER dans une fenêtre ;\n"
    "chaque fenêtre tient un texte de 65 520 octets au plus. Un nom qui commence\n"
    "par « - » se donne après « -- ». F2 : enregistrer ; F3 : ouvrir ; F10 : le\n"
    "menu ; F1 : l'aide ; Alt+Q : quitter.\n";

const char kMore[] =
    "Fichiers :\n"
    "  NOM.BAK       le texte d'avant, gardé à chaque enregistrement de NOM.EXT\n"
    "  NOM.SAV       la copie de secours d'un texte modifié quand l'éditeur est\n"
    "                arrêté (SIGHUP, SIGTERM), à côté de son fichier ; SANSNOM.SAV\n"
    "                dans le répertoire courant pour un texte sans nom\n"
    "  Scrivel.DSK   le bureau (les fenêtres, les couleurs), dans le répertoire\n"
    "                courant\n"
    "  Manuel22.HLP  l'aide de F1 : cherchée dans le répertoire courant, puis à\n"
    "                côté du programme, puis dans ../share/velmorant à partir de lui\n"
    "\n"
    "Un texte garde son codage (page de code 437, ou UTF-8 avec ou sans marque) et\n"
    "ses fins de ligne (CR LF, LF ou CR).\n"
    "\n"
    "Environnement :\n"
    "  VELMORANT_PRINTER  l'imprimante : un chemin (fichier ou périphérique, écrit\n"
    "                     à la suite) ou |commande ; sans valeur, |lp quand lp est\n"
    "                     dans PATH\n"
    "  NO_COLOR           non vide : la palette monochrome\n"
    "\n"
    "Voir aussi : man scrivel, velmorant(1).";
// A signal that ends the program (or a hang-up): the modified texts are kept as NAME.SAV.
void keepModifiedTexts(int) { editor::WriteEmergencyCopies(); }
}  // namespace

int main(int argc, char** argv) {
    // Answered before the terminal is touched. The shell gives a name holding blanks as several
    // arguments: they are joined again.
    std::vector<std::string> names =
        sys::handleOptions(argc, argv, "scrivel", sys::usageText("scrivel", "[FICHIER]", kAbout, kMore));
    std::vector<std::string> args;
    if (!names.empty()) {
        std::string name = names.front();
        for (size_t i = 1; i < names.size(); ++i) name += " " + names[i];
        args.push_back(name);
    }
    try {
        auto terminal = console::openTerminal();
        terminal->enableMouse(true);
        terminal->enablePaste(true);
        console::setExitHook(keepModifiedTexts);
        // A limit on file sizes makes a save fail with its message, not end the editor.
        std::signal(SIGXFSZ, SIG_IGN);
        {
            editor::EditorApplication app(*terminal, args);
            app.run();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scrivel: %s\n", e.what());
        return 1;
    }
}
