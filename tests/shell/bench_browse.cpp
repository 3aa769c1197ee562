// Browsing large files: End, then PgDn and Down near the end, on 10,000 and 1,000,000 lines.
// Each refill reopens the file; the block index keeps a refill far into a file cheap. The first
// End on LF, CR LF and CR files of short and long lines runs beside `wc -l` on the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console/headless.h"
#include "core/state.h"
#include "windows/windows.h"

namespace fs = std::filesystem;

namespace {

std::string makeFile(int lines) {
    std::string path = (fs::temp_directory_path() / ("bench_browse_" + std::to_string(::getpid()) + "_" +
                                                     std::to_string(lines) + ".txt")).string();
    if (!fs::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= lines; ++i) out << "ligne " << i << " de l'algorithme, avec du texte\r\n";
    }
    return path;
}

// A file of `lines` lines ending in LF (0), CR LF (1) or CR (2); short lines (about 14 bytes)
// or long ones (about 45).
std::string makeFile(int lines, int ending, bool longLines) {
    static const char* const kEnds[] = {"\n", "\r\n", "\r"};
    // Kept between runs: the largest take a while to write.
    std::string path = (fs::temp_directory_path() / ("bench_browse_" + std::to_string(lines) + "_" +
                                                     std::to_string(ending) + (longLines ? "_long" : "_short") +
                                                     ".txt")).string();
    if (!fs::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        std::string buf;
        for (int i = 1; i <= lines; ++i) {
            buf += "ligne ";
            buf += std::to_string(i);
            if (longLines) buf += " de l'algorithme, avec du texte";
            buf += kEnds[ending];
            if (buf.size() > (1 << 20)) {
                out << buf;
                buf.clear();
            }
        }
        out << buf;
    }
    return path;
}

// `wc -l` on the file, its output thrown away.
void runWc(const std::string& path) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        char* argv[] = {const_cast<char*>("wc"), const_cast<char*>("-l"), const_cast<char*>(path.c_str()), nullptr};
        ::execvp("wc", argv);
        ::_exit(127);
    }
    int status;
    ::waitpid(pid, &status, 0);
}

struct Session {
    console::HeadlessBackend dev;
    explicit Session(const std::string& path, bool warm) {
        shell::ResetShell(dev);
        shell::LoadWindow(1, path, "F", true);
        shell::g.win(1).isOpen = true;
        shell::DrawWindow(1, 1, 1, 60, 10, 1, 7, 3, 15, 2);
        if (!warm) shell::g.win(1).blocks.clear();
    }
};

// End on a file whose block index is empty: one pass over the file.
void BM_EndCold(benchmark::State& state) {
    std::string path = makeFile(static_cast<int>(state.range(0)));
    Session s(path, false);
    for (auto _ : state) {
        shell::g.win(1).blocks.clear();
        shell::GoToLastLine(1);
    }
}
BENCHMARK(BM_EndCold)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// End again, the file unchanged: the line count and block starts are known.
void BM_EndWarm(benchmark::State& state) {
    std::string path = makeFile(static_cast<int>(state.range(0)));
    Session s(path, true);
    shell::GoToLastLine(1);
    for (auto _ : state) shell::GoToLastLine(1);
}
BENCHMARK(BM_EndWarm)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// A refill at line 1 and near the last line cost about the same.
void BM_RefillAt(benchmark::State& state) {
    std::string path = makeFile(1'000'000);
    Session s(path, true);
    shell::GoToLastLine(1);
    int32_t line = static_cast<int32_t>(state.range(0));
    for (auto _ : state) shell::ReloadTextAround(1, line);
}
BENCHMARK(BM_RefillAt)->Arg(1)->Arg(999'950)->Unit(benchmark::kMicrosecond);

// PgUp and Down near the end: the buffer slides by 50 lines each time it leaves the stretch.
void BM_PageUpDownNearTheEnd(benchmark::State& state) {
    std::string path = makeFile(static_cast<int>(state.range(0)));
    Session s(path, true);
    shell::GoToLastLine(1);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) shell::PageUp(1);
        for (int i = 0; i < 10; ++i) shell::PageDown(1, false);
        for (int i = 0; i < 80; ++i) shell::LineUp(1);
        for (int i = 0; i < 80; ++i) shell::LineDown(1);
    }
}
BENCHMARK(BM_PageUpDownNearTheEnd)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The first End on a file (its index empty), beside `wc -l` on the same file. Arguments: line
// end (0 LF, 1 CR LF, 2 CR), long lines (0, 1), lines.
void firstEndArgs(benchmark::internal::Benchmark* b) {
    for (int lines : {1'000'000, 10'000'000})
        for (int longLines : {0, 1})
            for (int ending : {0, 1, 2}) b->Args({ending, longLines, lines});
}

void BM_FirstEnd(benchmark::State& state) {
    std::string path = makeFile(static_cast<int>(state.range(2)), static_cast<int>(state.range(0)), state.range(1) != 0);
    Session s(path, false);
    for (auto _ : state) {
        shell::g.win(1).blocks.clear();
        shell::GoToLastLine(1);
    }
    if (shell::g.win(1).lineNumber != state.range(2)) state.SkipWithError("wrong line count");
}
BENCHMARK(BM_FirstEnd)->Apply(firstEndArgs)->Unit(benchmark::kMillisecond);

void BM_WcL(benchmark::State& state) {
    std::string path = makeFile(static_cast<int>(state.range(2)), static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) runWc(path);
}
BENCHMARK(BM_WcL)->Apply(firstEndArgs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
