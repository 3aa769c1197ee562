// alignor FILE WIDTH UPPER: re-indents a Q algorithm in place (the previous text kept as
// NAME.BAK) and writes "Erreur.Vlm": 1 when the file was indented, 0 when it was not, the
// listing "Fcompil.Vlm" then saying why.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "exchange/exchange.h"
#include "q/front.h"
#include "q/indenter.h"
#include "q/paths.h"
#include "system/files.h"
#include "system/options.h"

namespace {

// The listing's lines longer than the shell's windows (120 characters) go on under their text.
// Each file is replaced whole or not at all.
bool writeExchange(const char* name, const std::string& text) {
    int err = q::replaceFile(q::pathForCreate(name), q::fitLines(text, q::kWindowWidth, "     "));
    if (err)
        fprintf(stderr, "%s\n",
                cp437::toUtf8("alignor : écriture impossible de "_cp + name + " : " + q::fileErrorReason(err, name)).c_str());
    return err == 0;
}

// "Erreur.Vlm" says 0, so that the shell shows the listing. When even that cannot be written,
// the file is emptied in place (which needs no room on the disk): the shell takes an empty
// file as 0.
void sayNotIndented() {
    if (writeExchange(exchange::kIndentResultFile, "0\r\n")) return;
    if (FILE* f = fopen(q::pathForCreate(exchange::kIndentResultFile).c_str(), "wb")) fclose(f);
}

int refuse(const std::string& msg) {
    writeExchange(exchange::kListingFile, "*** Erreur : " + msg + "\r\nNombre d'erreurs : 1\r\n");
    sayNotIndented();
    printf("%s\n", cp437::toUtf8("alignor : " + msg).c_str());
    return 1;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// NAME.BAK beside NAME.ALG; for a file that is itself NAME.BAK, NAME.BAK.BAK, so that the copy
// never replaces the only text.
std::string backupFor(const std::string& path) {
    std::string bak = q::pathForCreate(q::backupName(path));
    if (bak == path || q::sameFile(bak, path)) bak = q::pathForCreate(path + ".BAK");
    return bak;
}

std::string usage() {
    using namespace exchange;
    const char* about =
        "La mise en page des algorithmes Q : réindente FICHIER sur place, le texte\n"
        "d'avant gardé dans NOM.BAK. C'est ce que lance Alt+A de velmorant.\n"
        "\n"
        "  FICHIER  l'algorithme (nom trouvé sans tenir compte des majuscules) ; un nom\n"
        "           qui contient des blancs peut venir en plusieurs arguments, un nom\n"
        "           qui commence par « - » se donne après « -- »\n"
        "  LARGEUR  le pas d'indentation : un entier de 0 à 8 (velmorant propose 0, 2,\n"
        "           4 et 6)\n"
        "  OUI|NON  OUI : les mots réservés en majuscules ; NON : en minuscules\n";
    std::string rest = std::string(
               "Fichiers :\n"
               "  NOM.BAK      le texte d'avant, à côté de FICHIER (NOM.BAK.BAK pour NOM.BAK)\n"
               "  ") +
           kListingFile + "  la liste de compilation, dans le répertoire courant\n  " + kIndentResultFile +
           "   1 : mis en page, 0 : refusé (la liste dit pourquoi), dans le\n"
           "               répertoire courant\n"
           "\n"
           "État de sortie : 0 mis en page, 1 refusé (erreurs ou écriture impossible),\n"
           "2 arguments erronés.\n"
           "\n"
           "Environnement : VELMORANT_PRINTER et NO_COLOR ne concernent pas alignor (voir\n"
           "velmorant(1)).\n"
           "\n"
           "Voir aussi : man alignor, velmorant(1), calvex(1).";
    return sys::usageText("alignor", "FICHIER LARGEUR OUI|NON", about, rest);
}

}  // namespace

int main(int argc, char** argv) {
    // The options and the contract arguments are checked before anything is read or written: a
    // wrong count or value ends alignor with a message and status 2.
    std::vector<std::string> args = q::joinNameArguments(sys::handleOptions(argc, argv, "alignor", usage()), 2);
    if (args.size() < 3)
        sys::badArguments("alignor", "il faut trois arguments : FICHIER LARGEUR OUI|NON (" + std::to_string(args.size()) +
                                         " donnés)");
    const std::string& file = args[0];
    if (file.empty()) sys::badArguments("alignor", "le nom du fichier algorithme est vide");
    const std::string shown = q::nameText(file);   // the name in the texts, which are code page 437
    char* end = nullptr;
    long w = std::strtol(args[1].c_str(), &end, 10);
    if (end == args[1].c_str() || *end != '\0' || w < 0 || w > 8 || !std::isdigit(static_cast<unsigned char>(args[1][0])))
        sys::badArguments("alignor", "largeur « " + args[1] + " » invalide : un entier de 0 à 8");
    int width = static_cast<int>(w);
    std::string upperArg = q::upperName(args[2]);
    if (upperArg != "OUI" && upperArg != "NON")
        sys::badArguments("alignor", "majuscules « " + args[2] + " » : OUI ou NON");
    bool upper = upperArg == "OUI";
    signal(SIGXFSZ, SIG_IGN);   // a limit on file sizes makes a write fail and be said
    auto path = q::findFile(file);
    if (!path) return refuse(q::missingFileReason(file) + " : " + q::shortName(shown));
    auto bytes = sys::readFile(*path);
    if (!bytes) return refuse("lecture impossible du fichier "_cp + q::shortName(shown) + " : " + q::fileErrorReason(errno, *path));

    q::IndentResult r = q::indent(*bytes, width, upper);
    if (!r.ok) {
        writeExchange(exchange::kListingFile, q::listing(r.source, r.diags));
        sayNotIndented();
        printf("%s\n", cp437::toUtf8("alignor : "_cp + shown + " non arrangé, "_cp + q::errorCount(r.diags.count())).c_str());
        return 1;
    }
    // A file that its owner made read-only is not replaced behind their back (a rename in a
    // writable directory would do it), nor is its copy made. In a directory that may not be
    // written the copy is refused first, and says so.
    const bool changes = r.text != *bytes;
    auto unwritten = [&](int err) {
        return refuse("écriture impossible du fichier "_cp + q::shortName(shown) + " : " + q::fileErrorReason(err, *path) +
                      " (il reste tel qu'il était)"_cp);
    };
    if (changes && access(path->c_str(), W_OK) != 0 && access(directoryOf(*path).c_str(), W_OK) == 0)
        return unwritten(errno);
    // The copy holds the text as it was before this run, even when nothing changes, so that an
    // older copy never stands for it.
    std::string bak = backupFor(*path);
    if (int err = q::replaceFile(bak, *bytes))
        return refuse("écriture impossible de la copie "_cp + q::shortName(q::nameText(bak)) + " : " + q::fileErrorReason(err, bak) +
                      " (l'algorithme n'est pas modifié)"_cp);
    if (changes) {
        if (int err = q::replaceFile(*path, r.text)) return unwritten(err);
    }
    writeExchange(exchange::kListingFile, q::listing(q::normaliseSource(r.text), r.diags));
    if (!writeExchange(exchange::kIndentResultFile, "1\r\n")) sayNotIndented();
    printf("%s\n", cp437::toUtf8("alignor : "_cp + shown + " arrangé"_cp).c_str());
    return 0;
}
