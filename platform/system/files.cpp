#include "system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace sys {

namespace {
int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool globMatch(std::string_view name, std::string_view mask) {
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}
}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::optional<std::string> findExisting(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (isFile(path)) return path;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return std::nullopt;
    if (slash != std::string::npos && slash != 0 && !isFile(dir)) {
        // The directories are matched ignoring case too, one by one.
        auto real = findExisting(dir);
        if (!real) return std::nullopt;
        dir = *real;
        prefix = *real + "/";
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (equalsIgnoreCase(e->d_name, base)) {
            found = prefix + e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (!found) errno = ENOENT;
    return found;
}

std::string pathForCreate(const std::string& path) {
    if (auto p = findExisting(path)) return *p;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash != 0) {
        if (auto dir = findExisting(path.substr(0, slash))) return *dir + path.substr(slash);
    }
    return path;
}

std::string slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string expandPath(const std::string& path) {
    std::string p = slashes(path);
    if (p.empty() || p[0] != '/') {
        char cwd[PATH_MAX];
        std::string base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        p = base + "/" + p;
    }
    bool trailing = p.size() > 1 && p.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        } else if (part == "." && j == p.size()) {
            trailing = true;
        }
        i = j + 1;
    }
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, "..") == 0) trailing = true;
    std::string out;
    for (auto& part : parts) out += "/" + part;
    if (out.empty()) return "/";
    if (trailing) out += "/";
    return out;
}

PathParts splitPath(const std::string& path) {
    PathParts parts;
    size_t slash = path.find_last_of('/');
    parts.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = rest.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        parts.name = rest;
    } else {
        parts.name = rest.substr(0, dot);
        parts.ext = rest.substr(dot);
    }
    return parts;
}

bool matchMask(std::string_view name, std::string_view mask) {
    if (mask == "*.*") return true;
    return globMatch(name, mask);
}

std::vector<std::string> listFiles(const std::string& dir, std::string_view mask) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (!matchMask(e->d_name, mask)) continue;
        struct stat st;
        std::string full = (dir.empty() ? std::string("./") : dir) + e->d_name;
        if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
}

std::string programDirectory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

std::optional<std::string> findDataFile(const std::string& name) {
    if (auto p = findExisting(name)) return p;
    std::string dir = programDirectory();
    if (auto p = findExisting(dir + "/" + name)) return p;
    if (auto p = findExisting(dir + "/../share/velmorant/" + name)) return p;
    errno = ENOENT;
    return std::nullopt;
}

bool fileExists(const std::string& path) { return findExisting(path).has_value(); }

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
        if (line.size() < maxLength) line.append(start, std::min(take, maxLength - line.size()));
        pos_ += take;
        if (stop) {
            char c = buffer_[pos_++];
            if (c == '\r' && fill() && buffer_[pos_] == '\n') ++pos_;
            return true;
        }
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
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos_ = end_ = 0;
    fileOffset_ = offset;
    return true;
}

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

bool writeFile(const std::string& path, std::string_view bytes) {
    return writeAll(pathForCreate(path), O_CREAT | O_TRUNC, bytes);
}

bool appendFile(const std::string& path, std::string_view bytes) { return writeAll(path, O_APPEND, bytes); }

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
