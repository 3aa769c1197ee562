// velmorant: the teaching environment of the algorithmic language Q.
#include <cstdio>
#include <exception>
#include <string>

#include "core/main_program.h"
#include "core/state.h"
#include "console/terminal.h"
#include "exchange/exchange.h"
#include "system/options.h"

namespace {

// The exchange file names come from their constants, but the blanks after each are set by hand: a
// name of another length shifts its column.
std::string usage() {
    using namespace exchange;
    const char* about =
        "L'environnement d'enseignement du langage algorithmique Q : six fenêtres\n"
        "sur un écran d'au moins 80 colonnes et 25 lignes. F1 : l'aide ;\n"
        "F10 : le menu ; Esc puis O : quitter.\n";
    // Starting from a std::string makes each + a concatenation; two plain character pointers could
    // not be added.
    std::string rest = std::string(
               "Fichiers d'échange, dans le répertoire courant :\n"
               "  ") +
           kAlgorithmFile + "  l'algorithme montré à défaut d'un autre\n  " + kDataFile +
           "     les données lues par l'exécution\n  " + kResultsFile +
           "   les résultats écrits par l'exécution\n  " + kTraceFile +
           "  la trace de la simulation\n  " + kListingFile +
           "     la liste de compilation\n  " + kIndentResultFile +
           "      le résultat de la mise en page (1 : faite, 0 : refusée)\n  " + kFileListFile +
           "    la liste des fichiers de la fenêtre 5\n  " + kReplayFile +
           "         la trace montrée jusqu'ici par le rejeu\n"
           "\n"
           "Textes livrés (EnvQ22.Txt, demo2.txt) : cherchés dans le répertoire courant,\n"
           "puis à côté du programme, puis dans ../share/velmorant à partir de lui.\n"
           "Outils (scrivel, calvex, alignor) : cherchés dans le répertoire courant, puis\n"
           "à côté de velmorant, puis dans chaque répertoire de PATH, sans tenir compte\n"
           "des majuscules.\n"
           "\n"
           "Environnement :\n"
           "  VELMORANT_PRINTER  l'imprimante : un chemin (fichier ou périphérique, écrit\n"
           "                     à la suite) ou |commande ; sans valeur, |lp quand lp est\n"
           "                     dans PATH\n"
           "  NO_COLOR           non vide : l'écran sans couleurs\n"
           "\n"
           "Voir aussi : man velmorant, scrivel(1), calvex(1), alignor(1).";
    return sys::usageText("velmorant", "", about, rest);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the terminal is touched.
    std::vector<std::string> args = sys::handleOptions(argc, argv, "velmorant", usage());
    // The shell takes no file on its command line; the first argument left over is named in the
    // message.
    if (!args.empty()) sys::badArguments("velmorant", "argument inattendu : " + args.front());
    // Declared outside the try block so that the handlers can release it; it is still null there
    // if openTerminal threw.
    std::unique_ptr<console::Backend> terminal;
    try {
        terminal = console::openTerminal();
        // Must precede RunShell, since con() and device() dereference the pointers set here. The
        // shell only borrows the device: after terminal.reset() neither may be used.
        shell::ResetShell(*terminal);
        int status = shell::RunShell();
        terminal.reset();
        return status;
    } catch (const shell::RunTimeError& e) {
        // Released before printing, so that whatever the device's destructor does to the screen is
        // done when the message goes out. RunTimeError does not derive from std::exception and
        // needs this handler of its own.
        terminal.reset();
        // message() already starts with the program's name, which the other handler has to add.
        std::fprintf(stderr, "%s\n", e.message().c_str());
        return 1;
    } catch (const std::exception& e) {
        terminal.reset();
        std::fprintf(stderr, "velmorant: %s\n", e.what());
        return 1;
    }
}
