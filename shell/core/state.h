// The shell's global records: the window table, the tool options and the globals of the key loop.
// Everything lives in one record, `g`, reset by ResetShell (start-up and tests).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/text_console.h"
#include "system/files.h"

namespace shell {

// A window's buffered stretch of its file: slots 1..100 of at most 120 characters.
inline constexpr int kTextSlots = 100;
inline constexpr size_t kLineLength = 120;
struct WindowText {
    std::array<std::string, kTextSlots + 1> slot;   // slot[0] unused
};

// What makes refills cheap: the byte offsets of the 50-line block starts of the window's file,
// valid while the file keeps its size, time and identity.
struct BlockIndex {
    uint64_t size = 0, inode = 0;
    int64_t mtimeNs = 0;
    std::vector<uint64_t> start;   // start[k]: offset of file line 50k + 1
    bool complete = false;         // start covers the whole file
    int32_t totalLines = 0;        // known when complete
    // How the file's lines are shown, decided by its first fill: as code page 437, or through
    // the code page 437 form of UTF-8.
    enum Form : uint8_t { kUndecided, kCp437, kUtf8 } form = kUndecided;
    void clear() { *this = BlockIndex{}; }
};

struct ShellWindow {
    std::string fileName;          // at most 30 characters
    std::string path;              // where fileName was found at the last load; refills reopen it
    int32_t lineNumber = 0;        // file line under the bar
    bool isOpen = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;           // frame, work-area coordinates
    int altX1 = 0, altY1 = 0, altX2 = 0, altY2 = 0;
    int frameStyle = 0;            // 1: active (double frame, bar, number)
    std::string title;             // at most 30 characters
    std::unique_ptr<WindowText> text;
    int32_t lineCount = 0;         // lines held in text, 0..100
    int32_t linesRead = 0;         // file line of slot lineCount
    int32_t topLine = 0;           // slot shown on interior row 1
    bool atEnd = false;
    int32_t firstColumn = 1;       // 1..255
    int32_t barRow = 1;
    int contour = 0, fond = 0, texte = 0, barre = 0;
    BlockIndex blocks;
    int overrun = 0;               // cells of the lower frame that the last line number covered
    // The bar and the line number are on screen: always in the active frame; the replay draws
    // them in an inactive window too, until the window is drawn again.
    bool barShown = false;

    int height() const { return y2 - y1 - 1; }
    int width() const { return x2 - x1 - 1; }
    const std::string& line(int32_t k) const { return text->slot[static_cast<size_t>(k)]; }
};

struct ToolOptions {
    std::string indentWidth = "4";
    std::string fullTrace = "OUI";
    std::string upperKeywords = "OUI";
    std::string loopLimit = "3";
};

struct ShellState {
    std::array<ShellWindow, 9> windows;   // 1..6 the windows, 7 the usage viewer, 8 the replay's objects
    int activeWindow = 6;
    int windowCount = 6;
    int cycleDirection = 1;
    // A window drawn over all the others whichever is active (the replay's objects), 0: none.
    // The others' drawing leaves its cells alone.
    int onTop = 0;

    std::string currentFile;
    bool noFile = false;
    char lastCommand = ' ';
    // The algorithm of the last simulation, as currentFile gave it: the trace replay shows this
    // one, whatever has become the current file since (a printed window).
    std::string simulatedFile;
    bool quitRequested = false;
    std::string searchText;        // at most 25 characters
    ToolOptions options;
    std::string listDir;           // directory of the names in window 5, with a trailing "/"

    std::string lastName;
    std::string maskText;
    bool maskFailed = false;
    bool searchCancelled = false;
    bool replayRunning = false;    // the trace replay is on: the menu runs no tool (see OptionMenu)
    int searchWindow = 0;
    int32_t searchLine = 0;
    // The file of the last Alt+R, left open at its reading position for Ctrl+L.
    std::unique_ptr<sys::LineReader> searchReader = std::make_unique<sys::LineReader>();
    std::string searchFileName;
    bool searchUtf8 = false;       // the search file is shown through the code page 437 form of UTF-8

    ShellWindow& win(int n) { return windows[static_cast<size_t>(n)]; }
};

extern ShellState g;

// The console the shell draws on, and the device behind it; set by ResetShell.
console::TextConsole& con();
console::Backend& device();

// The screen has no colours (NO_COLOR, or a terminal without them): the shell then draws with a
// monochrome set of its colours, which the screen shows as normal, bold and reverse video, so
// that what the colours tell apart (a bar and its window, a key and its explanation) stays apart.
bool Monochrome();

// Resets every global to its value before start-up and binds the shell to a device.
void ResetShell(console::Backend& device);

// A failed operation on one of the shell's own files ends the shell: a run-time error with its
// number, the file and the system's reason. It is thrown up to the main program.
struct RunTimeError {
    int number;
    std::string file;
    std::string reason;
    std::string message() const;
};
// Raises the run-time error for errno after an operation on the file failed.
[[noreturn]] void FailOnFile(const std::string& file, int err);
[[noreturn]] void FailWith(int number, const std::string& file, const std::string& reason);
// The reason of a system error, in French (UTF-8, for standard error).
std::string ReasonText(int err);

inline int32_t LesserOf(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t GreaterOf(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace shell
