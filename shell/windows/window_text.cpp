// Window text buffers: a stretch of at most 100 lines of the window's file, beginning at a file
// line 50k + 1, loaded and slid by 50 lines. Every fill reopens the file by name; the offsets of
// the 50-line block starts are kept per window (while the file keeps its size, time and inode)
// so that reaching a stretch far into a long file does not read every line before it.
#include <cassert>
#include <cerrno>

#include "core/text_forms.h"
#include "exchange/exchange.h"
#include "windows/line_count.h"
#include "system/files.h"
#include "windows/windows.h"

namespace shell {

namespace {

constexpr int32_t kBlock = 50;
// A line of a UTF-8 text is read up to this many bytes: enough for 120 characters.
constexpr size_t kRawLineLength = 4 * kLineLength;

// The files that tools write are code page 437 as they stand; the shell's own list holds shown
// names already.
bool fromToolOrShell(const std::string& name) {
    for (const char* f : {exchange::kAlgorithmFile, exchange::kDataFile, exchange::kResultsFile, exchange::kTraceFile,
                          exchange::kListingFile, exchange::kIndentResultFile, exchange::kFileListFile,
                          exchange::kReplayFile})
        if (name == f) return true;
    return false;
}

// The open file of a fill, with the number of lines consumed so far.
class WindowFile {
public:
    explicit WindowFile(ShellWindow& w) : w_(w) {
        if (!reader_.open(w.path)) FailOnFile(w.fileName, errno);
        auto s = reader_.stamp();
        BlockIndex& b = w_.blocks;
        if (b.start.empty() || b.size != s.size || b.mtimeNs != s.mtimeNs || b.inode != s.inode) {
            b.clear();
            b.size = s.size, b.mtimeNs = s.mtimeNs, b.inode = s.inode;
            b.start.push_back(0);
            if (fromToolOrShell(w.fileName)) b.form = BlockIndex::kCp437;
        }
    }
    ~WindowFile() { reader_.close(); }

    bool atEnd() {
        bool end = reader_.atEnd();
        check();
        return end;
    }

    // Positions the file after its first `skip` lines (or at its end).
    void skipLines(int32_t skip) {
        BlockIndex& b = w_.blocks;
        if (skip <= 0) return;
        size_t k = std::min(static_cast<size_t>(skip / kBlock), b.start.size() - 1);
        if (static_cast<int32_t>(k) * kBlock > line_) {
            reader_.seek(b.start[k]);
            line_ = static_cast<int32_t>(k) * kBlock;
        }
        while (line_ < skip && reader_.skipLine()) advanced();
        check();
    }

    // Reads the next line into a slot as it stands in the file (see finish).
    void readRaw(std::string& slot) {
        size_t length = w_.blocks.form == BlockIndex::kCp437 ? kLineLength : kRawLineLength;
        if (!reader_.readLine(slot, length)) slot.clear();
        check();
        advanced();
    }
    // Decides the file's form from the lines of its first fill: UTF-8 when every one is valid
    // UTF-8 and one holds a multi-byte sequence.
    void decideForm(const std::string* lines, int32_t count) {
        bool multibyte = false;
        for (int32_t i = 0; i < count; ++i) {
            const std::string& s = lines[i];
            bool ascii = true;
            for (char c : s)
                if (static_cast<uint8_t>(c) >= 0x80) ascii = false;
            if (ascii) continue;
            if (!sys::isMultibyteUtf8(s, s.size() == kRawLineLength)) {
                w_.blocks.form = BlockIndex::kCp437;
                return;
            }
            multibyte = true;
        }
        w_.blocks.form = multibyte ? BlockIndex::kUtf8 : BlockIndex::kCp437;
    }
    // Turns a line read into what the window shows: the code page 437 form of a UTF-8 text, at
    // most 120 characters, tabs as blanks; the step numbers of a trace left out.
    void finish(std::string& slot) {
        if (w_.blocks.form == BlockIndex::kUtf8) {
            slot = Utf8ToShown(slot);
            if (slot.size() > kLineLength) slot.resize(kLineLength);
        } else if (slot.size() > kLineLength) {
            slot.resize(kLineLength);
        }
        for (char& c : slot)
            if (c == '\t') c = ' ';
        if (w_.fileName == exchange::kTraceFile) slot.erase(0, std::min(exchange::kStepWidth, slot.size()));
        if (w_.fileName == exchange::kFileListFile) slot = UnescapeListLine(slot);
    }

    // Counts the lines of the whole file, from the last block start known.
    int32_t countLines() {
        BlockIndex& b = w_.blocks;
        if (!b.complete && !CountRemainingLines(w_.path, b)) FailOnFile(w_.fileName, errno);
        return b.totalLines;
    }

private:
    void advanced() {
        ++line_;
        BlockIndex& b = w_.blocks;
        if (line_ % kBlock == 0 && static_cast<size_t>(line_ / kBlock) == b.start.size())
            b.start.push_back(reader_.offset());
    }
    void check() {
        if (reader_.failed()) FailOnFile(w_.fileName, EIO);
    }

    ShellWindow& w_;
    sys::LineReader reader_;
    int32_t line_ = 0;
};

// What every fill leaves: the counters within the buffer, no line longer than a window line.
void assertFilled([[maybe_unused]] const ShellWindow& w) {
    assert(w.lineCount >= 0 && w.lineCount <= kTextSlots && w.linesRead >= w.lineCount);
#ifndef NDEBUG
    for (int32_t k = 1; k <= kTextSlots; ++k) assert(w.line(k).size() <= kLineLength);
#endif
}

void emptySlotsFrom(ShellWindow& w, int32_t first) {
    for (int32_t i = std::max(first, 1); i <= kTextSlots; ++i) w.text->slot[static_cast<size_t>(i)].clear();
}

std::string cut30(const std::string& s) { return s.substr(0, 30); }

// Reads lines into slots from..upTo while the file has them; returns the count read.
int32_t fillSlots(ShellWindow& w, WindowFile& f, int32_t from, int32_t upTo) {
    int32_t n = 0;
    std::string* slots = &w.text->slot[static_cast<size_t>(from)];
    for (int32_t i = from; i <= upTo && !f.atEnd(); ++i, ++n) f.readRaw(slots[n]);
    if (w.blocks.form == BlockIndex::kUndecided) f.decideForm(slots, n);
    for (int32_t i = 0; i < n; ++i) f.finish(slots[i]);
    return n;
}

// Lines to skip so that line L lands in the second half of a stretch (or the first, at the top).
int32_t skipAround(int32_t line) {
    int32_t skip = line % kBlock != 0 ? kBlock * (line / kBlock) - kBlock : kBlock * (line / kBlock) - 2 * kBlock;
    return GreaterOf(skip, 0);
}

}  // namespace

void LoadWindow(int n, const std::string& fileName, const std::string& title, bool firstTime) {
    ShellWindow& w = g.win(n);
    // Ctrl+L does not go on in a window that shows another text since its Alt+R.
    if (n == g.searchWindow) g.searchWindow = 0;
    w.fileName = cut30(fileName);
    // Exchange files are in the current directory; delivered texts may be in the data directory.
    auto found = sys::findDataFile(fileName);
    if (!found) FailOnFile(fileName, ENOENT);
    w.path = *found;
    WindowFile f(w);
    if (firstTime) {
        w.altX1 = 1, w.altY1 = 1, w.altX2 = 79, w.altY2 = 23;
    }
    w.linesRead = 0;
    w.topLine = 1, w.barRow = 1, w.firstColumn = 1, w.lineNumber = 1;
    w.title = cut30(title);
    if (firstTime || !w.text) w.text = std::make_unique<WindowText>();
    emptySlotsFrom(w, 1);
    w.linesRead = fillSlots(w, f, 1, kTextSlots);
    w.lineCount = LesserOf(w.linesRead, kTextSlots);
    w.atEnd = f.atEnd();
    assertFilled(w);
}

void FreeWindowText(int n) { g.win(n).text.reset(); }

void ShiftTextForward(int n) {
    ShellWindow& w = g.win(n);
    for (int i = 1; i <= kBlock; ++i) w.text->slot[static_cast<size_t>(i)] = std::move(w.text->slot[static_cast<size_t>(i + kBlock)]);
    WindowFile f(w);
    f.skipLines(w.linesRead);
    w.lineCount = kBlock;
    int32_t got = fillSlots(w, f, kBlock + 1, kTextSlots);
    w.lineCount += got;
    w.linesRead += got;
    w.atEnd = f.atEnd();
    emptySlotsFrom(w, w.lineCount + 1);
    w.topLine -= kBlock;
    assertFilled(w);
}

void ShiftTextBack(int n) {
    ShellWindow& w = g.win(n);
    for (int i = kBlock; i >= 1; --i) w.text->slot[static_cast<size_t>(i + kBlock)] = std::move(w.text->slot[static_cast<size_t>(i)]);
    WindowFile f(w);
    f.skipLines(w.linesRead - w.lineCount - kBlock);
    w.linesRead = w.linesRead - w.lineCount + kBlock;
    w.lineCount = kBlock + fillSlots(w, f, 1, kBlock);
    w.atEnd = f.atEnd();
    w.topLine += kBlock;
    assertFilled(w);
}

void ReloadTextFromStart(int n) {
    ShellWindow& w = g.win(n);
    WindowFile f(w);
    w.linesRead = fillSlots(w, f, 1, kTextSlots);
    w.lineCount = LesserOf(w.linesRead, kTextSlots);
    w.atEnd = f.atEnd();
    assertFilled(w);
}

int32_t ReloadTextAround(int n, int32_t line) {
    ShellWindow& w = g.win(n);
    int32_t skip = skipAround(line);
    WindowFile f(w);
    f.skipLines(skip);
    w.lineCount = fillSlots(w, f, 1, kTextSlots);
    emptySlotsFrom(w, w.lineCount + 1);
    w.atEnd = f.atEnd();
    w.linesRead = skip + w.lineCount;
    assertFilled(w);
    return skip;
}

void ReloadTextAtEnd(int n) {
    ShellWindow& w = g.win(n);
    int32_t total;
    {
        WindowFile f(w);
        total = f.countLines();
    }
    w.atEnd = true;
    w.linesRead = total;
    w.lineNumber = total;
    int32_t skip = total % kBlock != 0 ? kBlock * (total / kBlock) - kBlock : kBlock * (total / kBlock) - 2 * kBlock;
    WindowFile f(w);
    f.skipLines(skip);
    w.lineCount = fillSlots(w, f, 1, kTextSlots);
    emptySlotsFrom(w, w.lineCount + 1);
    w.atEnd = f.atEnd();
    assertFilled(w);
}

}  // namespace shell
