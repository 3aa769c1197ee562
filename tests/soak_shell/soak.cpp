#include "tests/soak_shell/soak.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "tests/support/watchdog.h"
#include "core/main_program.h"
#include "tools/search.h"
#include "core/state.h"

namespace soakshell {

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> gBeats{0};

std::string lines(int count, const std::string& prefix, int longEvery = 0) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        s += prefix + std::to_string(i);
        if (longEvery && i % longEvery == 0) s += " " + std::string(150, 'x') + " fin";
        s += "\r\n";
    }
    return s;
}

// The trace of a simulation: numbered steps, a loop exit and a module end.
std::string traceText() {
    std::string s;
    for (int i = 1; i <= 40; ++i) {
        std::string n = std::to_string(1 + (i * 7) % 30);
        s += std::string(3 - n.size(), '0') + n + "x := " + std::to_string(i) + "\r\n";
        if (i % 9 == 0) s += n + std::string(3 - n.size(), ' ') + "+++ Sortie boucle \"POUR\"\r\n";
        if (i % 13 == 0) s += "   <<< Fin module calcul\r\n";
    }
    return s;
}

// A working directory of its own with sample algorithms, the exchange files the stand-in tools
// leave behind, PATH to the stand-ins and the printer in a file; everything undone at the end.
class Workspace {
public:
    Workspace() {
        old_ = fs::current_path();
        static int count = 0;
        dir_ = fs::temp_directory_path() / ("velmorant_soak_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
        fs::create_directories(dir_ / "sub");
        write("somme.alg", "ALGORITHME somme\r\nDEBUT\r\n  s := 0\r\nFIN\r\n");
        write("long.alg", lines(260, "ligne ", 7));
        write("vide.alg", "");
        write("bords.alg", "sans fin de ligne\nLF seul\r\nCR LF\r\n\r\n\tavec tabulation\r\nderniere");
        write("sub/autre.alg", lines(12, "autre "));
        // UTF-8: a name, accented lines, a line longer than a window line; a name with a line end.
        write("élève.alg", "ALGO élève\r\n  ÉCRIRE(\"déjà\")\r\n" + std::string(100, 'x') + "ééééééééééééééééééééééééééééé\r\nFIN\r\n");
        write("a\nb.alg", "ALGO a\r\n");
        write("out/Fcompil.Vlm", lines(130, "listing "));
        write("out/Donnees.Vlm", "donnee 1\r\n");
        write("out/Resultats.Vlm", lines(30, "resultat "));
        write("out/Simulation.Vlm", traceText());
        write("out/Erreur.Vlm", "0\r\n");
        fs::current_path(dir_);
        save("PATH"), save("VELMORANT_PRINTER"), save("STANDIN_FILES"), save("STANDIN_LOG");
        ::setenv("PATH", (std::string(STANDINS_DIR) + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("VELMORANT_PRINTER", (dir_ / "printer.txt").c_str(), 1);
        ::setenv("STANDIN_FILES", (dir_ / "out").c_str(), 1);
        ::setenv("STANDIN_LOG", (dir_ / "standin.log").c_str(), 1);
    }
    ~Workspace() {
        for (const auto& [name, value] : saved_) {
            if (value.first) ::setenv(name.c_str(), value.second.c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    long printed() const {
        std::error_code ec;
        auto n = fs::file_size(dir_ / "printer.txt", ec);
        return ec ? 0 : static_cast<long>(n);
    }

private:
    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    void save(const char* name) {
        const char* v = std::getenv(name);
        saved_.push_back({name, {v != nullptr, v ? v : ""}});
    }
    fs::path dir_, old_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_;
};

// The device: whenever the shell waits for a key and none is queued, `onWait` runs (the checks,
// then the next key).
class SoakDevice : public console::HeadlessBackend {
public:
    std::optional<console::InputEvent> poll(int timeoutMs) override {
        if (inputEmpty() && onWait) onWait();
        return HeadlessBackend::poll(timeoutMs);
    }
    std::function<void()> onWait;
};

// The keys the shell answers to, in script form; some more than once, to weigh them.
const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {
            "<F1>", "<F2>", "<F3>", "<F4>", "<F5>", "<F6>", "<F7>", "<F8>", "<F9>", "<F10>", "<Shift+F6>",
            "<Ctrl+F5>", "<Ctrl+F7>", "<Ctrl+F9>", "<Alt+F3>", "<F6>", "<F9>", "<F9>", "<F3>",
            "<Alt+S>", "<Alt+T>", "<Alt+X>", "<Alt+A>", "<Alt+E>", "<Alt+O>", "<Alt+M>", "<Alt+I>", "<Alt+R>",
            "<Alt+U>", "<Ctrl+L>", "<Ctrl+L>",
            "<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<End>", "<PgUp>", "<PgDn>", "<Ctrl+Home>",
            "<Ctrl+Left>", "<Ctrl+Right>", "<Ctrl+PgUp>", "<Ctrl+PgDn>", "<Del>", "<Backspace>",
            "<Up>", "<Down>", "<Up>", "<Down>", "<PgUp>", "<PgDn>", "<Left>", "<Right>",
            "<Enter>", "<Enter>", "<Enter>", "<Enter>", "<Esc>", "<Esc>", "<Esc>", "<Esc>", "<Space>", "<Space>",
            "\\", ".", "*", "C", "F", "T", "B", "S", "P", "N",
        };
        for (char c = 'a'; c <= 'z'; ++c) v.push_back(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) v.push_back(std::string(1, c));
        return v;
    }();
    return names;
}

// Key sequences that reach the parts of the shell the soak must see often.
const std::vector<std::vector<std::string>>& macros() {
    static const std::vector<std::vector<std::string>> m = {
        {"<Alt+S>", "<F3>", "<Down>", "<Enter>"},
        {"<Alt+S>", "s", "o", "m", "m", "e", "<Enter>"},
        {"<Alt+S>", "<F3>", "<End>", "<Enter>"},
        {"<Alt+T>", "<F9>", "<F9>", "<Ctrl+F9>"},
        {"<Alt+T>", "<F9>", "<Ctrl+F7>", "<F9>", "<F9>"},
        {"<Alt+X>", "<F3>", "<PgDn>", "<Enter>"},
        {"<Alt+A>", "l", "o", "n", "g", "<Enter>"},
        {"<F10>", "s", "<F3>", "<Enter>"},
        {"<F10>", "t"},
        {"<Alt+R>", "l", "i", "g", "n", "e", " ", "2", "<Enter>"},
        {"<Alt+R>", "x", "<Enter>", "<Ctrl+L>", "<Ctrl+L>"},
        {"<Alt+M>", "*", ".", "a", "l", "g", "<Enter>"},
        {"<Alt+M>", "s", "u", "b", "\\", "*", ".", "a", "l", "g", "<Enter>"},
        {"<Alt+M>", "v", "i", "d", "e", ".", "a", "l", "g", "<Enter>"},
        {"<F8>", "c", "<Up>", "<Up>", "f", "<Down>"},
        {"<Ctrl+F5>", "<Right>", "<Down>", "<Ctrl+Right>", "<Ctrl+PgDn>", "<Left>", "<Up>"},
        {"<Alt+I>", "1", "<Enter>"},
        {"<Alt+I>", "6", "<Enter>"},
        {"<F10>", "i", "5", "<Enter>"},
        {"<Alt+U>", "<PgDn>", "<End>", "<Alt+I>"},
        {"<End>", "<Up>", "<PgUp>"},
    };
    return m;
}

// The quit box: its middle line at column 15 of screen row 13, white on blue (the guide of the
// usage viewer quotes its text too).
bool quitBoxShown(const console::HeadlessBackend& dev) {
    const console::CellBuffer& s = dev.screen();
    return s.rowText(12).find("║  Voulez-vous réellement quitter VELMORANT ? ( O/N )  ║") != std::string::npos &&
           s.at(14, 12).attr == 0x1F && s.at(14, 12).ch == 0xBA;
}

class Generator {
public:
    Generator(uint32_t seed, int budget) : rng_(seed), budget_(budget) {}

    std::optional<std::string> next(const console::HeadlessBackend& dev) {
        if (budget_ <= 0) return std::nullopt;
        --budget_;
        if (quitBoxShown(dev)) {
            queue_.clear();
            int r = rnd(100);
            return r < 88 ? "n" : r < 92 ? "N" : "o";
        }
        if (queue_.empty()) {
            if (rnd(100) < 12) {
                const auto& m = macros()[static_cast<size_t>(rnd(static_cast<int>(macros().size())))];
                queue_.assign(m.begin(), m.end());
            } else {
                queue_.push_back(keyNames()[static_cast<size_t>(rnd(static_cast<int>(keyNames().size())))]);
            }
        }
        std::string k = queue_.front();
        queue_.erase(queue_.begin());
        return k;
    }

private:
    int rnd(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    std::mt19937 rng_;
    int budget_;
    std::vector<std::string> queue_;
};

void observe(const console::HeadlessBackend& dev, Coverage& seen) {
    std::string status = dev.screen().rowText(24);
    auto has = [&](const char* text) { return status.find(text) != std::string::npos; };
    if (has("Erreur :")) ++seen.errorLines;
    if (has("F3:Selectionner")) ++seen.prompts;
    if (has("Choisir une option")) ++seen.menus;
    if (has(":Tailler")) ++seen.moveMode;
    if (has(":Contour")) ++seen.colourMode;
    if (has("F9:Pas")) ++seen.replaySteps;
    if (has("ALT-I")) ++seen.usageViewer;
    if (dev.screen().rowText(1).find(" A I D E ") != std::string::npos) ++seen.helpScreens;
}


// Runs sessions of the shell on keys from `next` until it gives none or a check fails.
void drive(const std::function<std::optional<std::string>(const console::HeadlessBackend&)>& next,
           Result& res) {
    Workspace ws;
    SoakDevice dev;
    // Keys without a change of the screen: a box that no key of the set leaves would show so.
    std::string lastScreen;
    int unchanged = 0;
    // Once the keys are done or a check failed, no more keys: the script is spent, and the shell
    // winds down from wherever it waits and returns (the reads meanwhile do not feed the
    // watchdog, so that a loop that never ends is caught).
    bool done = false;
    dev.onWait = [&] {
        if (done) return;
        ++gBeats;
        res.failure = checkInvariants(dev);
        if (res.failure.empty()) {
            std::string now = dev.screenText();
            unchanged = now == lastScreen ? unchanged + 1 : 0;
            lastScreen = std::move(now);
            if (unchanged >= 600) res.failure = "the screen did not change for 600 keys";
        }
        if (!res.failure.empty()) {
            done = true;
            return;
        }
        observe(dev, res.seen);
        auto k = next(dev);
        if (!k) {
            done = true;
            return;
        }
        res.keys.push_back(*k);
        ++res.seen.keys;
        dev.type(*k);
    };
    for (;;) {
        ++res.seen.sessions;
        shell::ResetShell(dev);
        try {
            shell::RunShell();
            if (!shell::con().inputEnded()) {
                ++res.seen.quits;
                continue;
            }
        } catch (const shell::RunTimeError& e) {
            res.failure = "run-time error: " + e.message();
        } catch (const std::exception& e) {
            res.failure = std::string("exception: ") + e.what();
        }
        break;
    }
    dev.onWait = nullptr;
    res.seen.toolRuns = dev.suspends();
    res.seen.printed = ws.printed();
}

}  // namespace

Result run(uint32_t seed, int keys) {
    soaktest::Watchdog dog(gBeats, seed, "key");
    Generator gen(seed, keys);
    Result res;
    drive([&](const console::HeadlessBackend& dev) { return gen.next(dev); }, res);
    return res;
}

std::string replay(const std::vector<std::string>& keys) {
    size_t i = 0;
    Result res;
    drive([&](const console::HeadlessBackend&) { return i < keys.size() ? std::optional<std::string>(keys[i++]) : std::nullopt; },
          res);
    return res.failure;
}

std::vector<std::string> minimise(std::vector<std::string> keys, const std::string& failure) {
    // The same fault: the same message up to its first number (positions may move).
    auto kind = [](const std::string& f) { return f.substr(0, f.find_first_of("0123456789")); };
    auto same = [&](const std::vector<std::string>& k) { return kind(replay(k)) == kind(failure); };
    for (size_t chunk = std::max<size_t>(1, keys.size() / 2); chunk >= 1; chunk /= 2) {
        for (size_t at = 0; at < keys.size();) {
            std::vector<std::string> shorter(keys.begin(), keys.begin() + static_cast<long>(at));
            shorter.insert(shorter.end(), keys.begin() + static_cast<long>(std::min(keys.size(), at + chunk)), keys.end());
            if (!shorter.empty() && same(shorter)) keys = std::move(shorter);
            else at += chunk;
        }
        if (chunk == 1) break;
    }
    return keys;
}

}  // namespace soakshell
