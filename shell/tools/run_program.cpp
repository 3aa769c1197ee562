// Starting a child program: found by name along the current directory and PATH, started with
// fork/exec (never through a shell), the terminal handed over while it runs. An exec failure is
// sent from the child to the parent through a close-on-exec pipe.
#include "tools/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/files.h"
#include "console/terminal.h"
#include "core/state.h"
#include "ui/ui.h"

namespace shell {

namespace {
constexpr size_t kMaxProgramName = 79;
constexpr size_t kMaxCommandTail = 126;
// Shown as "Erreur d'exécution": not in the error table.
constexpr int kOtherStartError = 99;

// The directories searched after the current one, in PATH order; an empty entry is the current
// directory, as for any POSIX lookup.
std::vector<std::string> pathDirectories() {
    std::vector<std::string> dirs;
    const char* path = std::getenv("PATH");
    if (!path) return dirs;
    std::string all = path;
    size_t start = 0;
    for (;;) {
        size_t colon = all.find(':', start);
        std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        dirs.push_back(dir.empty() ? "." : dir);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return dirs;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool isRegular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> programIn(const std::string& dir, const std::string& name, const std::string& stem) {
    for (const std::string* n : {&name, &stem}) {
        if (n->empty()) continue;
        auto found = sys::findExisting(joinPath(dir, *n));
        if (found && isRegular(*found)) return found;
    }
    return std::nullopt;
}

bool endsWithExe(const std::string& name) {
    return name.size() > 4 && sys::equalsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

// Ends the child after a failed exec, telling the parent why.
[[noreturn]] void failInChild(int pipeOut, int err) {
    ssize_t ignored = ::write(pipeOut, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}
}  // namespace

std::optional<std::string> FindProgram(const std::string& program) {
    std::string name = program.substr(0, kMaxProgramName);
    std::string stem = endsWithExe(name) ? name.substr(0, name.size() - 4) : std::string();
    if (name.find('/') != std::string::npos) return programIn("", name, stem);
    std::vector<std::string> dirs = pathDirectories();
    dirs.insert(dirs.begin(), ".");
    // Like any PATH lookup, a match that cannot be executed is used only when no other is found.
    std::optional<std::string> fallback;
    for (const std::string& dir : dirs) {
        auto found = programIn(dir, name, stem);
        if (!found) continue;
        std::string path = found->find('/') == std::string::npos ? "./" + *found : *found;
        if (::access(path.c_str(), X_OK) == 0) return path;
        if (!fallback) fallback = path;
    }
    return fallback;
}

std::vector<std::string> SplitArguments(const std::string& arguments) {
    std::string tail = arguments.substr(0, kMaxCommandTail);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && tail[i] == ' ') ++i;
        size_t start = i;
        while (i < tail.size() && tail[i] != ' ') ++i;
        if (i > start) words.push_back(tail.substr(start, i - start));
    }
    return words;
}

int StartErrorNumber(int err) {
    switch (err) {
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EACCES: case EPERM: return 5;
        case ENOMEM: return 8;
        case ENOEXEC: return 11;
        default: return kOtherStartError;
    }
}

int StartAndWait(const std::string& program, const std::string& arguments) {
    auto path = FindProgram(program);
    if (!path) return 2;
    std::vector<std::string> words = SplitArguments(arguments);
    std::vector<char*> argv;
    argv.push_back(path->data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return StartErrorNumber(errno);
    // While the child runs, the keyboard's interrupt keys belong to it alone.
    // Ctrl+Z too: a stop (and the repaint after it) would take the terminal from the child.
    struct sigaction ignore {}, oldInt {}, oldQuit {}, oldStop {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    ::sigaction(SIGTSTP, &ignore, &oldStop);

    con().suspend();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        struct sigaction deflt {};
        deflt.sa_handler = SIG_DFL;
        sigemptyset(&deflt.sa_mask);
        ::sigaction(SIGINT, &deflt, nullptr);
        ::sigaction(SIGQUIT, &deflt, nullptr);
        ::sigaction(SIGTSTP, &deflt, nullptr);
        ::execv(argv[0], argv.data());
        failInChild(report[1], errno);
    }
    int result = 0;
    if (pid < 0) {
        result = StartErrorNumber(errno);
    } else {
        console::setTerminalChild(pid);
        ::close(report[1]);
        report[1] = -1;
        int err = 0;
        ssize_t n;
        do n = ::read(report[0], &err, sizeof err);
        while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof err)) result = StartErrorNumber(err);
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        console::setTerminalChild(0);
    }
    ::close(report[0]);
    if (report[1] >= 0) ::close(report[1]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigaction(SIGTSTP, &oldStop, nullptr);
    con().resume();
    return result;
}

void RunProgram(const std::string& program, const std::string& arguments) {
    int result = StartAndWait(program, arguments);
    if (result == 0) return;
    // The table's entries 10 and 11 belong to the search; a bad format gets the general text.
    ShowError(result == 10 || result == 11 ? kOtherStartError : result);
}

std::optional<std::string> FindFileName(const std::string& name) {
    std::string path = sys::slashes(name);
    if (path.empty()) return std::nullopt;
    if (auto found = sys::findExisting(path)) return found;
    if (path.front() == '/') return std::nullopt;
    for (const std::string& dir : pathDirectories())
        if (auto found = sys::findExisting(joinPath(dir, path))) return found;
    return std::nullopt;
}

}  // namespace shell
