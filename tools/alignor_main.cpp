// alignor FILE WIDTH UPPER: re-indents a Q algorithm in place (the previous text kept as
// NAME.BAK) and writes "Erreur.Vlm": 1 when the file was indented, 0 when it was not, the
// listing "Fcompil.Vlm" then saying why.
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
void writeExchange(const char* name, const std::string& text) {
    if (!sys::writeFile(q::pathForCreate(name), q::fitLines(text, q::kWindowWidth, "     ")))
        fprintf(stderr, "%s\n", cp437::toUtf8("alignor : écriture impossible de "_cp + name).c_str());
}

int refuse(const std::string& msg) {
    writeExchange(exchange::kListingFile, "*** Erreur : " + msg + "\r\nNombre d'erreurs : 1\r\n");
    writeExchange(exchange::kIndentResultFile, "0\r\n");
    printf("%s\n", cp437::toUtf8("alignor : " + msg).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!path) return refuse("fichier introuvable : "_cp + file);
    auto bytes = sys::readFile(*path);
    if (!bytes) return refuse("lecture impossible du fichier "_cp + file);

    q::IndentResult r = q::indent(*bytes, width, upper);
    if (!r.ok) {
        writeExchange(exchange::kListingFile, q::listing(r.source, r.diags));
        writeExchange(exchange::kIndentResultFile, "0\r\n");
        printf("%s\n", cp437::toUtf8("alignor : "_cp + file + " non arrangé, "_cp + q::errorCount(r.diags.count())).c_str());
        return 1;
    }
    // The copy holds the text as it was before this run, even when nothing changes, so that an
    // older copy never stands for it.
    if (!sys::writeFile(q::pathForCreate(q::backupName(*path)), *bytes))
        return refuse("écriture impossible de la copie "_cp + q::backupName(*path));
    if (r.text != *bytes && !sys::writeFile(*path, r.text)) return refuse("écriture impossible du fichier "_cp + file);
    writeExchange(exchange::kListingFile, q::listing(r.text, r.diags));
    writeExchange(exchange::kIndentResultFile, "1\r\n");
    printf("%s\n", cp437::toUtf8("alignor : "_cp + file + " arrangé"_cp).c_str());
    return 0;
}
