// The tool commands: edit, indent, simulate, execute and the trace replay's wrapper. Each runs its
// child and reloads the windows from the exchange files that the child left behind.
#include <algorithm>
#include <cerrno>
#include <cctype>

#include "tools/ask_file_name.h"
#include "core/commands.h"
#include "exchange/exchange.h"
#include "system/files.h"
#include "tools/run_program.h"
#include "tools/tools.h"
#include "trace/trace_replay.h"
#include "ui/ui.h"
#include "windows/windows.h"

namespace shell {

namespace {
bool needsPrompt(bool fromMenu) { return fromMenu || g.noFile || g.currentFile.empty(); }

// The integer at the start of "Erreur.Vlm", after blanks and line ends; an empty file is 0.
int ReadErrorValue() {
    const char* name = exchange::kIndentResultFile;
    auto path = sys::findExisting(name);
    if (!path) FailOnFile(name, ENOENT);
    auto bytes = sys::readFile(*path);
    if (!bytes) FailOnFile(name, errno);
    const std::string& s = *bytes;
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i == s.size()) return 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    size_t digits = i;
    int value = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        if (value < 100000) value = value * 10 + (s[i] - '0');
        ++i;
    }
    if (i == digits || (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))))
        FailWith(106, name, "format numérique invalide");
    return negative ? -value : value;
}

void reloadAfterCalvex(bool withTrace, const std::string& algorithm = g.currentFile) {
    LoadWindow(1, exchange::kListingFile, algorithm, false);
    LoadWindow(2, exchange::kDataFile, "Données"_cp, false);
    LoadWindow(3, exchange::kResultsFile, "Résultats"_cp, false);
    if (withTrace) LoadWindow(4, exchange::kTraceFile, "Simulation", false);
}

// The current file as it was before a command's prompt: a tool that could not be started leaves
// the windows, the current file and the last command as they were.
struct KeptFile {
    std::string file = g.currentFile;
    bool noFile = g.noFile;
    void restore() const {
        g.currentFile = file;
        g.noFile = noFile;
    }
};

// The file name the tools get: as typed or chosen, unless it holds code page 437 letters; then
// the real name of the file it stands for (a UTF-8 name on disk).
std::string toolFileName() {
    const std::string& name = g.currentFile;
    if (std::none_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; })) return name;
    auto found = FindFileName(name);
    return found ? *found : name;
}

// The file name as the tools' first argument: a name that starts with "-" comes after "--", so
// that it is not taken for an option.
std::string toolFileArgument() {
    std::string name = toolFileName();
    return !name.empty() && name.front() == '-' ? "-- " + name : name;
}

std::string traceOptions() { return g.options.fullTrace + " " + g.options.loopLimit; }

// Window 1 shows the algorithm file itself, read from where the prompt found it (which may be a
// directory of PATH); the title is the name as given.
void LoadAlgorithmFile(const std::string& name = g.currentFile) {
    auto found = FindFileName(name);
    LoadWindow(1, found ? *found : name, name, false);
}
}  // namespace

void EditCommand(bool fromMenu) {
    std::string argument = !g.noFile && !g.currentFile.empty() ? toolFileArgument() : std::string();
    if (!RunProgram(exchange::kEditorProgram, argument)) return;
    WritePlaceholders();
    LoadWindow(1, exchange::kAlgorithmFile, "Algorithme", false);
    LoadWindow(2, exchange::kDataFile, "Données"_cp, false);
    LoadWindow(3, exchange::kResultsFile, fromMenu ? "résultats"_cp : "Résultats"_cp, false);
    LoadWindow(4, exchange::kTraceFile, "Simulation", false);
    g.lastCommand = 'E';
}

void IndentCommand(bool fromMenu) {
    KeptFile kept;
    if (needsPrompt(fromMenu)) AskFileName('A', g.currentFile, g.noFile);
    if (g.noFile) return;
    if (!RunProgram(exchange::kIndenterProgram, toolFileArgument() + " " + g.options.indentWidth + " " + g.options.upperKeywords))
        return kept.restore();
    WritePlaceholders();
    LoadWindow(2, exchange::kDataFile, "Données"_cp, false);
    LoadWindow(3, exchange::kResultsFile, "Résultats"_cp, false);
    if (g.win(4).isOpen) LoadWindow(4, exchange::kTraceFile, "Simulation", false);
    if (ReadErrorValue() == 0) LoadWindow(1, exchange::kListingFile, g.currentFile, false);
    else LoadAlgorithmFile();
    g.lastCommand = 'A';
}

void SimulateCommand(bool fromMenu) {
    KeptFile kept;
    if (needsPrompt(fromMenu)) AskFileName('S', g.currentFile, g.noFile);
    if (g.noFile) return;
    if (!RunProgram(exchange::kRunnerProgram, toolFileArgument() + " S " + traceOptions())) return kept.restore();
    g.win(4).isOpen = true;
    reloadAfterCalvex(true);
    ActivateWindow(1);   // drawn by the redraw that follows every command
    g.lastCommand = 'S';
    g.simulatedFile = g.currentFile;
}

void ExecuteCommand(bool fromMenu) {
    KeptFile kept;
    if (needsPrompt(fromMenu)) AskFileName('X', g.currentFile, g.noFile);
    if (g.noFile) return;
    if (!RunProgram(exchange::kRunnerProgram, toolFileArgument() + " N " + traceOptions())) return kept.restore();
    reloadAfterCalvex(false);
    g.win(4).isOpen = false;
    g.win(4).frameStyle = 0;
    ActivateWindow(1);   // drawn by the redraw that follows every command
    g.lastCommand = 'X';
}

// The translation beside the algorithm: its name with the extension of the language ("PROG.ALG"
// -> "PROG.C"), as the translator names it.
static std::string translationName(const std::string& name, bool pascal) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? name.substr(0, dot) : name) + (pascal ? ".PAS" : ".C");
}

void TranslateCommand(bool pascal) {
    KeptFile kept;
    char kind = pascal ? 'P' : 'C';
    if (needsPrompt(false)) AskFileName(kind, g.currentFile, g.noFile);
    if (g.noFile) return;
    if (!RunProgram(exchange::kTranslatorProgram, toolFileArgument() + (pascal ? " PASCAL" : " C"))) return kept.restore();
    g.lastCommand = kind;
    if (ReadErrorValue() == 0) {
        LoadWindow(1, exchange::kListingFile, g.currentFile, false);
        return;
    }
    // Written beside the algorithm where the prompt found it; the title is the name as given.
    auto algorithm = FindFileName(g.currentFile);
    std::string written = translationName(algorithm ? *algorithm : g.currentFile, pascal);
    auto found = FindFileName(written);
    LoadWindow(1, found ? *found : written, translationName(g.currentFile, pascal), false);
}

void TraceCommand(bool fromMenu) {
    if (g.lastCommand != 'S') {
        if (!fromMenu) ShowError(kErrorForbidden);
        return;
    }
    if (g.noFile || g.currentFile.empty()) return;
    // The trace is that of the simulated algorithm, which window 1 shows whatever has become the
    // current file since (a printed window).
    const std::string algorithm = g.simulatedFile.empty() ? g.currentFile : g.simulatedFile;
    for (int n : {2, 3, 5, 6}) {
        g.win(n).isOpen = false;
        g.win(n).frameStyle = 0;
    }
    LoadAlgorithmFile(algorithm);
    TraceReplay();
    for (int n : {2, 3, 5, 6}) g.win(n).isOpen = true;
    reloadAfterCalvex(true, algorithm);
    ActivateWindow(1);   // drawn by the redraw that follows every command
}

}  // namespace shell
