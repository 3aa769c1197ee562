#include "system/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/files.h"

namespace sys {

namespace {

// Only a plain file (or none yet) is replaced by renaming a new one over it; a symbolic link, a
// device or anything else is written in place, so that it stays what it is.
bool replaceable(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

// Writes in place what cannot be replaced: 0 or an errno.
int writeInPlace(const std::string& path, std::string_view bytes) {
    return sys::writeFile(path, bytes) ? 0 : (errno ? errno : EIO);
}

// A new temporary file beside path, with the permissions, owner and group path has (or a new
// file's); -1 on failure. Where the owner cannot be kept, set-user and set-group bits are not.
int makeTemp(const std::string& path, std::string& temp) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    temp = dir + "." + name + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
        if (fchown(fd, st.st_uid, st.st_gid) != 0) fchmod(fd, st.st_mode & 0777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// Why writes to fd fail, once a stream's error flag says that one did: errno has moved on since,
// so one more byte is tried at the end of the file (a temporary file, dropped afterwards).
int writeFailure(int fd) {
    char byte = 0;
    if (lseek(fd, 0, SEEK_END) < 0) return errno;
    return write(fd, &byte, 1) < 0 ? errno : EIO;
}

// The directory entry of a rename made durable too.
void syncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void startWriteBack(FILE* f) {
    // Only a hint: where it cannot be done, the flush at the end does all of it.
    if (f) sync_file_range(fileno(f), 0, 0, SYNC_FILE_RANGE_WRITE);
}

int replaceFile(const std::string& path, std::string_view bytes) {
    if (!replaceable(path)) return writeInPlace(path, bytes);
    std::string temp;
    int fd = makeTemp(path, temp);
    if (fd < 0) return errno;
    int err = 0;
    for (size_t done = 0; done < bytes.size() && !err;) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) done += static_cast<size_t>(n);
    }
    if (!err && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    if (!err && rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err) unlink(temp.c_str());
    else syncDirectoryOf(path);
    return err;
}

ReplacingFile::~ReplacingFile() {
    if (file_) {
        fclose(file_);
        if (!temp_.empty()) unlink(temp_.c_str());
    }
}

FILE* ReplacingFile::open() {
    if (!replaceable(path_)) {   // written in place
        file_ = fopen(path_.c_str(), "wbe");
        if (!file_) error_ = errno;
        return file_;
    }
    int fd = makeTemp(path_, temp_);
    if (fd < 0) {
        error_ = errno;
        return nullptr;
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        error_ = errno;
        close(fd);
        unlink(temp_.c_str());
    }
    return file_;
}

int ReplacingFile::commit(const std::function<void()>& beforeReplacing) {
    if (!file_) return error_ ? error_ : EBADF;
    int err = 0;
    errno = 0;
    if (fflush(file_) != 0) err = errno ? errno : EIO;
    else if (ferror(file_)) err = temp_.empty() ? EIO : writeFailure(fileno(file_));   // never probe a file in place
    if (temp_.empty()) {   // written in place
        if (fclose(file_) != 0 && !err) err = errno;
        file_ = nullptr;
        return error_ = err;
    }
    if (!err && fsync(fileno(file_)) != 0) err = errno;
    if (fclose(file_) != 0 && !err) err = errno;
    file_ = nullptr;
    if (!err && beforeReplacing) beforeReplacing();
    if (!err && rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err) unlink(temp_.c_str());
    else syncDirectoryOf(path_);
    error_ = err;
    return err;
}

}  // namespace sys
