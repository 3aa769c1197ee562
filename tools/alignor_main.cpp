// alignor FILE WIDTH UPPER: re-indents a Q algorithm in place (the previous text kept as
// NAME.BAK) and writes "Erreur.Vlm": 1 when the file was indented, 0 when it was not, the
// listing "Fcompil.Vlm" then saying why.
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

// NAME.BAK beside NAME.ALG; for a file that is itself NAME.BAK, NAME.BAK.BAK, so that the copy
// never replaces the only text.
std::string backupFor(const std::string& path) {
    std::string bak = q::pathForCreate(q::backupName(path));
    if (bak == path || q::sameFile(bak, path)) bak = q::pathForCreate(path + ".BAK");
    return bak;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGXFSZ, SIG_IGN);   // a limit on file sizes makes a write fail and be said
    std::vector<std::string> args = q::joinNameArguments(argc, argv, 2);
    std::string file = args.size() > 0 ? args[0] : "";
    int width = 4;
    if (args.size() > 1) {
        char* end = nullptr;
        long w = std::strtol(args[1].c_str(), &end, 10);
        if (end != args[1].c_str() && *end == '\0' && w >= 0 && w <= 8) width = static_cast<int>(w);
    }
    bool upper = args.size() > 2 ? q::upperName(args[2]) != "NON" : true;
    if (file.empty()) return refuse("aucun fichier algorithme indiqué (alignor FICHIER LARGEUR OUI|NON)"_cp);
    auto path = q::findFile(file);
    if (!path) return refuse(q::missingFileReason(file) + " : " + q::shortName(file));
    auto bytes = sys::readFile(*path);
    if (!bytes) return refuse("lecture impossible du fichier "_cp + q::shortName(file) + " : " + q::fileErrorReason(errno, *path));

    q::IndentResult r = q::indent(*bytes, width, upper);
    if (!r.ok) {
        writeExchange(exchange::kListingFile, q::listing(r.source, r.diags));
        sayNotIndented();
        printf("%s\n", cp437::toUtf8("alignor : "_cp + file + " non arrangé, "_cp + q::errorCount(r.diags.count())).c_str());
        return 1;
    }
    // The copy holds the text as it was before this run, even when nothing changes, so that an
    // older copy never stands for it.
    std::string bak = backupFor(*path);
    if (int err = q::replaceFile(bak, *bytes))
        return refuse("écriture impossible de la copie "_cp + q::shortName(bak) + " : " + q::fileErrorReason(err, bak) +
                      " (l'algorithme n'est pas modifié)"_cp);
    if (r.text != *bytes) {
        if (int err = q::replaceFile(*path, r.text))
            return refuse("écriture impossible du fichier "_cp + q::shortName(file) + " : " + q::fileErrorReason(err, *path) +
                          " (il reste tel qu'il était)"_cp);
    }
    writeExchange(exchange::kListingFile, q::listing(q::normaliseSource(r.text), r.diags));
    if (!writeExchange(exchange::kIndentResultFile, "1\r\n")) sayNotIndented();
    printf("%s\n", cp437::toUtf8("alignor : "_cp + file + " arrangé"_cp).c_str());
    return 0;
}
