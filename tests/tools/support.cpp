/*
 * Runs Q programs inside the test process and other programs as child processes, and hands back
 * what they produced. For a Q program, runQ compiles the source, feeds the typed lines through
 * ScriptConsole and fills an Outcome, whose methods turn code page 437 bytes into UTF-8 lines for
 * comparison. For a child process, input and output pass through files in the working directory,
 * which are read back once the child has ended and then deleted. TempDir and runQIn change the
 * current directory, which the whole process shares, so no other thread should rely on relative
 * paths meanwhile.
 */
#include "tests/tools/support.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "console/cp437.h"
#include "q/trace.h"

namespace qt {

// Gives the next scripted line in code page 437. Once the script is used up it returns false, the
// end of input, and leaves line untouched.
bool ScriptConsole::readLine(std::string& line) {
    if (next_ >= lines_.size()) return false;
    line = cp437::fromUtf8(lines_[next_++]);
    return true;
}

std::string utf8(std::string_view cp437Text) { return cp437::toUtf8(cp437Text); }

// CR LF ends a line rather than separating two: "a\r\n" gives one line, and "a\r\n\r\nb" gives
// "a", "" and "b". A lone CR or LF stays inside its line.
std::vector<std::string> splitCrlf(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t e = text.find("\r\n", start);
        // A last line without CR LF is kept as it is.
        if (e == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            break;
        }
        out.emplace_back(text.substr(start, e - start));
        start = e + 2;
    }
    return out;
}

static std::vector<std::string> toUtf8Lines(std::string_view text) {
    auto lines = splitCrlf(text);
    for (auto& l : lines) l = utf8(l);
    return lines;
}

std::vector<std::string> Outcome::results() const { return toUtf8Lines(run.results); }
std::vector<std::string> Outcome::data() const { return toUtf8Lines(run.data); }
std::vector<std::string> Outcome::traceLines() const { return toUtf8Lines(trace); }
std::string Outcome::error() const { return utf8(run.error); }
std::vector<std::string> Outcome::errors() const {
    std::vector<std::string> out;
    for (const auto& d : compiled->diags.sorted())
        out.push_back(std::to_string(d.line) + ":" + std::to_string(d.col) + " " + utf8(d.text));
    return out;
}

// After a compile error the Outcome comes back early, with the diagnostics in compiled, ran false
// and the run and trace left at their defaults.
Outcome runQ(std::string_view utf8Source, std::vector<std::string> input, Options o) {
    Outcome out;
    out.compiled = q::compile(utf8Source);
    if (!out.compiled->diags.empty()) return out;
    q::RunOptions opt;
    opt.fullTrace = o.fullTrace;
    opt.loopLimit = o.limit;
    opt.maxSteps = o.maxSteps;
    opt.maxDepth = o.maxDepth;
    // The same seed is passed on every call.
    opt.seeded = true;
    opt.seed = 42;
    // What the program writes to the console goes into con.shown and is lost on return; callers
    // see the output through run.results.
    ScriptConsole con(std::move(input));
    q::Trace trace(o.simulate);
    // The interpreter gets a trace only when simulating.
    out.run = q::run(out.compiled->program, out.compiled->source, opt, con, o.simulate ? &trace : nullptr);
    out.trace = trace.text();
    out.ran = true;
    return out;
}

Outcome runQIn(const std::string& dir, std::string_view utf8Source, std::vector<std::string> input, Options o) {
    std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    Outcome out = runQ(utf8Source, std::move(input), o);
    std::filesystem::current_path(back);
    return out;
}

std::string prog(std::string_view decls, std::string_view body) {
    return "ALGORITHME Essai ;\n" + std::string(decls) + "\nDEBUT\n" + std::string(body) + "\nFIN.\n";
}

// Binary mode keeps CR LF as stored. A file that cannot be opened gives "<absent>", which differs
// from the empty string of an empty file.
std::string readFile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<absent>";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

// The extension is compared with its dot and its case.
std::vector<std::string> namesIn(const std::string& dir, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == extension) names.push_back(e.path().stem().string());
    // A directory iterator promises no order; sorting keeps the list the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// Expects lines ended by LF alone: a CR already there would be kept and give CR CR LF.
std::string shipped(const std::string& utf8) {
    std::string out;
    for (char c : cp437::fromUtf8(utf8)) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

// Follows the same header rules as readHeader in the sample tests, for the input lines alone.
std::vector<std::string> sampleInput(const std::string& utf8) {
    std::vector<std::string> input;
    std::string head = utf8.substr(0, utf8.find('}'));
    const std::string key = "Entrée : ";
    for (size_t pos = 0; pos < head.size();) {
        size_t nl = head.find('\n', pos);
        std::string line = head.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? head.size() : nl + 1;
        size_t a = line.find_first_not_of(' ');
        // compare stops at the end of a short line, which then simply differs from the key.
        if (a != std::string::npos && line.compare(a, key.size(), key) == 0) input.push_back(line.substr(a + key.size()));
    }
    return input;
}

// Replaces a file that exists, and throws when it cannot be opened, so that a test does not go on
// without its input.
void writeFile(const std::string& path, std::string_view bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qtools-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so tmpl holds the real path only after
    // this call.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
    // Must be read before the change of directory, or the destructor would return to the directory
    // it is about to remove.
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

// Goes back before it removes the directory. The error_code forms keep the destructor from
// throwing. Nested objects must end in reverse order, as each restores the directory it found.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

// dir should be an absolute path: the child changes to it first and opens both files afterwards,
// so a relative path would be looked up from inside dir.
int runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
               const std::string& input, std::string* output, int timeoutSeconds) {
    std::string inPath = dir + "/.stdin", outPath = dir + "/.stdout";
    writeFile(inPath, input);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int in = open(inPath.c_str(), O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        // Both descriptors share one open file and its offset, so errors and output follow each
        // other instead of overwriting.
        dup2(out, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // A pending alarm survives execv. Its signal ends a program that does not handle it, and
        // the result is then -1.
        alarm(static_cast<unsigned>(timeoutSeconds));
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the stdio buffers
        // copied from the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = readFile(outPath);
    unlink(inPath.c_str());
    unlink(outPath.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// argv[0] must be the program's path, since posix_spawn does not search PATH.
int runIn(const std::string& dir, const std::vector<std::string>& argv, const std::string& input, std::string* output,
          int seconds) {
    // Gives each call its own file names, so that calls from several threads can share a
    // directory.
    static std::atomic<int> serial{0};
    std::string tag = std::to_string(serial++);
    std::string in = dir + "/.in" + tag, out = dir + "/.out" + tag;
    qt::writeFile(in, input);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // File actions run in the order they are added: the directory first, then the files, and
    // descriptor 2 copied from 1 once 1 is the output file.
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Stays -1 when the program cannot be started or runs past the deadline.
    int status = -1;
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) == 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int st = 0;
        for (;;) {
            // With WNOHANG the call returns 0 at once while the child runs, which leaves room to
            // check the deadline.
            pid_t w = waitpid(pid, &st, WNOHANG);
            if (w == pid) {
                status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Collects the killed child, so that no zombie is left and the output file is no
                // longer being written when it is read.
                waitpid(pid, &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    if (output) *output = qt::readFile(out);
    unlink(in.c_str());
    unlink(out.c_str());
    return status;
}

}  // namespace qt
