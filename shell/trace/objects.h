// The objects of a replay: what "Objets.Vlm" says the variables held after a given trace line,
// read alongside the trace. The file is read forward as the replay goes forward; the offsets of
// its checkpoints (trace line 1, then every 50th line) are kept as they are passed, so that any
// earlier line is reached from the checkpoint before it, reading at most 50 lines' records.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "system/files.h"

namespace shell {

struct ObjectsView {
    struct Item {
        std::string path, value;
        bool changed = false;   // changed by the trace lines of the last step
    };
    std::string module;   // the module being run ("" before the first line)
    int depth = 0;        // calls deep (0: the algorithm itself)
    std::vector<Item> locals, globals;
};

class ObjectsFile {
public:
    // Opens "Objets.Vlm"; false when there is none, or when it is older than the trace
    // (`traceTime`, nanoseconds) by more than a simulation leaves between the two: a trace that
    // another program wrote since. The watch then says so.
    bool open(int64_t traceTime);
    void close();
    bool isOpen() const { return in_.isOpen(); }
    // The objects after trace line `line` (0: before the first), the changes made by the lines
    // after `changedAfter` marked.
    const ObjectsView& viewAt(int64_t line, int64_t changedAfter);

private:
    void restart(int64_t checkpointLine, uint64_t offset);
    // Applies the records of the lines up to `line`.
    void applyUpTo(int64_t line, int64_t changedAfter);
    void apply(const std::string& record, bool mark);
    bool readRecord();

    sys::LineReader in_;
    std::string record_;
    bool haveRecord_ = false;   // record_ holds a line read but not yet applied
    uint64_t recordOffset_ = 0;
    int64_t applied_ = 0;       // the records of every line up to this one are applied
    int64_t block_ = 0;         // the trace line of the records being read
    // checkpoints_[j]: offset of the records of line 50j (j = 0: line 1).
    std::vector<uint64_t> checkpoints_;
    ObjectsView view_;
    std::unordered_map<std::string, size_t> localAt_, globalAt_;
    // What the lines that count for the marks changed, for the lists given whole after them.
    std::unordered_set<std::string> localMarks_, globalMarks_;
};

}  // namespace shell
