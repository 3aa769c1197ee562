// draw_screens [OUTDIR [TOOLSDIR]]: runs the shell and the editor headless on a sample algorithm with a
// key script and writes pictures of their screens as SVG files in OUTDIR (default "docs"). The
// shell runs the real tools found in TOOLSDIR (default: the build's programs).
// SCREENS_SHOW=1 shows each screen as text on standard error.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/editorapp.h"
#include "console/headless.h"
#include "core/main_program.h"
#include "core/state.h"
#include "dialogs/clock.h"
#include "tests/screens/svg.h"

namespace fs = std::filesystem;

namespace {

// One step of a run: keys typed, then (when named) a picture of the screen once the program waits
// for more.
struct Step {
    std::string keys;
    std::string picture;   // file name in the output directory, "" for none
    std::string title;     // the picture's title
};

// The headless device that plays the steps: when a step's keys are used up and the program waits
// for a key (a read without time limit, or the idle wait of an event loop), the screen is taken
// and the next step's keys are typed.
class SteppedDevice : public console::HeadlessBackend {
public:
    SteppedDevice(std::deque<Step> steps, fs::path outDir) : steps_(std::move(steps)), outDir_(std::move(outDir)) {}

    std::optional<console::InputEvent> poll(int timeoutMs) override {
        while (inputEmpty() && timeoutMs != 0 && (current_ || !steps_.empty())) {
            if (current_) take(*current_);
            current_.reset();
            if (!steps_.empty()) {
                current_ = steps_.front();
                steps_.pop_front();
                type(current_->keys);
            }
        }
        if (inputEmpty() && timeoutMs != 0) {
            if (!ranOut_) {
                ranOut_ = true;   // the last step should have ended the program
                if (std::getenv("SCREENS_SHOW")) std::fprintf(stderr, "at the end:\n%s", screenText().c_str());
            }
        }
        return HeadlessBackend::poll(timeoutMs);
    }

    // Every step played and the program ended by its own keys.
    bool finished() const { return !ranOut_ && steps_.empty(); }
    const std::vector<std::string>& written() const { return written_; }

private:
    void take(const Step& step) {
        // SCREENS_SHOW=1: each screen as text on standard error, to write or mend a key script.
        if (std::getenv("SCREENS_SHOW")) std::fprintf(stderr, "after \"%s\":\n%s", step.keys.c_str(), screenText().c_str());
        if (step.picture.empty()) return;
        screens::SvgOptions options;
        options.title = step.title;
        options.cursor = &cursor();
        std::ofstream out(outDir_ / step.picture, std::ios::binary);
        out << screens::RenderSvg(screen(), options);
        if (!out.flush()) throw std::runtime_error("cannot write " + (outDir_ / step.picture).string());
        written_.push_back(step.picture);
    }

    std::deque<Step> steps_;
    std::optional<Step> current_;
    fs::path outDir_;
    std::vector<std::string> written_;
    bool ranOut_ = false;
};

// A scratch working directory holding a copy of a sample algorithm, left and removed at the end.
class Scratch {
public:
    Scratch(const fs::path& algorithm) : old_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "velmorant-screens-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        dir_ = pattern;
        fs::copy_file(algorithm, dir_ / algorithm.filename());
        fs::current_path(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        fs::current_path(old_, ec);
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path old_, dir_;
};

// The standard input and output of the run (and so of the tools it starts): the data that the
// algorithm reads, and a log of what the tools write on the terminal.
class Redirect {
public:
    Redirect(const fs::path& input, const fs::path& log) {
        savedIn_ = ::dup(0);
        savedOut_ = ::dup(1);
        int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (savedIn_ < 0 || savedOut_ < 0 || in < 0 || out < 0) throw std::runtime_error("cannot redirect the tools");
        std::fflush(stdout);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::close(in);
        ::close(out);
    }
    ~Redirect() {
        std::fflush(stdout);
        ::dup2(savedIn_, 0);
        ::dup2(savedOut_, 1);
        ::close(savedIn_);
        ::close(savedOut_);
    }

private:
    int savedIn_ = -1, savedOut_ = -1;
};

bool report(const char* what, const SteppedDevice& dev, const std::exception_ptr& failure) {
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "screens: %s: %s\n", what, e.what());
        } catch (...) {
            std::fprintf(stderr, "screens: %s: the key script ran out before the program ended\n", what);
        }
        return false;
    }
    if (!dev.finished()) {
        std::fprintf(stderr, "screens: %s: the program did not end at the end of its key script\n", what);
        return false;
    }
    for (const std::string& name : dev.written()) std::printf("%s\n", name.c_str());
    return true;
}

// The shell: a simulation of the sample, its menu, then a few steps of the trace replay.
bool ShellScreens(const fs::path& outDir, const fs::path& samples, const std::string& toolsDir) {
    Scratch scratch(samples / "somme.alg");
    {
        std::ofstream(scratch.dir() / "donnees.txt") << "4\n8\n15\n16\n23\n";
    }
    SteppedDevice dev({
                          {" <Alt+S>somme.alg<Enter>", "shell-simulation.svg", "Le shell après une simulation"},
                          {"<F10>", "shell-menu.svg", "Le menu F10 du shell"},
                          {"<Esc><Alt+T><F9><F9><F9><F9><F9><F9><F9><F9>", "shell-replay.svg",
                           "Un pas du rejeu de la trace"},
                          {"<Esc><Esc><Esc>O", "", ""},   // the end of the replay, its notice, then quit
                      },
                      outDir);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (toolsDir + ":/usr/bin:/bin").c_str(), 1);
    std::exception_ptr failure;
    {
        Redirect redirect(scratch.dir() / "donnees.txt", scratch.dir() / "outils.log");
        try {
            shell::ResetShell(dev);
            shell::RunShell();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    return report("shell", dev, failure);
}

// The editor with the sample open, at a fixed time of day.
bool EditorScreens(const fs::path& outDir, const fs::path& samples) {
    Scratch scratch(samples / "somme.alg");
    editor::ClockView::now = [] {
        std::tm t{};
        t.tm_hour = 10;
        t.tm_min = 24;
        t.tm_sec = 0;
        return t;
    };
    SteppedDevice dev({
                          {"", "editor.svg", "L'éditeur Scrivel avec un algorithme ouvert"},
                          {"<Alt+Q>", "", ""},
                      },
                      outDir);
    std::exception_ptr failure;
    try {
        editor::EditorApplication app(dev, {"somme.alg"});
        app.run();
    } catch (...) {
        failure = std::current_exception();
    }
    return report("editor", dev, failure);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir = fs::absolute(argc > 1 ? argv[1] : "docs");
    std::string toolsDir = fs::absolute(argc > 2 ? argv[2] : SCREENS_TOOLS_DIR).string();
    fs::path samples = SCREENS_SAMPLES_DIR;
    try {
        fs::create_directories(outDir);
        bool ok = ShellScreens(outDir, samples, toolsDir);
        ok = EditorScreens(outDir, samples) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screens: %s\n", e.what());
        return 1;
    }
}
