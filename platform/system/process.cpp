// Starting children with fork/exec. An exec failure is sent from the child to the parent through
// a close-on-exec pipe, so that the parent tells "could not start" from "ran and failed".
#include "system/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "system/names.h"

namespace sys {

namespace {

// A bare ".exe" does not count, so the stem findProgramIn cuts from a match is never empty.
bool endsWithExe(std::string_view name) {
    return name.size() > 4 && equalsIgnoreCase(name.substr(name.size() - 4), ".exe");
}

// The program file in one directory: the name, else the name without ".Exe", each matched
// ignoring case.
std::optional<std::string> programIn(const std::string& dir, const std::string& name, const std::string& stem) {
    for (const std::string* n : {&name, &stem}) {
        // The stem is empty when the name has no ".exe" ending; then there is no second spelling
        // to look for.
        if (n->empty()) continue;
        auto found = findExisting(joinPath(dir, *n));
        if (found && isRegularFile(*found)) return found;
    }
    return std::nullopt;
}

// The pointers lead into path and words, so both must outlive the vector and stay unchanged until
// the exec. The callers build it before the fork, which leaves the child little to do but exec.
std::vector<char*> argumentVector(const std::string& path, std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

// Ends the child after a failed exec, telling the parent why.
[[noreturn]] void failInChild(int pipeOut, int err) {
    ssize_t ignored = ::write(pipeOut, &err, sizeof err);
    (void)ignored;
    ::_exit(127);
}

// The errno the child sent before it ended, or 0 when the pipe closed at its exec.
int readStartError(int pipeIn) {
    // The child's write end closes at its exec, and the read then gives 0 bytes. The caller must
    // have closed its own write end first, or this read would not return after a good start.
    int err = 0;
    ssize_t n;
    do n = ::read(pipeIn, &err, sizeof err);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

void waitFor(pid_t pid, int* status) {
    int ignored;
    while (::waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
    }
}

// old, when not null, receives the earlier action, so that the caller can put it back.
void setAction(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, old);
}

}  // namespace

std::optional<std::string> findProgramIn(std::string_view program, const std::vector<std::string>& dirs) {
    std::string name(program);
    // "Edit.EXE" gives the stem "Edit"; "edit" gives an empty one.
    std::string stem = endsWithExe(name) ? name.substr(0, name.size() - 4) : std::string();
    // A path leaves dirs unused, and the file is given back without a test for execute permission.
    if (name.find('/') != std::string::npos) return programIn("", name, stem);
    std::optional<std::string> fallback;
    for (const std::string& dir : dirs) {
        auto found = programIn(dir, name, stem);
        if (!found) continue;
        std::string path = found->find('/') == std::string::npos ? "./" + *found : *found;
        if (::access(path.c_str(), X_OK) == 0) return path;
        // The search goes on past a match that cannot be executed, since an executable one in a
        // later directory wins; the first such match is the one kept.
        if (!fallback) fallback = path;
    }
    return fallback;
}

std::optional<std::string> findProgram(std::string_view program) {
    std::vector<std::string> dirs = pathDirectories();
    dirs.insert(dirs.begin(), {".", programDirectory()});
    return findProgramIn(program, dirs);
}

std::vector<std::string> splitArguments(std::string_view arguments, size_t maxLength, bool tabs) {
    // The cut comes before the split and may fall inside a word: "ab cde" cut to 4 gives "ab" and
    // "c".
    std::string_view tail = arguments.substr(0, maxLength);
    auto blank = [tabs](char c) { return c == ' ' || (tabs && c == '\t'); };
    std::vector<std::string> words;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && blank(tail[i])) ++i;
        size_t start = i;
        while (i < tail.size() && !blank(tail[i])) ++i;
        if (i > start) words.emplace_back(tail.substr(start, i - start));
    }
    return words;
}

int runAndWait(const std::string& path, const std::vector<std::string>& args, const TerminalHandOver& terminal) {
    std::vector<std::string> words = args;
    std::vector<char*> argv = argumentVector(path, words);
    int report[2];
    // Neither signals nor terminal have been touched yet, so there is nothing to put back.
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    // While the child runs, the keyboard's interrupt keys belong to it alone; Ctrl+Z too: a stop
    // (and the repaint after it) would take the terminal from the child.
    struct sigaction oldInt {}, oldQuit {}, oldStop {};
    // Set before the fork, so that there is no moment when the child runs and the parent still
    // acts on these keys.
    setAction(SIGINT, SIG_IGN, &oldInt);
    setAction(SIGQUIT, SIG_IGN, &oldQuit);
    setAction(SIGTSTP, SIG_IGN, &oldStop);

    if (terminal.release) terminal.release();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        // Ignored signals stay ignored across an exec, so without this the program would not react
        // to Ctrl+C.
        for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) setAction(sig, SIG_DFL, nullptr);
        ::execv(argv[0], argv.data());
        failInChild(report[1], errno);
    }
    int result = 0;
    if (pid < 0) {
        result = errno;
        ::close(report[1]);
    } else {
        if (terminal.childStarted) terminal.childStarted(pid);
        ::close(report[1]);
        result = readStartError(report[0]);
        // A child whose exec failed is waited for too, or it would stay behind as a zombie.
        waitFor(pid, nullptr);
        // 0 withdraws the id, which the system may give to another process once the child has been
        // waited for.
        if (terminal.childStarted) terminal.childStarted(0);
    }
    ::close(report[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigaction(SIGTSTP, &oldStop, nullptr);
    // Runs after a failed fork or exec too, because release has been called by then.
    if (terminal.takeBack) terminal.takeBack();
    return result;
}

bool PipedChild::start(const std::string& path, const std::vector<std::string>& args) {
    // An earlier child gets its end of input and is waited for before its descriptor and id are
    // overwritten.
    finish();
    std::vector<std::string> words = args;
    std::vector<char*> argv = argumentVector(path, words);
    int data[2], report[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return false;
    if (::pipe2(report, O_CLOEXEC) != 0) {
        // The closes may change errno, which the caller is to find as the failed call left it.
        int e = errno;
        ::close(data[0]), ::close(data[1]);
        errno = e;
        return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        int e = errno;
        ::close(data[0]), ::close(data[1]), ::close(report[0]), ::close(report[1]);
        errno = e;
        return false;
    }
    if (pid == 0) {
        // The copies dup2 makes lack close-on-exec and survive the exec, while the pipe's own
        // descriptors close. The program thus holds no write end of its input and sees its end
        // once the parent closes data[1].
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(data[0], 0);
        if (null >= 0) ::dup2(null, 1), ::dup2(null, 2);
        setAction(SIGPIPE, SIG_DFL, nullptr);
        ::execv(argv[0], argv.data());
        failInChild(report[1], errno);
    }
    ::close(data[0]);
    ::close(report[1]);
    int err = readStartError(report[0]);
    ::close(report[0]);
    // Both fields are set before err is looked at, so that finish() can close the pipe and wait
    // for the child after a failed exec as well.
    pid_ = pid;
    fd_ = data[1];
    if (err != 0) {   // exec failed: the child has ended
        finish();
        errno = err;
        return false;
    }
    return true;
}

bool PipedChild::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    // A command that ended early must not end this program with SIGPIPE.
    struct sigaction saved {};
    // With the signal ignored, writing to a pipe nobody reads fails with EPIPE, and the loop ends
    // with false. The earlier action comes back after the loop.
    setAction(SIGPIPE, SIG_IGN, &saved);
    bool ok = true;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    ::sigaction(SIGPIPE, &saved, nullptr);
    return ok;
}

// The input is closed before the wait: a command that reads to the end of its input would
// otherwise never finish, nor would the wait. With no child it gives true, so a second call does
// no harm.
bool PipedChild::finish() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (pid_ <= 0) return true;
    int status = 0;
    waitFor(pid_, &status);
    pid_ = -1;
    // A child ended by a signal counts as failed, whatever it had done before.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sys
