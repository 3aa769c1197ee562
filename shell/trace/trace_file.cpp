// Trace lines and the "Sim.Vlm" file of the replay.
#include "trace/trace_file.h"


#include <cerrno>

#include "system/files.h"
#include "core/state.h"
#include "windows/windows.h"

namespace shell {

namespace {
constexpr int32_t kBlock = 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t TraceLineNumber(std::string_view line) {
    std::string_view field = line.substr(0, 3);
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i == field.size()) return 0;
    int32_t value = 0;
    for (; i < field.size(); ++i) {
        if (!isDigit(field[i])) return 0;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

std::string_view TraceText(std::string_view line) { return line.size() > 3 ? line.substr(3) : std::string_view(); }

bool HasLoopExitMarker(std::string_view line) {
    return line.find("+++ Sortie boucle \"POUR\"") != std::string_view::npos ||
           line.find("+++ Sortie boucle \"TANTQUE\"") != std::string_view::npos;
}

bool HasModuleEndMarker(std::string_view line) { return line.find("<<< Fin module") != std::string_view::npos; }

void SimFile::create() {
    path_ = sys::pathForCreate(kName);
    if (!sys::writeFile(path_, "")) FailOnFile(kName, errno);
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
    if (!sys::appendFile(path_, bytes)) FailOnFile(kName, errno);
    size_ += bytes.size();
}

void ShowSimFileEnd(int n, const SimFile& sim) {
    LoadWindow(n, SimFile::kName, "Simulation", false);
    ShellWindow& w = g.win(n);
    // The stretch that the End key keeps: the last 50 + N mod 50 lines, or the last 100.
    const int32_t total = sim.lineCount();
    int32_t skip = GreaterOf(total % kBlock != 0 ? kBlock * (total / kBlock) - kBlock
                                                 : kBlock * (total / kBlock) - 2 * kBlock,
                             0);
    sys::LineReader in;
    if (!in.open(sim.path()) || !in.seek(sim.blockStart(skip / kBlock))) FailOnFile(SimFile::kName, errno);
    w.lineCount = 0;
    std::string line;
    while (w.lineCount < kTextSlots && in.readLine(line, kLineLength)) {
        for (char& c : line)
            if (c == '\t') c = ' ';
        w.text->slot[static_cast<size_t>(++w.lineCount)] = line;
    }
    if (in.failed()) FailOnFile(SimFile::kName, errno);
    for (int32_t k = w.lineCount + 1; k <= kTextSlots; ++k) w.text->slot[static_cast<size_t>(k)].clear();
    w.atEnd = true;
    w.linesRead = skip + w.lineCount;
    w.lineNumber = w.linesRead;
    const int32_t height = GreaterOf(w.height(), 1);
    w.topLine = GreaterOf(height * (w.lineCount / height), 1);
    w.barRow = w.lineCount % height;
    PageDown(n, false);
}

}  // namespace shell
