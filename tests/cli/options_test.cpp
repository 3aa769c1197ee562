// The four programs' command lines, run as processes: standard input and the controlling terminal
// are a pseudo-terminal, standard output and error are pipes. Help, version, unknown options and
// wrong contract arguments must answer without touching the terminal (same modes, no byte sent
// to it) and without writing a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "system/options.h"

namespace {

namespace fs = std::filesystem;

// Must give an absolute path: the child changes to the test's directory before execv, and a
// relative path would then be looked up from there.
std::string program(const std::string& name) { return std::string(TEST_BINARY_DIR) + "/bin/" + name; }

// The defaults describe a failed run: an early return from run leaves status at -1 and modesKept
// false, so the tests' checks on them fail instead of passing on empty output.
struct Result {
    int status = -1;
    std::string out, err, tty;
    bool modesKept = false;
};

// Compares the four flag words and the control characters; line speeds are left out. Going field
// by field also keeps bytes of termios that carry no setting out of the comparison.
bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Runs the program in dir; `answer` is typed on the terminal once `prompt` shows on its output.
Result run(const std::string& name, const std::vector<std::string>& args, const fs::path& dir,
        const std::string& prompt = "", const std::string& answer = "") {
    Result r;
    int master = -1, slave = -1;
    // 25 rows by 80 columns; the two zeros are the size in pixels.
    winsize ws{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return r;
    termios before{};
    tcgetattr(slave, &before);
    // Line editing, echo and signal keys are forced on, so a program that switches one off and
    // doesn't restore it shows up as a difference. ICRNL turns a typed "\r" into the newline that
    // ends a line.
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_iflag |= ICRNL;
    tcsetattr(slave, TCSANOW, &before);
    // Read back after setting: the reference for sameModes is what the terminal really holds, not
    // what was asked for.
    tcgetattr(slave, &before);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return r;
    std::string path = program(name);
    pid_t pid = fork();
    if (pid == 0) {
        // The order matters: only a session leader without a controlling terminal can take one
        // with TIOCSCTTY, and setsid makes the child exactly that.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(master);
        // _exit, here and after execv, leaves the forked copy of the test process without running
        // its exit handlers or flushing its buffered output a second time.
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        // execv wants a null-terminated array of pointers to char. The strings stay owned by path
        // and args, which live until the program image is replaced.
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A pending alarm survives execv, so a program that hangs gets SIGALRM after 20 seconds
        // even if it has already closed its pipes; ended that way, it gives status -1.
        alarm(20);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The parent's copies of the write ends must go, otherwise the reads below never see end of
    // file and each run lasts until the deadline.
    close(out[1]);
    close(err[1]);
    // With no prompt to wait for, the answer counts as already given and nothing is typed.
    bool answered = prompt.empty();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
        // The terminal is read along with the pipes, so a program that writes a lot to any of the
        // three isn't blocked by a full buffer. The 200 ms limit lets the loop check the deadline
        // when nothing arrives.
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, 3, 200) < 0) break;
        char buf[4096];
        // Any event leads to a read, not just POLLIN: a closed pipe may report only POLLHUP, and
        // it is the read returning 0 that marks it as finished.
        if (fds[0].revents) {
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n > 0) r.out.append(buf, static_cast<size_t>(n));
            else outOpen = false;
        }
        if (fds[1].revents) {
            ssize_t n = read(err[0], buf, sizeof buf);
            if (n > 0) r.err.append(buf, static_cast<size_t>(n));
            else errOpen = false;
        }
        if (fds[2].revents & POLLIN) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) r.tty.append(buf, static_cast<size_t>(n));
        }
        // The search covers all output so far, so a prompt split over two reads is still found.
        // Bytes written to the master side reach the program as if typed.
        if (!answered && r.out.find(prompt) != std::string::npos) {
            answered = true;
            if (write(master, answer.data(), answer.size()) < 0) break;
        }
    }
    // A pipe still open here means the deadline passed or the loop broke off; without the kill,
    // waitpid could wait on a program that is still running.
    if (outOpen || errOpen) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal, the kill above included, is reported as -1, which no exit status can
    // equal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // What the program sent to the terminal after its pipes closed.
    for (;;) {
        // The zero timeout is enough because the program has already been waited for, so its
        // output is there to be read.
        pollfd p{master, POLLIN, 0};
        char buf[4096];
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        r.tty.append(buf, static_cast<size_t>(n));
    }
    // Read after waitpid, when the program has had its last chance to restore the modes. The
    // parent has kept the slave side open, so the settings outlast the program.
    termios after{};
    tcgetattr(slave, &after);
    r.modesKept = sameModes(before, after);
    close(out[0]);
    close(err[0]);
    close(master);
    close(slave);
    return r;
}

// A directory of its own for a run, removed with its contents at the end of the scope, so files()
// shows just what the test and the program put there.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "cli-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, hence the writable string, which holds the real
        // name afterwards.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path_ = tmpl;
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting by byte value gives the tests a fixed list to
        // compare with.
        std::sort(names.begin(), names.end());
        return names;
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name, std::ios::binary) << text; }

private:
    fs::path path_;
};

const char* const kPrograms[] = {"velmorant", "scrivel", "calvex", "alignor"};

// Options that every program answers the same way.
TEST(CommandLine, HelpVersionAndUnknownOptions) {
    // The first decisive option wins: "--help" before "-x" gives help and status 0, while "-x"
    // before "--help" gives status 2. Help also comes before any complaint about surplus
    // arguments, as "a b --help" shows.
    struct Case {
        std::vector<std::string> args;
        int status;
        bool usageOut, usageErr;
        std::string errHas;
    } cases[] = {
        {{"--help"}, 0, true, false, ""},
        {{"-h"}, 0, true, false, ""},
        {{"--help", "-x"}, 0, true, false, ""},
        {{"a", "b", "--help"}, 0, true, false, ""},
        {{"--version"}, 0, false, false, ""},
        {{"-V"}, 0, false, false, ""},
        {{"--bogus"}, 2, false, true, " : option inconnue : --bogus\n"},
        {{"-x", "--help"}, 2, false, true, " : option inconnue : -x\n"},
        {{"-v"}, 2, false, true, " : option inconnue : -v\n"},
    };
    for (const char* p : kPrograms)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p) + " " + c.args.front());
            TempDir dir;
            Result r = run(p, c.args, dir.path());
            EXPECT_EQ(r.status, c.status);
            std::string usage = std::string("Usage : ") + p + " ";
            if (c.usageOut) {
                // rfind with position 0 can match only at the start, so this is a prefix test.
                EXPECT_EQ(r.out.rfind(usage, 0), 0u) << r.out;
                EXPECT_NE(r.out.find("--version"), std::string::npos);
                EXPECT_EQ(r.err, "");
            } else if (c.status == 0) {
                EXPECT_EQ(r.out, std::string(p) + " " + sys::version() + "\n");
                EXPECT_EQ(r.err, "");
            }
            if (c.usageErr) {
                EXPECT_EQ(r.out, "");
                // The program name and errHas together must open the message, for example "calvex
                // : option inconnue : -v" and a newline; the usage may come anywhere after it.
                EXPECT_EQ(r.err.rfind(p + c.errHas, 0), 0u) << r.err;
                EXPECT_NE(r.err.find(usage), std::string::npos) << r.err;
            }
            EXPECT_TRUE(r.modesKept);
            EXPECT_EQ(r.tty, "") << "nothing goes to the terminal";
            EXPECT_TRUE(dir.files().empty());
        }
}

// Each usage names what the program reads and writes, its environment and where things are found.
TEST(CommandLine, UsagesNameTheFilesAndTheEnvironment) {
    struct Case {
        const char* program;
        std::vector<std::string> has;
    } cases[] = {
        {"velmorant", {"Algorithme.Vlm", "Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm", "Fcompil.Vlm", "Erreur.Vlm",
                       "Fichiers.Vlm", "Sim.Vlm", "EnvQ22.Txt", "demo2.txt", "../share/velmorant", "PATH",
                       "VELMORANT_PRINTER", "NO_COLOR"}},
        {"scrivel", {"FICHIER", "NOM.BAK", "NOM.SAV", "Scrivel.DSK", "Manuel22.HLP", "../share/velmorant",
                     "VELMORANT_PRINTER", "NO_COLOR"}},
        {"calvex", {"FICHIER S|N OUI|NON LIMITE", "Fcompil.Vlm", "Donnees.Vlm", "Resultats.Vlm", "Simulation.Vlm",
                    "CALVEX_ALEA", "VELMORANT_PRINTER", "NO_COLOR"}},
        {"alignor", {"FICHIER LARGEUR OUI|NON", "NOM.BAK", "Fcompil.Vlm", "Erreur.Vlm", "VELMORANT_PRINTER", "NO_COLOR"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Result r = run(c.program, {"--help"}, dir.path());
        for (const auto& word : c.has) EXPECT_NE(r.out.find(word), std::string::npos) << c.program << ": " << word;
        // i runs one past the last character so that a final line without a newline is measured
        // too. If the output does end in a newline, the extra round sees an empty line, which
        // passes.
        for (size_t i = 0, start = 0; i <= r.out.size(); ++i)
            if (i == r.out.size() || r.out[i] == '\n') {
                // Lines fit an 80-column terminal (counted in characters, not bytes).
                size_t chars = 0;
                // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9
                // and counts as one character.
                for (size_t k = start; k < i; ++k) chars += (static_cast<unsigned char>(r.out[k]) & 0xC0) != 0x80;
                EXPECT_LE(chars, 80u) << c.program << ": " << r.out.substr(start, i - start);
                start = i + 1;
            }
    }
}

// Wrong contract arguments: a French message naming the fault, status 2, nothing run or written.
TEST(CommandLine, WrongCountsAndValuesAreRefused) {
    // errHas may stand anywhere in the message. The limit cases refuse 0, 1000001, signs, blanks,
    // trailing letters and a number too big for 64 bits. "-4" and "-1" are reported as unknown
    // options, not as bad values, because of their dash.
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string errHas;
    } cases[] = {
        {"velmorant", {"prog.alg"}, "argument inattendu : prog.alg"},
        {"calvex", {}, "il faut quatre arguments"},
        {"calvex", {"a.alg"}, "il faut quatre arguments"},
        {"calvex", {"a.alg", "S", "OUI"}, "(3 donnés)"},
        {"calvex", {"", "S", "OUI", "3"}, "vide"},
        {"calvex", {"a.alg", "X", "OUI", "3"}, "mode « X »"},
        {"calvex", {"a.alg", "SN", "OUI", "3"}, "mode « SN »"},
        {"calvex", {"a.alg", "S", "PEUT", "3"}, "trace « PEUT »"},
        {"calvex", {"a.alg", "S", "NON", "0"}, "limite « 0 »"},
        {"calvex", {"a.alg", "S", "NON", "abc"}, "limite « abc »"},
        {"calvex", {"a.alg", "S", "NON", "5x"}, "limite « 5x »"},
        {"calvex", {"a.alg", "S", "NON", "+5"}, "limite « +5 »"},
        {"calvex", {"a.alg", "S", "NON", " 5"}, "limite «  5 »"},
        {"calvex", {"a.alg", "S", "NON", ""}, "limite «  »"},
        {"calvex", {"a.alg", "S", "NON", "1000001"}, "limite « 1000001 »"},
        {"calvex", {"a.alg", "S", "NON", "99999999999999999999"}, "limite"},
        {"calvex", {"a.alg", "S", "NON", "-4"}, "option inconnue : -4"},
        {"alignor", {}, "il faut trois arguments"},
        {"alignor", {"a.alg", "2"}, "(2 donnés)"},
        {"alignor", {"", "2", "OUI"}, "vide"},
        {"alignor", {"a.alg", "9", "OUI"}, "largeur « 9 »"},
        {"alignor", {"a.alg", "x", "OUI"}, "largeur « x »"},
        {"alignor", {"a.alg", "", "OUI"}, "largeur «  »"},
        {"alignor", {"a.alg", "2", "PEUT"}, "majuscules « PEUT »"},
        {"alignor", {"a.alg", "-1", "OUI"}, "option inconnue : -1"},
    };
    for (const auto& c : cases) {
        std::string shown = c.program;
        for (const auto& a : c.args) shown += " '" + a + "'";
        SCOPED_TRACE(shown);
        TempDir dir;
        // The named source exists, so a refusal can't come from a missing file.
        dir.write("a.alg", "ALGORITHME A ;\r\nDEBUT\r\nFIN.\r\n");
        Result r = run(c.program, c.args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string(c.program) + " : ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
        EXPECT_TRUE(r.modesKept);
        EXPECT_EQ(r.tty, "");
        EXPECT_EQ(dir.files(), std::vector<std::string>{"a.alg"}) << "nothing written";
    }
}

// "--" ends the options: a name that starts with "-" is a file name, and so is a lone "-".
TEST(CommandLine, EndOfOptionsAndALoneDash) {
    TempDir dir;
    dir.write("-a.alg", "algorithme A ;\r\ndebut\r\nfin.\r\n");
    Result r = run("alignor", {"--", "-a.alg", "2", "OUI"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // In byte order capitals come before small letters, so "-a.BAK" precedes "-a.alg".
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"-a.BAK", "-a.alg", "Erreur.Vlm", "Fcompil.Vlm"}));

    r = run("alignor", {"-", "2", "NON"}, dir.path());
    // Status 1 tells a file that can't be opened from a wrong command line, which gives 2; the
    // message is looked for on standard output here.
    EXPECT_EQ(r.status, 1) << "a file named \"-\" that is not there";
    EXPECT_NE(r.out.find("alignor : "), std::string::npos);

    // calvex asks for Enter on its terminal at the end, and gives the terminal back as it was.
    r = run("calvex", {"--", "-a.alg", "S", "non", "3"}, dir.path(), "Appuyer sur Entr", "\r");
    // The awaited prompt stops before the accented letter, so the match doesn't depend on how that
    // letter is encoded. Terminal output isn't checked in this run, since the typed Enter may be
    // echoed there.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Simulation de -a.alg"), std::string::npos) << r.out;
    EXPECT_TRUE(r.modesKept);
    EXPECT_TRUE(fs::exists(dir.path() / "Simulation.Vlm"));
}

}  // namespace
