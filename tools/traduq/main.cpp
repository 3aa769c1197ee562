// traduq FILE PASCAL|C: translates a Q algorithm into Pascal (NAME.PAS) or C (NAME.C) beside it,
// in the algorithm's encoding and line ends, and writes the listing "Fcompil.Vlm" and
// "Erreur.Vlm": 1 when the translation was written, 0 when it was not, the listing then saying
// why.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "exchange/exchange.h"
#include "q/front.h"
#include "q/paths.h"
#include "system/files.h"
#include "system/options.h"
#include "traduq/output.h"
#include "traduq/to_c.h"
#include "traduq/to_pascal.h"

namespace {

void say(FILE* f, const std::string& cp437Text) { fprintf(f, "%s\n", cp437::textToUtf8(cp437Text).c_str()); }

// The listing's lines longer than the shell's windows (120 characters) go on under their text.
// Each file is replaced whole or not at all.
bool writeExchange(const char* name, const std::string& text) {
    int err = q::replaceFile(q::pathForCreate(name), q::fitLines(text, q::kWindowWidth, "     "));
    if (err) say(stderr, "traduq : écriture impossible de "_cp + name + " : " + q::fileErrorReason(err, name));
    return err == 0;
}

// "Erreur.Vlm" says 0, so that the shell shows the listing; when even that cannot be written,
// the file is emptied in place, which the shell takes as 0.
void sayNotTranslated() {
    if (writeExchange(exchange::kIndentResultFile, "0\r\n")) return;
    if (FILE* f = fopen(q::pathForCreate(exchange::kIndentResultFile).c_str(), "wb")) fclose(f);
}

int refuse(const std::string& msg) {
    writeExchange(exchange::kListingFile, "*** Erreur : " + msg + "\r\nNombre d'erreurs : 1\r\n");
    sayNotTranslated();
    say(stdout, "traduq : " + msg);
    return 1;
}

std::string usage() {
    using namespace exchange;
    const char* about =
        "La traduction des algorithmes Q : écrit à côté de FICHIER sa traduction en\n"
        "Pascal (NOM.PAS) ou en C (NOM.C), dans le codage et avec les fins de ligne de\n"
        "FICHIER. C'est ce que lancent Alt+P et Alt+C de velmorant.\n"
        "\n"
        "  FICHIER   l'algorithme (nom trouvé sans tenir compte des majuscules) ; un nom\n"
        "            qui contient des blancs peut venir en plusieurs arguments, un nom\n"
        "            qui commence par « - » se donne après « -- »\n"
        "  PASCAL|C  le langage de la traduction\n";
    std::string rest = std::string(
               "Fichiers :\n"
               "  NOM.PAS, NOM.C  la traduction, à côté de FICHIER\n"
               "  ") +
           kListingFile + "     la liste de compilation, dans le répertoire courant\n  " + kIndentResultFile +
           "      1 : traduit, 0 : refusé (la liste dit pourquoi), dans le\n"
           "                  répertoire courant\n"
           "\n"
           "État de sortie : 0 traduit, 1 refusé (erreurs ou écriture impossible),\n"
           "2 arguments erronés.\n"
           "\n"
           "Voir aussi : man traduq, velmorant(1), calvex(1).";
    return sys::usageText("traduq", "FICHIER PASCAL|C", about, rest);
}

}  // namespace

int main(int argc, char** argv) {
    // The options and the arguments are checked before anything is read or written: a wrong
    // count or value ends traduq with a message and status 2.
    std::vector<std::string> args = q::joinNameArguments(sys::handleOptions(argc, argv, "traduq", usage()), 1);
    if (args.size() != 2)
        sys::badArguments("traduq", "il faut deux arguments : FICHIER PASCAL|C (" + std::to_string(args.size()) +
                                        (args.size() > 1 ? " donnés)" : " donné)"));
    const std::string& file = args[0];
    if (file.empty()) sys::badArguments("traduq", "le nom du fichier algorithme est vide");
    const std::string language = q::upperName(args[1]);
    if (language != "PASCAL" && language != "C")
        sys::badArguments("traduq", "langage « " + args[1] + " » inconnu : PASCAL ou C");
    signal(SIGXFSZ, SIG_IGN);   // a limit on file sizes makes a write fail and be said

    auto path = q::findFile(file);
    if (!path) return refuse(q::missingFileReason(file) + " : " + q::shortName(file));
    auto bytes = sys::readFile(*path);
    if (!bytes) return refuse("lecture impossible du fichier "_cp + q::shortName(file) + " : " + q::fileErrorReason(errno, *path));

    auto compiled = q::compile(*bytes);
    if (compiled->diags.count() > 0) {
        writeExchange(exchange::kListingFile, q::listing(compiled->source, compiled->diags));
        sayNotTranslated();
        say(stdout, "traduq : "_cp + file + " non traduit, "_cp + q::errorCount(compiled->diags.count()));
        return 1;
    }
    bool pascal = language == "PASCAL";
    std::string text = pascal ? traduq::toPascal(*compiled) : traduq::toC(*compiled);
    std::string out = q::pathForCreate(traduq::derivedName(*path, pascal ? "PAS" : "C"));
    if (out == *path || q::sameFile(out, *path))
        return refuse("la traduction remplacerait l'algorithme "_cp + q::shortName(file));
    if (int err = q::replaceFile(out, traduq::inForm(text, traduq::formOf(*bytes, compiled->map))))
        return refuse("écriture impossible du fichier "_cp + q::shortName(out) + " : " + q::fileErrorReason(err, out));
    writeExchange(exchange::kListingFile, q::listing(compiled->source, compiled->diags));
    if (!writeExchange(exchange::kIndentResultFile, "1\r\n")) sayNotTranslated();
    say(stdout, "traduq : "_cp + file + " traduit dans "_cp + q::shortName(out));
    return 0;
}
