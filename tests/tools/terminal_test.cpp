// calvex on a real terminal (a pseudo-terminal): it reads typed lines, writes UTF-8, waits for
// Enter at the end, and leaves the terminal's modes as it found them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "console/cp437.h"
#include "q/terminal_console.h"
#include "tests/tools/support.h"

namespace {

const std::string kCalvex = TEST_BINARY_DIR "/bin/calvex";

class Pty {
public:
    // Starts calvex on a new pseudo-terminal; raw puts the terminal in raw mode first.
    Pty(const std::string& dir, const std::vector<std::string>& args, bool raw, unsigned short columns = 0) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        std::string slaveName = ptsname(master_);
        slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        if (columns) {
            winsize ws{};
            ws.ws_row = 25;
            ws.ws_col = columns;
            ioctl(slave_, TIOCSWINSZ, &ws);
        }
        if (raw) {
            termios t;
            tcgetattr(slave_, &t);
            cfmakeraw(&t);
            tcsetattr(slave_, TCSANOW, &t);
        }
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            int s = open(slaveName.c_str(), O_RDWR);
            dup2(s, 0);
            dup2(s, 1);
            dup2(s, 2);
            if (chdir(dir.c_str()) != 0) _exit(126);
            std::vector<char*> argv{const_cast<char*>(kCalvex.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            alarm(30);
            execv(kCalvex.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Pty() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    void type(const std::string& s) { (void)!write(master_, s.data(), s.size()); }
    // Reads until the text appears (or a few seconds pass).
    bool waitFor(const std::string& text) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (out.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) return out.find(text) != std::string::npos;
                out.append(buf, n);
            }
        }
        return true;
    }
    // Reads what comes within a fifth of a second.
    void drain() {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char buf[4096];
                ssize_t n = read(master_, buf, sizeof buf);
                if (n <= 0) return;
                out.append(buf, n);
            }
        }
    }
    bool running() {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
        return !exited_;
    }
    bool waitExit() {
        for (int i = 0; i < 100 && running(); ++i) usleep(50000);
        return exited_;
    }
    termios modes() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    std::string out;

private:
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
};

TEST(Terminal, ReadsTypedLinesAndWaitsForEnter) {
    qt::TempDir dir;
    qt::writeFile(dir.file("n.alg"), "ALGORITHME N ;\r\nVAR s : CHAINE ;\r\nDEBUT\r\n  LIRE (s) ;\r\n"
                                     "  ECRIRELN ('Bonjour ', s) ;\r\nFIN.\r\n");
    for (bool raw : {false, true}) {
        Pty pty(dir.path(), {"N.ALG", "N", "OUI", "3"}, raw);
        termios before = pty.modes();
        ASSERT_TRUE(pty.waitFor("s ? ")) << pty.out;
        pty.type("Zoé\n");
        ASSERT_TRUE(pty.waitFor("Appuyer sur Entrée pour revenir à VELMORANT")) << pty.out;
        EXPECT_NE(pty.out.find("Bonjour Zoé"), std::string::npos) << pty.out;
        usleep(100000);
        EXPECT_TRUE(pty.running());   // waiting for Enter
        pty.type("\n");
        EXPECT_TRUE(pty.waitExit());
        termios after = pty.modes();
        EXPECT_EQ(before.c_lflag, after.c_lflag) << "raw " << raw;
        EXPECT_EQ(before.c_iflag, after.c_iflag) << "raw " << raw;
        EXPECT_EQ(qt::readFile(dir.file("Donnees.Vlm")), "s = Zo\x82\r\n");
    }
}

// A line longer than the terminal goes on under it, broken at a blank; a word longer than a
// line is cut. Text is shown as soon as it is written, so a word already shown at the end of a
// line is not moved.
TEST(Terminal, LongLinesBreakAtABlank) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        std::string shown;
    } cases[] = {
        {"short", {"un deux\n"}, "un deux\n"},
        {"at the last blank", {"un deux trois quatre\n"}, "un deux\ntrois\nquatre\n"},
        {"blank just past the edge", {"abcdefghij klm\n"}, "abcdefghij\nklm\n"},
        {"long word cut", {"abcdefghijklmnop\n"}, "abcdefghij\nklmnop\n"},
        {"word after earlier text", {"un ", "abcdefghi\n"}, "un \nabcdefghi\n"},
        {"pieces of one line", {"un d", "eux tr", "ois quatre\n"}, "un deux tr\nois quatre\n"},
    };
    for (const auto& c : cases) {
        FILE* out = tmpfile();
        ASSERT_NE(out, nullptr);
        {
            q::TerminalConsole con(stdin, out, false);
            con.setWidth(10);
            for (const auto& w : c.writes) con.write(w);
        }
        fflush(out);
        rewind(out);
        std::string got;
        for (int ch; (ch = fgetc(out)) != EOF;) got.push_back(static_cast<char>(ch));
        fclose(out);
        EXPECT_EQ(got, c.shown) << c.name;
    }
}

TEST(Terminal, ALineWiderThanTheTerminalBreaksAtABlank) {
    qt::TempDir dir;
    qt::writeFile(dir.file("l.alg"), "ALGORITHME L ;\r\nDEBUT\r\n  ECRIRELN ('le petit chat est mort de rire en voyant la souris') ;\r\nFIN.\r\n");
    Pty pty(dir.path(), {"l.alg", "N", "OUI", "3"}, false, 20);
    ASSERT_TRUE(pty.waitFor("Appuyer sur")) << pty.out;
    EXPECT_NE(pty.out.find("le petit chat est\r\nmort de rire en\r\nvoyant la souris\r\n"), std::string::npos) << pty.out;
    pty.type("\n");
    EXPECT_TRUE(pty.waitExit());
}

// At the last message only Enter leaves: arrows, function keys and letters are read and
// dropped, nothing of them shown.
TEST(Terminal, TheLastMessageTakesEnterAndEchoesNothing) {
    qt::TempDir dir;
    qt::writeFile(dir.file("n.alg"), "ALGORITHME N ;\r\nDEBUT\r\n  ECRIRELN ('fini') ;\r\nFIN.\r\n");
    for (bool raw : {false, true}) {
        Pty pty(dir.path(), {"n.alg", "N", "OUI", "3"}, raw);
        termios before = pty.modes();
        ASSERT_TRUE(pty.waitFor("VELMORANT")) << pty.out;
        size_t shown = pty.out.size();
        pty.type("\x1b[A\x1bOP\x1b[15;5~abc \x7f\t");
        pty.drain();
        EXPECT_TRUE(pty.running());
        std::string after = pty.out.substr(shown);
        EXPECT_EQ(after.find_first_not_of("\r\n"), std::string::npos) << "raw " << raw << ": " << after;
        pty.type(raw ? "\r" : "\n");
        EXPECT_TRUE(pty.waitExit()) << "raw " << raw;
        termios end = pty.modes();
        EXPECT_EQ(before.c_lflag, end.c_lflag) << "raw " << raw;
    }
}

// At a LIRE, the keys that do not edit the line (arrows, function keys, Esc) are dropped, not
// typed into the value as escape sequences; Backspace and Ctrl+U erase what they erase on the
// screen too.
TEST(Terminal, KeysThatDoNotTypeAreDroppedFromATypedLine) {
    qt::TempDir dir;
    qt::writeFile(dir.file("n.alg"), "ALGORITHME N ;\r\nVAR a, b, c : ENTIER ; s : CHAINE ;\r\nDEBUT\r\n"
                                     "  LIRE (a, b, c, s) ;\r\n  ECRIRELN (a + b + c) ;\r\nFIN.\r\n");
    for (bool raw : {false, true}) {
        Pty pty(dir.path(), {"n.alg", "N", "OUI", "3"}, raw);
        ASSERT_TRUE(pty.waitFor("a ? ")) << pty.out;
        size_t shown = pty.out.size();
        pty.type("4\x1b[D\x1b[A\x1bOP\x1b[15;5~5\x7f" "2\n");
        ASSERT_TRUE(pty.waitFor("b ? ")) << pty.out;
        std::string echoed = pty.out.substr(shown);
        EXPECT_EQ(echoed.find('\x1b'), std::string::npos) << "raw " << raw << ": " << echoed;
        EXPECT_EQ(echoed.find("[D"), std::string::npos) << "raw " << raw << ": " << echoed;
        EXPECT_EQ(echoed.find("^["), std::string::npos) << "raw " << raw << ": " << echoed;
        pty.type("99\x15" "7\n");
        ASSERT_TRUE(pty.waitFor("c ? ")) << pty.out;
        pty.type("\x1b");   // Esc alone, then a digit
        usleep(150000);
        pty.type("1\n");
        ASSERT_TRUE(pty.waitFor("s ? ")) << pty.out;
        pty.type("Zo\xc3\xa9\x7f" "e\n");
        ASSERT_TRUE(pty.waitFor("Appuyer sur Entrée")) << pty.out;
        EXPECT_NE(pty.out.find("50"), std::string::npos) << pty.out;
        EXPECT_EQ(qt::readFile(dir.file("Donnees.Vlm")), "a = 42\r\nb = 7\r\nc = 1\r\ns = Zoe\r\n") << "raw " << raw;
        pty.type("\n");
        EXPECT_TRUE(pty.waitExit());
    }
}

TEST(Terminal, EndOfInputOnTheTerminalDoesNotHang) {
    qt::TempDir dir;
    qt::writeFile(dir.file("n.alg"), "ALGORITHME N ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n  LIRE (i) ;\r\nFIN.\r\n");
    Pty pty(dir.path(), {"n.alg", "N", "OUI", "3"}, false);
    ASSERT_TRUE(pty.waitFor("i ? "));
    pty.type("\x04");   // Ctrl+D: end of input
    ASSERT_TRUE(pty.waitFor("Appuyer sur Entrée")) << pty.out;
    EXPECT_NE(pty.out.find("plus rien à lire"), std::string::npos) << pty.out;
    usleep(100000);
    EXPECT_TRUE(pty.running()) << "the message is left on the screen until Enter";
    pty.type("\x04\x04");
    usleep(100000);
    EXPECT_TRUE(pty.running());
    pty.type("\x04");   // a third Ctrl+D leaves as Enter does
    EXPECT_TRUE(pty.waitExit());
}

// In a run the terminal's signal keys act on the algorithm: Ctrl+Z does not stop calvex while
// the shell waits for it, and Ctrl+\ interrupts like Ctrl+C, the exchange files written.
TEST(Terminal, SignalKeysInterruptTheRunButNeverStopOrKillCalvex) {
    qt::TempDir dir;
    qt::writeFile(dir.file("n.alg"), "ALGORITHME N ;\r\nVAR i : ENTIER ;\r\nDEBUT\r\n  LIRE (i) ;\r\n  ECRIRELN (i) ;\r\nFIN.\r\n");
    for (const char* key : {"\x1c", "\x03"}) {
        Pty pty(dir.path(), {"n.alg", "N", "OUI", "3"}, false);
        ASSERT_TRUE(pty.waitFor("i ? "));
        pty.type("\x1a");   // Ctrl+Z: ignored
        usleep(100000);
        EXPECT_TRUE(pty.running());
        pty.type(key);
        ASSERT_TRUE(pty.waitFor("Appuyer sur Entrée")) << pty.out;
        EXPECT_NE(pty.out.find("interrompue"), std::string::npos) << pty.out;
        pty.type("\n");
        EXPECT_TRUE(pty.waitExit());
        EXPECT_NE(qt::readFile(dir.file("Resultats.Vlm")).find("interrompue"), std::string::npos);
    }
}

}  // namespace
