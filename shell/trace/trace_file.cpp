// The "Sim.Vlm" file of the replay.
#include "trace/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/state.h"
#include "exchange/exchange.h"
#include "system/files.h"
#include "windows/windows.h"

namespace shell {

namespace {
// Keeps the replay's text file with an index of its line blocks, and fills a window from it. The
// append and truncate methods move the end that the replay knows (lines_, size_), while written_
// follows the disk, which may hold more until sync cuts it. The create method must come first, as
// it sets the path and the first index entry. ShowSimFileEnd picks how many lines to skip, and
// LoadSimFileStretch turns that into two index lookups and one readBytes call.
constexpr int32_t kBlock = 50;

// Bytes [from, to) of the file.
std::string readBytes(const std::string& path, uint64_t from, uint64_t to) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FailOnFile(exchange::kReplayFile, errno);
    std::string bytes(static_cast<size_t>(to - from), '\0');
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close, which may change it. A read of 0 bytes sets no errno,
            // hence EIO.
            int e = n < 0 ? errno : EIO;   // shorter than the replay wrote it
            ::close(fd);
            FailOnFile(exchange::kReplayFile, e);
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return bytes;
}
}  // namespace

void SimFile::create() {
    path_ = sys::pathForCreate(exchange::kReplayFile);
    if (!sys::writeFile(path_, "")) FailOnFile(exchange::kReplayFile, errno);
    lines_ = 0;
    size_ = 0;
    written_ = 0;
    // Block 0 starts at offset 0 even in an empty file, so blockStart(0) is valid before the first
    // append.
    blockStart_.assign(1, 0);
}

void SimFile::append(const std::vector<std::string_view>& lines) {
    std::string bytes;
    for (std::string_view line : lines) {
        if (lines_ > 0 && lines_ % kBlock == 0 && static_cast<size_t>(lines_ / kBlock) == blockStart_.size())
            blockStart_.push_back(size_ + bytes.size());
        bytes.append(line);
        bytes.append("\r\n");
        ++lines_;
    }
    const uint64_t end = size_ + bytes.size();
    if (end > written_) {
        // With 1000 bytes on disk and the end cut back to 800, appending 300 skips the first 200
        // and writes the last 100.
        const size_t onDisk = static_cast<size_t>(written_ > size_ ? written_ - size_ : 0);
        if (!sys::appendFile(path_, std::string_view(bytes).substr(onDisk))) FailOnFile(exchange::kReplayFile, errno);
        written_ = end;
    }
    size_ = end;
}

void SimFile::truncate(int32_t lines, uint64_t size) {
    lines_ = lines;
    size_ = size;
}

void SimFile::sync() {
    if (written_ <= size_) return;
    if (!sys::truncateFile(path_, size_)) FailOnFile(exchange::kReplayFile, errno);
    written_ = size_;
    // blockStart_[k] is kept while line 50k + 1 exists.
    blockStart_.resize(static_cast<size_t>(lines_ > 0 ? (lines_ - 1) / kBlock + 1 : 1));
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
    // Limits skip to the start of the last block holding a line: at most 50 for 100 lines, 100 for
    // 101, and 0 for an empty file.
    skip = GreaterOf(LesserOf(skip, kBlock * ((sim.lineCount() - 1) / kBlock)), 0);
    // The two blocks of the stretch, read at once: the file holds our own lines ended by CR LF.
    const int32_t next = skip / kBlock + 2;
    const uint64_t from = sim.blockStart(skip / kBlock);
    const uint64_t to = kBlock * next < sim.lineCount() ? sim.blockStart(next) : sim.size();
    const std::string bytes = readBytes(sim.path(), from, to);
    w.lineCount = 0;
    for (size_t pos = 0; pos < bytes.size() && w.lineCount < kTextSlots;) {
        size_t stop = pos;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
        std::string& slot = w.text->slot[static_cast<size_t>(++w.lineCount)];
        slot.assign(bytes, pos, std::min(stop - pos, kLineLength));
        for (char& c : slot)
            if (c == '\t') c = ' ';
        pos = stop + (bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    for (int32_t k = w.lineCount + 1; k <= kTextSlots; ++k) w.text->slot[static_cast<size_t>(k)].clear();
    w.atEnd = skip + w.lineCount >= sim.lineCount();
    // Counted from the start of the file, so that linesRead - lineCount gives skip back; viewOf
    // relies on this.
    w.linesRead = skip + w.lineCount;
}

void ShowSimFileEnd(int n, const SimFile& sim) {
    // The stretch that the End key keeps: the last 50 + N mod 50 lines, or the last 100.
    const int32_t total = sim.lineCount();
    // 120 lines give 100 - 50 = 50, leaving 70 to load; 100 lines give 0; 30 lines give -50,
    // raised to 0.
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
