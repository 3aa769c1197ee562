// Reading "Objets.Vlm" (its records are described in exchange/exchange.h).
#include "trace/objects.h"

#include <algorithm>
#include <cerrno>

#include "core/state.h"
#include "exchange/exchange.h"

namespace shell {

namespace {
constexpr int64_t kCheckpointEvery = 50;
constexpr size_t kRecordLength = 1024;

int64_t numberAt(const std::string& s, size_t from) {
    int64_t n = 0;
    for (size_t i = from; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < (int64_t{1} << 40); ++i) n = n * 10 + (s[i] - '0');
    return n;
}
}  // namespace

bool ObjectsFile::open(int64_t traceTime) {
    close();
    if (!in_.open(exchange::kObjectsFile)) return false;
    // calvex writes the objects' last bytes as it closes them, after the trace's.
    constexpr int64_t kLeeway = 2'000'000'000;
    if (in_.stamp().mtimeNs + kLeeway < traceTime) {
        in_.close();
        return false;
    }
    checkpoints_.clear();
    restart(0, 0);
    return true;
}

void ObjectsFile::close() {
    in_.close();
    view_ = ObjectsView{};
    localAt_.clear();
    globalAt_.clear();
    localMarks_.clear();
    globalMarks_.clear();
}

void ObjectsFile::restart(int64_t checkpointLine, uint64_t offset) {
    if (!in_.seek(offset)) FailOnFile(exchange::kObjectsFile, errno);
    haveRecord_ = false;
    applied_ = checkpointLine > 0 ? checkpointLine - 1 : 0;
    block_ = 0;
    view_ = ObjectsView{};
    localAt_.clear();
    globalAt_.clear();
    localMarks_.clear();
    globalMarks_.clear();
}

bool ObjectsFile::readRecord() {
    if (haveRecord_) return true;
    recordOffset_ = in_.offset();
    if (!in_.readLine(record_, kRecordLength)) {
        if (in_.failed()) FailOnFile(exchange::kObjectsFile, EIO);
        return false;
    }
    haveRecord_ = true;
    return true;
}

void ObjectsFile::applyUpTo(int64_t line, int64_t changedAfter) {
    while (readRecord()) {
        if (!record_.empty() && record_[0] == '#') {
            int64_t k = numberAt(record_, 1);
            if (k > line) break;   // kept for the next step
            block_ = k;
            size_t j = k == 1 ? 0 : k % kCheckpointEvery == 0 ? static_cast<size_t>(k / kCheckpointEvery) : SIZE_MAX;
            if (j == checkpoints_.size()) checkpoints_.push_back(recordOffset_);
        } else {
            apply(record_, block_ > changedAfter);
        }
        haveRecord_ = false;
    }
    applied_ = line;
}

void ObjectsFile::apply(const std::string& record, bool mark) {
    if (record.size() < 2 || record[1] != ' ') return;
    char kind = record[0];
    if (kind == '>' || kind == '<' || kind == '*') {
        size_t blank = record.find(' ', 2);
        view_.depth = static_cast<int>(numberAt(record, 2));
        view_.module = blank == std::string::npos ? std::string() : record.substr(blank + 1);
        view_.locals.clear();
        localAt_.clear();
        if (kind == '*') {
            view_.globals.clear();
            globalAt_.clear();
        } else {
            localMarks_.clear();   // another call: its own variables
        }
        return;
    }
    size_t eq = record.find(" = ", 2);
    if (eq == std::string::npos) return;
    std::string path = record.substr(2, eq - 2), value = record.substr(eq + 3);
    bool local = kind == 'L' || kind == 'l';
    auto& items = local ? view_.locals : view_.globals;
    auto& at = local ? localAt_ : globalAt_;
    auto& marks = local ? localMarks_ : globalMarks_;
    if (kind == 'L' || kind == 'G') {
        at[path] = items.size();
        items.push_back({path, value, marks.count(path) > 0});
    } else if (kind == 'l' || kind == 'g') {
        // Marked even when the list is not held yet: read back from a checkpoint, a line's
        // changes come before the whole list that the line gives.
        if (mark) marks.insert(path);
        auto it = at.find(path);
        if (it == at.end()) return;
        ObjectsView::Item& item = items[it->second];
        item.value = value;
        if (mark) item.changed = true;
    }
}

const ObjectsView& ObjectsFile::viewAt(int64_t line, int64_t changedAfter) {
    if (!in_.isOpen()) return view_;
    if (line >= applied_ && changedAfter >= applied_) {
        // Forward: only the new lines' records, the earlier marks cleared.
        for (auto& item : view_.locals) item.changed = false;
        for (auto& item : view_.globals) item.changed = false;
        localMarks_.clear();
        globalMarks_.clear();
    } else {
        // Back, or marks from further back: from the checkpoint at or before the first line
        // that counts (always passed already: the replay went forward to here first).
        int64_t first = std::min(line, changedAfter + 1);
        size_t j = first >= kCheckpointEvery ? static_cast<size_t>(first / kCheckpointEvery) : 0;
        if (checkpoints_.empty()) {
            restart(0, 0);
        } else {
            j = std::min(j, checkpoints_.size() - 1);
            restart(j == 0 ? 1 : static_cast<int64_t>(j) * kCheckpointEvery, checkpoints_[j]);
        }
        if (line == 0) {
            applied_ = 0;
            return view_;
        }
    }
    applyUpTo(line, changedAfter);
    return view_;
}

}  // namespace shell
