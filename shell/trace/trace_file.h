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
    // is complete on disk whenever a window reloads it.
    void append(const std::vector<std::string_view>& lines);
    // Cuts the file back to its first `lines` lines, `size` bytes (what it held earlier).
    void truncate(int32_t lines, uint64_t size);
    int32_t lineCount() const { return lines_; }
    uint64_t size() const { return size_; }
    // Byte offset of file line 50k + 1.
    uint64_t blockStart(int32_t k) const { return blockStart_[static_cast<size_t>(k)]; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int32_t lines_ = 0;
    uint64_t size_ = 0;
    std::vector<uint64_t> blockStart_;
};

// Window n shows the end of the Sim.Vlm file as a fresh load followed by the End key would show
// it, without reading the file from its start.
void ShowSimFileEnd(int n, const SimFile& sim);
// Window n holds the stretch of the Sim.Vlm file that begins after its first `skip` lines (a
// multiple of 50), as it stands after a load; the bar and page are left to the caller.
void LoadSimFileStretch(int n, const SimFile& sim, int32_t skip);

}  // namespace shell
