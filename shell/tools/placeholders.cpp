// The placeholder texts of the exchange files, written at start-up and after the editor and
// indenter runs. Lines end with CR LF, but the last line of each file has no line end.
#include <cerrno>

#include "system/files.h"
#include "exchange/exchange.h"
#include "tools/tools.h"

namespace shell {

namespace {
void writePlaceholder(const char* name, std::initializer_list<const char*> lines) {
    std::string bytes;
    bool first = true;
    for (const char* line : lines) {
        if (!first) bytes += "\r\n";
        bytes += cp437::fromUtf8(line);
        first = false;
    }
    if (!sys::writeFile(name, bytes)) FailOnFile(name, errno);
}
}  // namespace

void WritePlaceholders() {
    writePlaceholder(exchange::kAlgorithmFile, {"Cette fenêtre contiendra", "l'algorithme si l'option \"Exécuter\",",
                                        "\"Simuler\" ou \"Arranger\" du menu (F10) est activée"});
    writePlaceholder(exchange::kResultsFile, {"Cette fenêtre contiendra", "tous les résultats (écritures) ",
                                       "si l'option \"Exécuter\" ou \"Simuler\" ", "du menu (F10) est activée"});
    writePlaceholder(exchange::kTraceFile,
                     {"000Cette fenêtre contiendra", "000tous les changements des objets ",
                      "000si l'option \"Trace\" du menu (F10) ", "000est activée aprés une simulation"});
    writePlaceholder(exchange::kDataFile, {"Cette fenêtre contiendra", "toutes les données (lectures) ",
                                     "si l'option \"Exécuter\" ou \"Simuler\" ", "du menu (F10) est activée"});
}

}  // namespace shell
