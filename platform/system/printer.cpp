// The printer: a file or device opened for appending, or a print command on a pipe.
#include "system/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/names.h"

namespace sys {

namespace {

// The program a command word names: a path when it holds a "/", else found along PATH.
std::optional<std::string> commandProgram(const std::string& word) {
    std::vector<std::string> dirs = pathDirectories();
    if (std::getenv("PATH") == nullptr) dirs = {"/usr/bin", "/bin"};
    auto found = findProgramIn(word, dirs);
    if (found && ::access(found->c_str(), X_OK) != 0) return std::nullopt;
    return found;
}

}  // namespace

std::string Printer::configured() {
    if (const char* p = std::getenv("VELMORANT_PRINTER")) return p;
    return commandProgram("lp") ? std::string("|lp") : std::string();
}

bool Printer::open() {
    close();
    std::string target = configured();
    if (target.empty()) return false;
    if (target[0] == '|') return openCommand(std::string_view(target).substr(1));
    fd_ = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    return fd_ >= 0;
}

// A command that cannot be started is not ready.
bool Printer::openCommand(std::string_view command) {
    std::vector<std::string> words = splitArguments(command, std::string_view::npos, true);
    if (words.empty()) return false;
    auto program = commandProgram(words[0]);
    if (!program) return false;
    words.erase(words.begin());
    return command_.start(*program, words);
}

bool Printer::write(std::string_view bytes) {
    if (command_.running()) return command_.write(bytes);
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool Printer::close() {
    bool ok = true;
    if (fd_ >= 0) {
        ok = ::close(fd_) == 0;
        fd_ = -1;
    }
    if (command_.running()) ok = command_.finish() && ok;
    return ok;
}

}  // namespace sys
