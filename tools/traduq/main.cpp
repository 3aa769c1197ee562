// traduq FILE PASCAL|C: translates a Q algorithm into Pascal (NAME.PAS) or C (NAME.C) beside it,
// in the algorithm's encoding and line ends, and writes the listing "Fcompil.Vlm" and
// "Erreur.Vlm": 1 when the translation was written, 0 when it was not, the listing then saying
// why.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "exchange/exchange.h"
#include "q/front.h"
#include "q/paths.h"
#include "system/files.h"
#include "traduq/output.h"
#include "traduq/to_c.h"
#include "traduq/to_pascal.h"

namespace {

constexpr char kUsage[] = "traduq FICHIER PASCAL|C";
constexpr char kVersion[] = "traduq (VELMORANT II) 1.0";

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

int usageError(const std::string& msg) {
    say(stderr, "traduq : " + msg);
    say(stderr, "usage : "_cp + kUsage + " (traduq --help pour l'aide)");
    return 2;
}

void help() {
    say(stdout, "usage : "_cp + kUsage);
    say(stdout, "Traduit l'algorithme Q FICHIER en Pascal (NOM.PAS) ou en C (NOM.C), écrit à côté de lui"_cp);
    say(stdout, "dans le même codage et avec les mêmes fins de ligne. La liste de compilation va dans"_cp);
    say(stdout, "Fcompil.Vlm, et Erreur.Vlm vaut 1 si la traduction est écrite, 0 sinon."_cp);
    say(stdout, "");
    say(stdout, "  -h, --help     affiche cette aide"_cp);
    say(stdout, "  -V, --version  affiche la version"_cp);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGXFSZ, SIG_IGN);   // a limit on file sizes makes a write fail and be said
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
            help();
            return 0;
        }
        if (!strcmp(argv[i], "--version") || !strcmp(argv[i], "-V")) {
            say(stdout, kVersion);
            return 0;
        }
    }
    std::vector<std::string> args = q::joinNameArguments(argc, argv, 1);
    if (args.size() != 2) return usageError(args.empty() ? "aucun fichier algorithme indiqué"_cp
                                                         : "il faut deux arguments, le fichier et le langage"_cp);
    const std::string file = args[0];
    const std::string language = q::upperName(args[1]);
    if (language != "PASCAL" && language != "C")
        return usageError("langage inconnu : "_cp + args[1] + " (PASCAL ou C)");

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
