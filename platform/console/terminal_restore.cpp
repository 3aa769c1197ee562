#include "console/terminal_restore.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "console/terminal.h"

namespace console {

namespace {

// Everything the handlers touch is set before gActive, and only read afterwards.
int gTtyFd = -1;
int gWakeFd = -1;
termios gOriginal{};
char gUndo[1024];
size_t gUndoLength = 0;
termios gProgram{};                   // the device's own settings, put back after a stop
char gRedo[256];                      // what takes the screen again after a stop
size_t gRedoLength = 0;
bool gHaveProgram = false;
volatile sig_atomic_t gMouse = 0;     // mouse reports on: asked again after a stop
volatile sig_atomic_t gPaste = 0;     // bracketed paste on: asked again after a stop
volatile sig_atomic_t gContinued = 0; // stopped and continued while holding the terminal
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gHandedOver = 0;   // a child has the terminal (suspended device)
volatile sig_atomic_t gChild = 0;   // a child program holding the terminal, ended with the program
bool gArmed = false;
std::terminate_handler gPreviousTerminate = nullptr;

constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};
struct sigaction gOldExit[std::size(kExitSignals)], gOldFatal[std::size(kFatalSignals)], gOldWinch, gOldCont, gOldStop;
constexpr char kMouseOnBytes[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kPasteOnBytes[] = "\x1b[?2004h";

}  // namespace

void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

namespace {

// Ends the child that holds the terminal, so that nothing is left reading it: the same signal
// first, SIGKILL after a second.
void endChild(int sig) {
    pid_t pid = static_cast<pid_t>(gChild);
    if (pid <= 0) return;
    ::kill(pid, sig == SIGHUP ? SIGHUP : SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
        timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

void (*volatile gExitHook)(int) = nullptr;

// Runs once: a hung-up terminal ends the program twice over, by the failed read and by its
// SIGHUP, so the ending signals are held back until the program is gone.
void onExitSignal(int sig) {
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : kExitSignals) sigaddset(&ending, s);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    static volatile sig_atomic_t entered = 0;
    if (entered) return;
    entered = 1;
    endChild(sig);
    restoreTerminal();
    if (auto hook = gExitHook) hook(sig);
    ::_exit(128 + sig);
}

// The child goes too: left behind, it would go on reading the user's terminal.
void onFatalSignal(int sig) {
    endChild(sig);
    restoreTerminal();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) sigaction(sig, &gOldFatal[i], nullptr);
    raise(sig);   // delivered to the previous handler once this one returns
}

void onWindowChange(int) {
    int saved = errno;
    char b = 'w';
    if (gWakeFd >= 0) (void)!::write(gWakeFd, &b, 1);
    errno = saved;
}

void install(int sig, void (*handler)(int), struct sigaction* old, int flags);

// A stop (kill -TSTP, or a job-control shell's): the terminal is given back as on exit, the
// program stops, and once continued takes the terminal again; the SIGCONT wake repaints it.
// While a child holds the terminal the program simply stops, as without this handler.
void onStop(int) {
    int saved = errno;
    bool held = gActive && gHaveProgram && !gHandedOver;
    if (held) {
        writeAll(gTtyFd, gUndo, gUndoLength);
        tcsetattr(gTtyFd, TCSADRAIN, &gOriginal);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);   // stopped here until SIGCONT (an orphaned process group is not stopped)
    sigprocmask(SIG_BLOCK, &set, nullptr);
    install(SIGTSTP, onStop, nullptr, SA_RESTART);
    if (held) {
        tcsetattr(gTtyFd, TCSADRAIN, &gProgram);
        writeAll(gTtyFd, gRedo, gRedoLength);
        if (gMouse) writeAll(gTtyFd, kMouseOnBytes, sizeof kMouseOnBytes - 1);
        if (gPaste) writeAll(gTtyFd, kPasteOnBytes, sizeof kPasteOnBytes - 1);
        gContinued = 1;
        onWindowChange(0);
    }
    errno = saved;
}

void onTerminate() {
    restoreTerminal();
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

void onExit() { restoreTerminal(); }

// Fatal-signal handlers run on a stack of their own, so that a stack overflow is caught too.
void ensureSignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    static char* memory = nullptr;
    constexpr size_t kSize = 256 * 1024;
    if (!memory) memory = static_cast<char*>(std::malloc(kSize));
    if (!memory) return;
    stack_t ss{};
    ss.ss_sp = memory;
    ss.ss_size = kSize;
    sigaltstack(&ss, nullptr);
}

void install(int sig, void (*handler)(int), struct sigaction* old, int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, old);
}

}  // namespace

void setTerminalChild(int pid) { gChild = pid; }

void setExitHook(void (*hook)(int)) { gExitHook = hook; }

namespace detail {
void endOnHangup() {
    onExitSignal(SIGHUP);
    ::_exit(128 + SIGHUP);
}
}  // namespace detail

void restoreTerminal() {
    if (!gActive) return;
    gActive = 0;
    writeAll(gTtyFd, gUndo, gUndoLength);
    tcsetattr(gTtyFd, TCSAFLUSH, &gOriginal);
}

namespace detail {

void armRestore(int ttyFd, const termios& original, const std::string& undoBytes, int wakeFd) {
    gTtyFd = ttyFd;
    gWakeFd = wakeFd;
    gOriginal = original;
    gUndoLength = std::min(undoBytes.size(), sizeof gUndo);
    std::memcpy(gUndo, undoBytes.data(), gUndoLength);
    if (!gArmed) {
        for (size_t i = 0; i < std::size(kExitSignals); ++i) install(kExitSignals[i], onExitSignal, &gOldExit[i], 0);
        ensureSignalStack();
        for (size_t i = 0; i < std::size(kFatalSignals); ++i)
            install(kFatalSignals[i], onFatalSignal, &gOldFatal[i], SA_ONSTACK);
        install(SIGWINCH, onWindowChange, &gOldWinch, SA_RESTART);
        install(SIGCONT, onWindowChange, &gOldCont, SA_RESTART);   // back from a stop: repaint
        install(SIGTSTP, onStop, &gOldStop, SA_RESTART);
        static bool registered = false;
        if (!registered) {
            std::atexit(onExit);
            registered = true;
        }
        gPreviousTerminate = std::set_terminate(onTerminate);
        gArmed = true;
    }
    gActive = 1;
}

void setStopRedo(const termios& program, const std::string& enterBytes) {
    gHaveProgram = false;   // not used by a stop while half written
    gProgram = program;
    gRedoLength = std::min(enterBytes.size(), sizeof gRedo);
    std::memcpy(gRedo, enterBytes.data(), gRedoLength);
    gHaveProgram = true;
}

void setStopMouse(bool on) { gMouse = on ? 1 : 0; }
void setStopPaste(bool on) { gPaste = on ? 1 : 0; }

bool takeContinued() {
    if (!gContinued) return false;
    gContinued = 0;
    return true;
}

void setHandedOver(bool handedOver) { gHandedOver = handedOver ? 1 : 0; }

bool restoreActive() { return gActive != 0; }

void disarmRestore() {
    gActive = 0;
    gHandedOver = 0;
    if (!gArmed) return;
    for (size_t i = 0; i < std::size(kExitSignals); ++i) sigaction(kExitSignals[i], &gOldExit[i], nullptr);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
    sigaction(SIGWINCH, &gOldWinch, nullptr);
    sigaction(SIGCONT, &gOldCont, nullptr);
    sigaction(SIGTSTP, &gOldStop, nullptr);
    gHaveProgram = false;
    std::set_terminate(gPreviousTerminate);
    gWakeFd = -1;
    gArmed = false;
}

}  // namespace detail
}  // namespace console
