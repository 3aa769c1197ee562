// The printer channel: a file or device opened for appending, or a print command on a pipe.
#include "tools/printer_channel.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

std::vector<std::string> splitAtBlanks(const std::string& s) {
    std::vector<std::string> words;
    std::string w;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program a command word names: a path when it holds a "/", else found along PATH.
std::string findProgram(const std::string& word) {
    if (word.find('/') != std::string::npos) return isExecutableFile(word) ? word : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + word;
        if (isExecutableFile(candidate)) return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string PrinterChannel::configured() {
    if (const char* p = std::getenv("VELMORANT_PRINTER")) return p;
    return findProgram("lp").empty() ? std::string() : std::string("|lp");
}

bool PrinterChannel::open() {
    close();
    std::string target = configured();
    if (target.empty()) return false;
    if (target[0] == '|') return openCommand(target.substr(1));
    fd_ = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    return fd_ >= 0;
}

// Starts the command with its standard input on a pipe and its output on /dev/null, so that
// nothing it says reaches the shell's screen. A command that cannot be started is not ready.
bool PrinterChannel::openCommand(const std::string& command) {
    std::vector<std::string> words = splitAtBlanks(command);
    if (words.empty()) return false;
    std::string program = findProgram(words[0]);
    if (program.empty()) return false;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int data[2], status[2];
    if (pipe2(data, O_CLOEXEC) != 0) return false;
    if (pipe2(status, O_CLOEXEC) != 0) {
        ::close(data[0]), ::close(data[1]);
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        ::close(data[0]), ::close(data[1]), ::close(status[0]), ::close(status[1]);
        return false;
    }
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        dup2(data[0], 0);
        if (null >= 0) dup2(null, 1), dup2(null, 2);
        signal(SIGPIPE, SIG_DFL);
        execv(program.c_str(), argv.data());
        int err = errno;
        (void)!::write(status[1], &err, sizeof err);
        _exit(127);
    }
    ::close(data[0]);
    ::close(status[1]);
    int err = 0;
    ssize_t n;
    do n = ::read(status[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    ::close(status[0]);
    child_ = pid;
    fd_ = data[1];
    if (n > 0) {   // exec failed: the child has ended
        close();
        return false;
    }
    return true;
}

bool PrinterChannel::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    // A print command that ended early must not kill the shell with SIGPIPE.
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved);
    bool ok = writeAll(fd_, bytes);
    sigaction(SIGPIPE, &saved, nullptr);
    return ok;
}

bool PrinterChannel::close() {
    bool ok = true;
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && child_ < 0) ok = false;
        fd_ = -1;
    }
    if (child_ > 0) {
        int st = 0;
        while (waitpid(child_, &st, 0) < 0 && errno == EINTR) {
        }
        ok = ok && WIFEXITED(st) && WEXITSTATUS(st) == 0;
        child_ = -1;
    }
    return ok;
}

}  // namespace shell
