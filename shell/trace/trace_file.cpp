// The "Sim.Vlm" file of the replay.
#include "trace/trace_file.h"

#include <cerrno>

#include "core/state.h"
#include "exchange/exchange.h"
#include "system/files.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr int32_t kBlock = 50;
}  // namespace

void SimFile::create() {
    path_ = sys::pathForCreate(exchange::kReplayFile);
    if (!sys::writeFile(path_, "")) FailOnFile(exchange::kReplayFile, errno);
    lines_ = 0;
    size_ = 0;
    blockStart_.assign(1, 0);
}

void SimFile::append(const std::vector<std::string_view>& lines) {
    std::string bytes;
    for (std::string_view line : lines) {
        if (lines_ > 0 && lines_ % kBlock == 0) blockStart_.push_back(size_ + bytes.size());
        bytes.append(line);
        bytes.append("\r\n");
        ++lines_;
    }
    if (!sys::appendFile(path_, bytes)) FailOnFile(exchange::kReplayFile, errno);
    size_ += bytes.size();
}

void SimFile::truncate(int32_t lines, uint64_t size) {
    if (!sys::truncateFile(path_, size)) FailOnFile(exchange::kReplayFile, errno);
    lines_ = lines;
    size_ = size;
    // blockStart_[k] is kept while line 50k + 1 exists.
    blockStart_.resize(static_cast<size_t>(lines > 0 ? (lines - 1) / kBlock + 1 : 1));
}

void LoadSimFileStretch(int n, const SimFile& sim, int32_t skip) {
    ShellWindow& w = g.win(n);
    if (w.fileName != exchange::kReplayFile || !w.text) {
        LoadWindow(n, exchange::kReplayFile, "Simulation", false);
    } else {
        // What a load resets; the lines are read below.
        if (n == g.searchWindow) g.searchWindow = 0;
        w.title = "Simulation";
        w.topLine = 1, w.barRow = 1, w.firstColumn = 1, w.lineNumber = 1;
    }
    skip = GreaterOf(LesserOf(skip, kBlock * ((sim.lineCount() - 1) / kBlock)), 0);
    sys::LineReader in;
    if (!in.open(sim.path()) || !in.seek(sim.blockStart(skip / kBlock))) FailOnFile(exchange::kReplayFile, errno);
    w.lineCount = 0;
    std::string line;
    while (w.lineCount < kTextSlots && in.readLine(line, kLineLength)) {
        for (char& c : line)
            if (c == '\t') c = ' ';
        w.text->slot[static_cast<size_t>(++w.lineCount)] = line;
    }
    if (in.failed()) FailOnFile(exchange::kReplayFile, errno);
    for (int32_t k = w.lineCount + 1; k <= kTextSlots; ++k) w.text->slot[static_cast<size_t>(k)].clear();
    w.atEnd = skip + w.lineCount >= sim.lineCount();
    w.linesRead = skip + w.lineCount;
}

void ShowSimFileEnd(int n, const SimFile& sim) {
    // The stretch that the End key keeps: the last 50 + N mod 50 lines, or the last 100.
    const int32_t total = sim.lineCount();
    int32_t skip = GreaterOf(total % kBlock != 0 ? kBlock * (total / kBlock) - kBlock
                                                 : kBlock * (total / kBlock) - 2 * kBlock,
                             0);
    LoadSimFileStretch(n, sim, skip);
    ShellWindow& w = g.win(n);
    w.lineNumber = w.linesRead;
    const int32_t height = GreaterOf(w.height(), 1);
    w.topLine = GreaterOf(height * (w.lineCount / height), 1);
    w.barRow = w.lineCount % height;
    PageDown(n, false);
}

}  // namespace shell
