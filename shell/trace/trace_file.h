// The trace text shown so far during a replay, and showing its end in a window.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// "Sim.Vlm", the trace text shown so far, written by the replay only. It keeps the number of its
// lines and where every 50-line block starts, so that showing its end costs the same at every step.
class SimFile {
public:
    // Creates the file empty.
    void create();
    // Appends lines (each ended by CR LF): opened for appending and closed again, so that the file
    // is complete on disk whenever a window reloads it. Bytes that a step back left on disk past
    // the end are not written again: the same trace gives them the same text.
    void append(const std::vector<std::string_view>& lines);
    // Cuts the file back to its first `lines` lines, `size` bytes (what it held earlier). The bytes
    // after them stay on disk until sync: the replay reads no further than its end, and the next
    // step forward finds its own lines there.
    void truncate(int32_t lines, uint64_t size);
    // Makes the file on disk hold exactly the lines shown, before anything else reads it.
    void sync();
    int32_t lineCount() const { return lines_; }
    uint64_t size() const { return size_; }
    // Byte offset of file line 50k + 1.
    uint64_t blockStart(int32_t k) const { return blockStart_[static_cast<size_t>(k)]; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int32_t lines_ = 0;
    uint64_t size_ = 0;
    uint64_t written_ = 0;   // the bytes on disk: size_, or more after a step back
    std::vector<uint64_t> blockStart_;   // of every block on disk
};

// Window n shows the end of the Sim.Vlm file as a fresh load followed by the End key would show
// it, without reading the file from its start.
void ShowSimFileEnd(int n, const SimFile& sim);
// Window n holds the stretch of the Sim.Vlm file that begins after its first `skip` lines (a
// multiple of 50), up to the lines shown, as it stands after a load; the bar and page are left to
// the caller.
void LoadSimFileStretch(int n, const SimFile& sim, int32_t skip);

}  // namespace shell
