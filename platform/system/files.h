// Files: files delivered with the system, text lines ended by CR LF, LF or CR, whole-file reads
// and writes. Every file is found by its name ignoring letter case (system/names.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/names.h"

namespace sys {

// A file delivered with the system: the current directory, then next to the program, then
// ../share/velmorant relative to it. Nothing when it is nowhere.
std::optional<std::string> findDataFile(const std::string& name);

// Reads text lines from a file, buffered. A line ends at CR LF, LF or CR.
class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens the file (matched ignoring case); false with errno set when it cannot be opened.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // True when no byte is left.
    bool atEnd();
    // Reads the next line, keeping at most maxLength bytes of it; the rest is skipped.
    // False at the end of the file (or on a read error, with failed() set).
    bool readLine(std::string& line, size_t maxLength = SIZE_MAX);
    // Skips a line; false at the end of the file.
    bool skipLine();
    // Byte offset of the next line's start.
    uint64_t offset() const { return fileOffset_ - (end_ - pos_); }
    // Continues reading from a byte offset.
    bool seek(uint64_t offset);
    bool failed() const { return failed_; }
    // Size and modification time of the open file, to tell whether it changed.
    struct Stamp {
        uint64_t size = 0;
        int64_t mtimeNs = 0;
        uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const;

private:
    bool fill();
    int fd_ = -1;
    bool failed_ = false;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    size_t pos_ = 0, end_ = 0;
    uint64_t fileOffset_ = 0;   // offset just past the buffered bytes
};

// Writes a whole file (created or emptied); false with errno set on failure.
bool writeFile(const std::string& path, std::string_view bytes);
// Appends bytes to an existing file; false with errno set on failure.
bool appendFile(const std::string& path, std::string_view bytes);
// Cuts an existing file to its first `size` bytes; false with errno set on failure.
bool truncateFile(const std::string& path, uint64_t size);
// Reads a whole file; nothing on failure (errno set).
std::optional<std::string> readFile(const std::string& path);
// Deletes a file (matched ignoring case); false with errno set on failure.
bool removeFile(const std::string& path);

struct TimeOfDay {
    int hours, minutes, seconds;
};
TimeOfDay timeOfDay();

}  // namespace sys
