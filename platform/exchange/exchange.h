// What passes between the shell and the programs it runs: the programs' names, the exchange files
// they leave in the current directory, and the layout of a simulation trace line (a three-character
// algorithm line number, then the trace text, where three marker texts steer the replay).
#pragma once
#include <cstdint>
#include <string_view>

namespace exchange {

// The programs the shell starts, by the names it looks them up under.
inline constexpr char kEditorProgram[] = "Scrivel.Exe";
inline constexpr char kRunnerProgram[] = "Calvex.Exe";
inline constexpr char kIndenterProgram[] = "Alignor.Exe";
inline constexpr char kTranslatorProgram[] = "Traduq.Exe";

// Exchange files, relative to the current directory and matched ignoring case.
inline constexpr char kAlgorithmFile[] = "Algorithme.Vlm";   // window 1's placeholder
inline constexpr char kDataFile[] = "Donnees.Vlm";           // data read by the run
inline constexpr char kResultsFile[] = "Resultats.Vlm";      // results written by the run
inline constexpr char kTraceFile[] = "Simulation.Vlm";       // the simulation trace
inline constexpr char kListingFile[] = "Fcompil.Vlm";        // the listing of the algorithm
inline constexpr char kIndentResultFile[] = "Erreur.Vlm";    // the indenter's result code
inline constexpr char kFileListFile[] = "Fichiers.Vlm";      // the shell's file list
inline constexpr char kReplayFile[] = "Sim.Vlm";             // the trace text shown so far
inline constexpr char kObjectsFile[] = "Objets.Vlm";         // the objects of a simulation

// "Objets.Vlm", written by the simulator beside the trace: the variables of the module being run
// and the globals, trace line by trace line. Code page 437, lines ended by CR LF, one record a
// line; the first character says what the record is:
//   "#k"             the records that follow belong to trace line k (the k-th line of
//                    "Simulation.Vlm", from 1); only lines with something to say have one
//   "> d NAME"       module NAME entered, d calls deep (0: the algorithm itself); its list of
//                    locals follows, whole, as "L" records
//   "< d NAME"       back in NAME, d calls deep, after a module ended; its locals follow whole
//   "* d NAME"       checkpoint (trace line 1, then every 50th line): NAME is being run, d calls
//                    deep; the whole view follows, its locals as "L", then the globals as "G"
//   "L path = value" a local of the whole list (parameters first, in their order, then the
//                    module's variables); "G path = value": a global of the whole list
//   "l path = value" a local changed; "g path = value": a global changed
// Paths name a variable, or an element of a small array or record ("t[3]", "m[1, 2]",
// "e.nom"); bigger ones are one object shown by their first elements. Values are written as the
// trace writes them (strings and characters quoted); "?" for a variable not yet given a value.
// The view at trace line k is the last checkpoint at or before k with the records after it up
// to those of line k applied: reaching any line reads at most 50 lines' records.

// A trace line: the algorithm line number in its first kStepWidth characters, then the text.
inline constexpr size_t kStepWidth = 3;
// The number in front of every line of the placeholder trace.
inline constexpr std::string_view kNoStep = "000";

// Marker texts, found anywhere in a trace line (case-sensitive). The module end is followed by
// the module's name in what the simulator writes.
inline constexpr std::string_view kLoopExitFor = "+++ Sortie boucle \"POUR\"";
inline constexpr std::string_view kLoopExitWhile = "+++ Sortie boucle \"TANTQUE\"";
inline constexpr std::string_view kModuleEnd = "<<< Fin module";

// The algorithm line of a trace line: its first three characters as a decimal number after
// leading blanks; anything else (a trailing blank, a letter, an empty line) gives 0.
constexpr int32_t traceLineNumber(std::string_view line) {
    std::string_view field = line.substr(0, kStepWidth);
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return 0;
    int32_t value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return 0;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

// The trace text of a trace line: the line without its number characters.
constexpr std::string_view traceText(std::string_view line) {
    return line.size() > kStepWidth ? line.substr(kStepWidth) : std::string_view();
}

constexpr bool hasLoopExitMarker(std::string_view line) {
    return line.find(kLoopExitFor) != std::string_view::npos || line.find(kLoopExitWhile) != std::string_view::npos;
}

constexpr bool hasModuleEndMarker(std::string_view line) { return line.find(kModuleEnd) != std::string_view::npos; }

}  // namespace exchange
