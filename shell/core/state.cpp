#include "core/state.h"

#include <cerrno>
#include <cstring>

#include "console/cp437.h"

namespace shell {

ShellState g;

namespace {
std::unique_ptr<console::TextConsole> theConsole;
console::Backend* theDevice = nullptr;
}

console::TextConsole& con() { return *theConsole; }
console::Backend& device() { return *theDevice; }
bool Monochrome() { return !theDevice->hasColours(); }

void ResetShell(console::Backend& device) {
    g = ShellState{};
    theConsole = std::make_unique<console::TextConsole>(device, 80, 25);
    theDevice = &device;
}

std::string RunTimeError::message() const {
    std::string m = "velmorant: erreur d'exécution " + std::to_string(number);
    // The name goes out as its glyphs: a name holding control bytes cannot drive the terminal.
    if (!file.empty()) m += " (" + cp437::toUtf8(file) + ")";
    if (!reason.empty()) m += " : " + reason;
    return m;
}

void FailWith(int number, const std::string& file, const std::string& reason) {
    throw RunTimeError{number, file, reason};
}

void FailOnFile(const std::string& file, int err) {
    // errno to the shell's run-time error number: 2 file not found, 3 path not found, 4 too many
    // open files, 5 access denied, 101 disk full, 100 any other failed read or write.
    int number = 100;
    switch (err) {
        case ENOENT: number = 2; break;
        case ENOTDIR: number = 3; break;
        case EMFILE: number = 4; break;
        case EACCES: case EPERM: case EISDIR: case EROFS: number = 5; break;
        case ENOSPC: number = 101; break;
        default: break;
    }
    FailWith(number, file, ReasonText(err));
}

std::string ReasonText(int err) {
    switch (err) {
        case ENOENT: return "fichier ou répertoire introuvable";
        case ENOTDIR: return "chemin d'accès non trouvé";
        case EACCES: case EPERM: return "accès refusé";
        case EISDIR: return "c'est un répertoire";
        case EROFS: return "système de fichiers en lecture seule";
        case ENOSPC: return "plus de place sur le disque";
        case EMFILE: case ENFILE: return "trop de fichiers ouverts";
        case EIO: return "erreur d'entrée-sortie";
        default: return std::strerror(err);
    }
}

}  // namespace shell
