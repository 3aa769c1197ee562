// The terminal console device: the terminal's description and modes through ncursesw, frames
// written by ScreenWriter, input read raw from the tty and decoded by KeyDecoder (curses' keypad
// mode misses too many keys under tmux).
#include "console/terminal.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "console/cp437.h"
#include "console/terminal_device.h"
#include "console/terminal_restore.h"

namespace console {
namespace detail {

// Padding ($<5>, $<2*/>) asks tputs for a delay; the device writes its sequences itself, and
// terminals of today need none: it is dropped rather than shown.
std::string withoutPadding(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            size_t j = i + 2;
            while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.' || s[j] == '*' || s[j] == '/')) ++j;
            if (j < s.size() && s[j] == '>' && j > i + 2) {
                i = j;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

namespace {

// Text-mode colour numbers to curses colour numbers (curses counts RGB-wise: 1 red, 4 blue).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

std::string capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return withoutPadding(s);
}

// Glyphs go out as UTF-8 whatever the user's locale says: only the character type is set.
void useUtf8Characters() {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    if (set && std::strcmp(set, "UTF-8") == 0) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

}  // namespace


TerminalBackend::TerminalBackend() : last_(0, 0), padded_(0, 0) {
    useUtf8Characters();
    openTty();
    try {
        startCurses();
    } catch (...) {
        release();
        throw;
    }
}

void TerminalBackend::openTty() {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        inFd_ = outFd_ = fd;
        ownTty_ = true;
    } else if (isatty(0) && isatty(1)) {
        inFd_ = 0;
        outFd_ = 1;
    } else {
        throw std::runtime_error("pas de terminal : le programme doit être lancé dans un terminal");
    }
    if (tcgetattr(outFd_, &original_) != 0 || pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (ownTty_) ::close(fd);
        throw std::runtime_error("le terminal ne peut pas être préparé");
    }
}

void TerminalBackend::startCurses() {
    // Our handlers first, so that curses leaves the window-size signal to us.
    armRestore(outFd_, original_, std::string(kMouseOff) + std::string(kPasteOff) + std::string(kMetaOff), wake_[1]);
    cursesOut_ = fdopen(dup(outFd_), "w");
    cursesIn_ = fdopen(dup(inFd_), "r");
    if (cursesOut_) screen_ = newterm(nullptr, cursesOut_, cursesIn_);
    const char* term = std::getenv("TERM");
    std::string name = cp437::toUtf8(term ? term : "");   // shown as glyphs: it goes to standard error
    if (!screen_) {
        disarmRestore();
        throw std::runtime_error("terminal inconnu (TERM=" + name + ")");
    }
    set_term(screen_);
    if (capability("cup").empty()) {   // a full-screen program cannot work without it
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        disarmRestore();
        throw std::runtime_error("le terminal (TERM=" + name + ") ne sait pas placer le curseur");
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    typeahead(-1);   // a frame is never cut short by waiting input
    scrollok(stdscr, FALSE);
    termios t{};
    if (tcgetattr(outFd_, &t) == 0) {   // Ctrl+S and Ctrl+Q are keys, not flow control
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | ISTRIP);
        t.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | IEXTEN | ECHO);
        t.c_oflag &= ~static_cast<tcflag_t>(OCRNL | ONOCR | ONLRET);   // CR moves to the row's start
        tcsetattr(outFd_, TCSANOW, &t);
        def_prog_mode();
        setStopRedo(t, capability("smcup") + std::string(kMetaOn));
    }
    setupColours();
    cup_ = capability("cup");
    writer_ = ScreenWriter(profile());
    cursorOn_ = capability("cnorm");
    clearScreen_ = capability("clear");
    enterScreen_ = capability("smcup");
    plainText_ = capability("sgr0");
    if (std::string ss = capability("Ss"); !ss.empty()) {
        // steady block and underline, as the text-mode cursor's two shapes
        shapeBlock_ = tiparm(ss.c_str(), 2);
        shapeNormal_ = tiparm(ss.c_str(), 4);
        shapeReset_ = capability("Se");
        if (shapeReset_.empty()) shapeReset_ = tiparm(ss.c_str(), 0);
    }
    readSize();
    // curses' one update: the alternate screen taken and cleared. The frames are the screen
    // writer's.
    werase(stdscr);
    wrefresh(stdscr);
    sendRaw(kMetaOn);
    armRestore(outFd_, original_, undoBytes(), wake_[1]);
    if (tooSmall_) showNotice();
}

void TerminalBackend::setupColours() {
    const char* noColour = std::getenv("NO_COLOR");
    if ((noColour && *noColour) || !has_colors()) return;
    start_color();
    if (COLORS < 8 || COLOR_PAIRS < 64) return;
    colours_ = true;
    sixteen_ = COLORS >= 16 && COLOR_PAIRS > 128;
}

// The sequences the screen writer may use, from the terminal's description. Anything it does not
// recognise is left out: cursor addressing in another form is used for every move, a missing
// look is not shown, a terminal without its colour sequences is driven as a monochrome one.
TerminalProfile TerminalBackend::profile() const {
    using Colours = TerminalProfile::Colours;
    auto with = [](const std::string& cap, int a, int b = 0) {
        return cap.empty() ? cap : withoutPadding(tiparm(cap.c_str(), a, b));
    };
    TerminalProfile p;
    p.colours = !colours_ ? Colours::None : sixteen_ ? Colours::Sixteen : Colours::Eight;
    if (with(cup_, 4, 9) != "\x1b[5;10H") {
        std::string cup = cup_;
        p.address = [cup](int row, int column) { return withoutPadding(tiparm(cup.c_str(), row, column)); };
    }
    p.relativeMoves = capability("cr") == "\r" && capability("cub1") == "\b" && with(capability("cuf"), 3) == "\x1b[3C" &&
                      with(capability("cub"), 3) == "\x1b[3D" && with(capability("cuu"), 3) == "\x1b[3A" &&
                      with(capability("cud"), 3) == "\x1b[3B";
    p.reset = capability("sgr0");
    p.bold = capability("bold");
    p.blink = capability("blink");
    p.reverse = capability("rev");
    p.underline = capability("smul");
    p.dim = capability("dim");
    if (p.reset.empty()) p.bold = p.blink = p.reverse = p.underline = p.dim = "", p.colours = Colours::None;
    if (p.colours != Colours::None) {
        // setaf counts RGB-wise (1 red, 4 blue); the older setf counts as the text mode does.
        std::string af = capability("setaf"), ab = capability("setab"), f = capability("setf"), b = capability("setb");
        bool ansi = !af.empty() && !ab.empty();
        for (int c = 0; c < 16; ++c)
            p.foreground[c] = ansi ? with(af, kCursesColour[c & 7] + (c & 8)) : with(f, c);
        for (int c = 0; c < 8; ++c) p.background[c] = ansi ? with(ab, kCursesColour[c]) : with(b, c);
        for (int c = 0; c < (p.colours == Colours::Sixteen ? 16 : 8); ++c)
            if (p.foreground[c].empty() || (c < 8 && p.background[c].empty())) p.colours = Colours::None;
    }
    p.hideCursor = capability("civis");
    p.showCursor = capability("cnorm");
    p.autoMargin = tigetflag("am") > 0;
    p.lateWrap = tigetflag("xenl") > 0;
    p.marginsOff = capability("rmam");
    p.marginsOn = capability("smam");
    p.eraseKeepsColour = tigetflag("bce") > 0;
    p.scrolling = with(capability("csr"), 2, 20) == "\x1b[3;21r" && with(capability("indn"), 3) == "\x1b[3S" &&
                  with(capability("rin"), 3) == "\x1b[3T";
    p.repeat = with(capability("rep"), 'x', 5) == "x\x1b[4b";
    return p;
}

// What undoes the modes the device sets itself, before curses leaves the screen.
std::string TerminalBackend::modesOff() const {
    std::string s(kMouseOff);
    s += kPasteOff;
    s += kMetaOff;
    if (shapeUsed_) s += shapeReset_;
    s += cursorOn_;
    return s;
}

// What undoes all of it when curses cannot be used (signals, fatal exits).
std::string TerminalBackend::undoBytes() const { return modesOff() + capability("sgr0") + capability("rmcup"); }

void TerminalBackend::sendRaw(std::string_view bytes) {
    if (cursesOut_) fflush(cursesOut_);
    writeAll(outFd_, bytes);
}

TerminalBackend::~TerminalBackend() { release(); }

// Gives the terminal back and frees what the device holds (also after a failed start).
void TerminalBackend::release() {
    if (screen_) {
        if (restoreActive()) {
            if (!suspended_) sendRaw(modesOff());
            endwin();
        }
        delscreen(screen_);
        screen_ = nullptr;
    }
    tcflush(inFd_, TCIFLUSH);   // late mouse reports and keys are not the next program's input
    disarmRestore();
    if (cursesOut_) fclose(cursesOut_);
    if (cursesIn_) fclose(cursesIn_);
    cursesOut_ = cursesIn_ = nullptr;
    for (int& fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (ownTty_) ::close(outFd_);
    ownTty_ = false;
}

uint64_t TerminalBackend::nowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TerminalBackend::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace detail

std::unique_ptr<Backend> openTerminal() { return std::make_unique<detail::TerminalBackend>(); }

}  // namespace console
