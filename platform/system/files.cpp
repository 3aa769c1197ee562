/*
 * Reads and writes files through raw descriptors, retrying reads and writes that a signal
 * interrupts. LineReader keeps one descriptor and one buffer: fill() brings in the next piece once
 * pos_ has reached end_, and the line calls consume from there, so a line may span several pieces.
 * fileOffset_ is the file position just past the buffer, from which offset() and seek() work out
 * positions. The whole-file functions open, work and close within one call.
 */
#include "system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace sys {

std::optional<std::string> findDataFile(const std::string& name) {
    if (auto p = findExisting(name)) return p;
    std::string dir = programDirectory();
    if (auto p = findExisting(dir + "/" + name)) return p;
    if (auto p = findExisting(dir + "/../share/velmorant/" + name)) return p;
    // The lookups may leave errno at whatever their last step met, so a miss everywhere is given
    // as ENOENT.
    errno = ENOENT;
    return std::nullopt;
}

LineReader::~LineReader() { close(); }

bool LineReader::open(const std::string& path) {
    close();
    auto existing = findExisting(path);
    if (!existing) {
        errno = ENOENT;
        return false;
    }
    fd_ = ::open(existing->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    // Opening a directory read-only succeeds on Linux and only a later read would fail, so it is
    // refused here. errno is set after close(), which could change it.
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        close();
        errno = EISDIR;
        return false;
    }
    failed_ = false;
    pos_ = end_ = 0;
    fileOffset_ = 0;
    return true;
}

void LineReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Unread bytes make this return true at once; otherwise new bytes overwrite the buffer from its
// start, so pointers into it must not be used after a call. At the end of the file pos_ and end_
// become 0, which leaves offset() at the file's end.
bool LineReader::fill() {
    if (pos_ < end_) return true;
    if (fd_ < 0 || failed_) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed_ = true;
            return false;
        }
        pos_ = 0;
        end_ = static_cast<size_t>(n);
        fileOffset_ += static_cast<uint64_t>(n);
        return n > 0;
    }
}

bool LineReader::atEnd() { return !fill(); }

bool LineReader::readLine(std::string& line, size_t maxLength) {
    line.clear();
    if (!fill()) return false;
    for (;;) {
        const char* start = buffer_.data() + pos_;
        size_t avail = end_ - pos_;
        const char* stop = nullptr;
        for (size_t k = 0; k < avail; ++k)
            if (start[k] == '\n' || start[k] == '\r') {
                stop = start + k;
                break;
            }
        size_t take = stop ? static_cast<size_t>(stop - start) : avail;
        // Bytes beyond maxLength are consumed but not kept: with a limit of 4, "abcdefg" gives
        // "abcd" and the next call starts on the following line.
        if (line.size() < maxLength) line.append(start, std::min(take, maxLength - line.size()));
        pos_ += take;
        if (stop) {
            // The terminator is copied before fill() can overwrite it. When a CR is the last byte
            // buffered, fill() brings the next piece, so that an LF at its start goes with this
            // line and is not taken for an empty one.
            char c = buffer_[pos_++];
            if (c == '\r' && fill() && buffer_[pos_] == '\n') ++pos_;
            return true;
        }
        // A last line without a terminator still counts as a line.
        if (!fill()) return true;
    }
}

bool LineReader::skipLine() {
    if (!fill()) return false;
    for (;;) {
        const char* start = buffer_.data() + pos_;
        size_t avail = end_ - pos_;
        const void* nl = std::memchr(start, '\n', avail);
        const void* cr = std::memchr(start, '\r', avail);
        const char* stop = static_cast<const char*>(nl);
        // The nearer terminator ends the line, whichever kind it is.
        if (cr && (!stop || cr < static_cast<const void*>(stop))) stop = static_cast<const char*>(cr);
        if (stop) {
            pos_ += static_cast<size_t>(stop - start) + 1;
            if (*stop == '\r' && fill() && buffer_[pos_] == '\n') ++pos_;
            return true;
        }
        pos_ = end_;
        if (!fill()) return true;
    }
}

bool LineReader::seek(uint64_t offset) {
    if (fd_ < 0) return false;
    // Within the bytes buffered: no read again (the replay steps back inside them).
    if (offset <= fileOffset_ && fileOffset_ - offset <= end_) {
        // The buffer holds the file's bytes from fileOffset_ - end_ up to fileOffset_. With
        // fileOffset_ 100000 and end_ 34464 it starts at 65536, so offset 70000 gives pos_ = 34464
        // - 30000 = 4464.
        pos_ = end_ - static_cast<size_t>(fileOffset_ - offset);
        return true;
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos_ = end_ = 0;
    fileOffset_ = offset;
    return true;
}

// The stamp describes the open descriptor, not the path. It is all zeros when no file is open or
// fstat fails.
LineReader::Stamp LineReader::stamp() const {
    Stamp s;
    struct stat st;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
        s.size = static_cast<uint64_t>(st.st_size);
        s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.inode = static_cast<uint64_t>(st.st_ino);
    }
    return s;
}

namespace {
// write may take fewer bytes than asked, so the loop goes on from done. The result of close counts
// too, since some file systems report a failed write only then.
bool writeAll(const std::string& path, int flags, std::string_view bytes) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0;
}
}  // namespace

// An existing file spelled in another case is emptied and reused, rather than a second one made
// beside it.
bool writeFile(const std::string& path, std::string_view bytes) {
    return writeAll(pathForCreate(path), O_CREAT | O_TRUNC, bytes);
}

bool appendFile(const std::string& path, std::string_view bytes) { return writeAll(path, O_APPEND, bytes); }

bool truncateFile(const std::string& path, uint64_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int r;
    do r = ::ftruncate(fd, static_cast<off_t>(size));
    while (r < 0 && errno == EINTR);
    // A failed ftruncate keeps its errno across close; when only close fails, its own errno is
    // left.
    int e = errno;
    if (::close(fd) != 0 && r == 0) return false;
    errno = e;
    return r == 0;
}

// An empty file gives an empty string, not nothing; a read that fails midway drops what was read.
std::optional<std::string> readFile(const std::string& path) {
    auto existing = findExisting(path);
    if (!existing) return std::nullopt;
    int fd = ::open(existing->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[1 << 15];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            errno = e;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool removeFile(const std::string& path) {
    auto existing = findExisting(path);
    if (!existing) {
        errno = ENOENT;
        return false;
    }
    return ::unlink(existing->c_str()) == 0;
}

TimeOfDay timeOfDay() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace sys
