// calvex FILE S|N TRACE LIMIT: compiles a Q algorithm, writes its listing, and executes (N) or
// simulates (S) it in the terminal, writing the data read, the results and the trace.
#include <unistd.h>

#include <signal.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/line_mode.h"
#include "exchange/exchange.h"
#include "q/front.h"
#include "q/interp.h"
#include "q/paths.h"
#include "q/terminal_console.h"
#include "q/trace.h"
#include "system/files.h"
#include "system/options.h"

namespace {

void onInterrupt(int) { q::gInterrupted = 1; }

void cannotWrite(const std::string& name, int err) {
    fflush(stdout);   // after what the run wrote
    std::string msg = "calvex : écriture impossible de "_cp + name + " : " + q::fileErrorReason(err, name);
    fprintf(stderr, "%s\n", cp437::toUtf8(msg).c_str());
}

// The exchange files are read into windows that keep 120 characters of a line: longer lines
// go on over several, the listing's under its text, the trace's under the same line number.
void writeExchange(const std::string& name, const std::string& text) {
    std::string path = q::pathForCreate(name);
    std::string fitted = name == exchange::kTraceFile ? q::fitLines(text, q::kWindowWidth + exchange::kStepWidth, exchange::kNoStep)
                         : name == exchange::kListingFile  ? q::fitLines(text, q::kWindowWidth, "     ")
                                                  : q::fitLines(text);
    if (int err = q::replaceFile(path, fitted)) cannotWrite(name, err);   // the old file stays whole
}

// LIRE reads whole typed lines: the terminal is put in line mode with echo while calvex runs
// (as a shell leaves it), and given back as it was found (console::LineMode).

void say(q::TerminalConsole& con, const std::string& cp437Text) { con.write(cp437Text); }

void waitForEnter(q::TerminalConsole& con) {
    // Quiet before the message shows: a key typed as soon as the student sees it is not echoed.
    const bool tty = isatty(STDIN_FILENO);
    std::optional<console::QuietKeys> quiet;
    if (tty) quiet.emplace();
    say(con, "Appuyer sur Entrée pour revenir à VELMORANT"_cp);
    con.flush();
    fflush(stdout);
    if (!tty) {
        say(con, "\n");
        return;
    }
    // Only Enter leaves (or the end of the input: three Ctrl+D in a row, a hung-up terminal);
    // every other key is read and dropped, never echoed.
    clearerr(stdin);
    for (int ends = 0;;) {
        int c = getchar();
        if (c == '\n' || c == '\r' || c == EOF) break;
        if (c != 0x04) ends = 0;
        else if (++ends >= 3) break;
    }
    quiet.reset();
    say(con, "\n");
    fflush(stdout);
}

std::string usage() {
    using namespace exchange;
    const char* about =
        "Le compilateur, interpréteur et simulateur du langage algorithmique Q :\n"
        "compile l'algorithme FICHIER, écrit sa liste de compilation, puis l'exécute\n"
        "(N) ou le simule (S) dans le terminal. Alt+X et Alt+S de velmorant le lancent.\n"
        "\n"
        "  FICHIER  l'algorithme (nom trouvé sans tenir compte des majuscules) ; un nom\n"
        "           qui contient des blancs peut venir en plusieurs arguments, un nom\n"
        "           qui commence par « - » se donne après « -- »\n"
        "  S|N      S : simulation, avec la trace ; N : exécution\n"
        "  OUI|NON  OUI : la trace de chaque passage ; NON : LIMITE passages par boucle\n"
        "  LIMITE   les passages tracés par boucle avec NON : un entier de 1 à 1000000\n"
        "           (velmorant propose 3, 5 et 10)\n";
    std::string rest = std::string(
               "Fichiers écrits dans le répertoire courant, chacun remplacé en entier ou pas\n"
               "du tout :\n"
               "  ") +
           kListingFile + "     la liste de compilation\n  " + kDataFile + "     les données lues\n  " +
           kResultsFile + "   les résultats écrits\n  " + kTraceFile +
           "  la trace (simulation seulement)\n  " + kObjectsFile +
           "      les objets de chaque ligne de la trace (simulation seulement)\n"
           "\n"
           "État de sortie : 0 fin normale, 1 erreurs de compilation, 2 fichier introuvable\n"
           "ou arguments erronés, 3 erreur d'exécution.\n"
           "\n"
           "Environnement :\n"
           "  CALVEX_ALEA  un entier : la graine des tirages de ALEA, pour des exécutions\n"
           "               reproductibles\n"
           "  VELMORANT_PRINTER et NO_COLOR ne concernent pas calvex (voir velmorant(1)).\n"
           "\n"
           "Voir aussi : man calvex, velmorant(1), alignor(1).";
    return sys::usageText("calvex", "FICHIER S|N OUI|NON LIMITE", about, rest);
}

// The contract arguments, checked before anything runs: a wrong count or value ends calvex with
// a message and status 2, and nothing is written.
struct Arguments {
    std::string file;
    bool simulate = false;
    bool fullTrace = true;
    int limit = 3;
};

Arguments readArguments(int argc, char** argv) {
    std::vector<std::string> args = q::joinNameArguments(sys::handleOptions(argc, argv, "calvex", usage()), 3);
    if (args.size() < 4)
        sys::badArguments("calvex", "il faut quatre arguments : FICHIER S|N OUI|NON LIMITE (" +
                                        std::to_string(args.size()) + " donnés)");
    Arguments a;
    a.file = args[0];
    if (a.file.empty()) sys::badArguments("calvex", "le nom du fichier algorithme est vide");
    std::string mode = q::upperName(args[1]);
    if (mode != "S" && mode != "N") sys::badArguments("calvex", "mode « " + args[1] + " » inconnu : S ou N");
    a.simulate = mode == "S";
    std::string trace = q::upperName(args[2]);
    if (trace != "OUI" && trace != "NON") sys::badArguments("calvex", "trace « " + args[2] + " » inconnue : OUI ou NON");
    a.fullTrace = trace == "OUI";
    const char* limit = args[3].c_str();
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(limit, &end, 10);
    if (end == limit || *end != '\0' || errno == ERANGE || n < 1 || n > 1'000'000 || !std::isdigit(static_cast<unsigned char>(*limit)))
        sys::badArguments("calvex", "limite « " + args[3] + " » invalide : un entier de 1 à 1000000");
    a.limit = static_cast<int>(n);
    return a;
}

// Nothing can run: the listing says why, and the other files say that nothing ran. The trace
// then gives each compilation error under its line, so that a replay steps through them.
void notRun(bool simulate, const std::string& why, const q::Diagnostics* diags = nullptr) {
    std::string line = (simulate ? "Algorithme non simulé : "_cp : "Algorithme non exécuté : "_cp) + why;
    writeExchange(exchange::kDataFile, line + "\r\n");
    writeExchange(exchange::kResultsFile, line + "\r\n");
    if (!simulate) return;
    q::Trace trace(true);
    trace.line(0, line);
    if (diags)
        for (const auto& d : diags->sorted())
            trace.line(d.line, d.line <= 0 ? "*** Erreur : " + d.text
                                           : "*** Erreur (ligne " + std::to_string(d.line) + ", colonne " +
                                                 std::to_string(d.col) + ") : " + d.text);
    trace.close(q::kTraceEnd);
    writeExchange(exchange::kTraceFile, std::string(trace.text()));
    // No object: an empty list, so that no earlier simulation's is shown.
    if (int err = q::replaceFile(q::pathForCreate(exchange::kObjectsFile), "")) cannotWrite(exchange::kObjectsFile, err);
}

// Nothing runs: the listing, the other exchange files and the screen say why, and calvex waits
// for Enter before the shell takes the terminal back.
int fail(q::TerminalConsole& con, bool simulate, const std::string& listing, const std::string& why,
         const std::string& screen, const q::Diagnostics* diags, int status) {
    writeExchange(exchange::kListingFile, listing);
    notRun(simulate, why, diags);
    say(con, screen);
    waitForEnter(con);
    return status;
}

// The algorithm file cannot be had: a listing of one error.
int failOnFile(q::TerminalConsole& con, bool simulate, const std::string& msg) {
    return fail(con, simulate, "*** Erreur : " + msg + "\r\nNombre d'erreurs : 1\r\n", msg, "*** Erreur : " + msg + "\n",
                nullptr, 2);
}

// The algorithm has compilation errors: the listing, and the first twenty on the screen.
int failOnErrors(q::TerminalConsole& con, bool simulate, const std::string& file, const q::Compiled& compiled) {
    std::string why = q::errorCount(compiled.diags.count()) + " de compilation (voir la liste)";
    std::string screen = file + " : " + why + "\n";
    size_t shown = 0;
    for (const auto& d : compiled.diags.sorted()) {
        if (++shown > 20) break;
        screen += "*** Erreur (ligne " + std::to_string(d.line) + ", colonne " + std::to_string(d.col) + ") : " +
                  d.text + "\n";
    }
    return fail(con, simulate, q::listing(compiled.source, compiled.diags), why, screen, &compiled.diags, 1);
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the terminal or a signal is touched.
    Arguments a = readArguments(argc, argv);
    const std::string& file = a.file;
    const std::string shown = q::nameText(file);   // the name in the texts, which are code page 437
    bool simulate = a.simulate;
    // Ctrl+C stops the algorithm, not calvex: the exchange files are still written. No restart
    // of reads, so that a LIRE waiting for a line is interrupted too.
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGQUIT, &sa, nullptr);   // Ctrl+\ as Ctrl+C: never a silent end without the files
    // Ctrl+Z would stop calvex while the shell waits for it, with the terminal in between.
    signal(SIGTSTP, SIG_IGN);
    // A limit on file sizes makes a write fail (and be reported), not end calvex.
    signal(SIGXFSZ, SIG_IGN);
    console::LineMode lineMode;
    q::TerminalConsole con(stdin, stdout, !isatty(STDIN_FILENO));
    auto path = q::findFile(file);
    std::optional<std::string> bytes;
    if (path) bytes = sys::readFile(*path);
    if (!path) return failOnFile(con, simulate, q::missingFileReason(file) + " : " + q::shortName(shown));
    if (!bytes)
        return failOnFile(con, simulate, "lecture impossible du fichier "_cp + q::shortName(shown) + " : " + q::fileErrorReason(errno, *path));

    auto compiled = q::compile(*bytes);
    if (compiled->diags.count() > 0) return failOnErrors(con, simulate, shown, *compiled);
    writeExchange(exchange::kListingFile, q::listing(compiled->source, compiled->diags));

    q::RunOptions opt;
    opt.fullTrace = a.fullTrace;
    opt.loopLimit = a.limit;
    if (const char* seed = std::getenv("CALVEX_ALEA")) {
        opt.seeded = true;
        opt.seed = std::strtoull(seed, nullptr, 10);
    }
    say(con, (simulate ? "Simulation de "_cp : "Exécution de "_cp) + shown + "\n");
    // The trace goes to its file as it grows; when the file cannot be written, the run goes on
    // untraced and says so at the end, as for the other files.
    q::ReplacingFile traceOut(q::pathForCreate(exchange::kTraceFile));
    FILE* traceFile = simulate ? traceOut.open() : nullptr;
    q::Trace trace(traceFile != nullptr);
    if (traceFile) trace.setFile(traceFile);
    // The objects of each trace line, beside the trace.
    q::ReplacingFile objectsOut(q::pathForCreate(exchange::kObjectsFile));
    FILE* objectsFile = traceFile ? objectsOut.open() : nullptr;
    opt.objects = objectsFile;
    q::RunResult r = q::run(compiled->program, compiled->source, opt, con, simulate ? &trace : nullptr);
    trace.flush();
    if (simulate) {
        int err = traceFile ? traceOut.commit() : traceOut.error();
        if (!err && trace.failed()) err = EIO;
        if (err) cannotWrite(exchange::kTraceFile, err);
        if (traceFile) {
            err = objectsFile ? objectsOut.commit() : objectsOut.error();
            if (!err && r.objectsFailed) err = EIO;
            if (err) cannotWrite(exchange::kObjectsFile, err);
        }
    }
    if (!r.ok) {
        std::string msg = "*** Erreur d'exécution (ligne "_cp + std::to_string(r.errorLine) + ") : " + r.error;
        r.results += msg + "\r\n";
        say(con, msg + "\n");
    }
    writeExchange(exchange::kDataFile, r.data.empty() ? "Aucune donnée lue\r\n"_cp : r.data);
    writeExchange(exchange::kResultsFile, r.results.empty() ? "Aucun résultat écrit\r\n"_cp : r.results);
    say(con, (r.ok ? "Fin normale de l'algorithme"_cp : "Algorithme arrêté"_cp) + " (" + std::to_string(r.steps) + " pas)\n");
    waitForEnter(con);
    return r.ok ? 0 : 3;
}
