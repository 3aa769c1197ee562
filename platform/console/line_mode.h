// Line mode for a program that reads whole typed lines from its terminal (calvex's LIRE): canonical
// input with echo and the keyboard's signals, CR read as LF, LF written as CR LF. The terminal's
// settings are given back as they were found when the guard ends.
#pragma once
#include <memory>

namespace console {

class LineMode {
public:
    // Does nothing when standard input is not a terminal.
    LineMode();
    ~LineMode();
    LineMode(const LineMode&) = delete;
    LineMode& operator=(const LineMode&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// Keys read one at a time and never echoed (a "press Enter" wait: arrows, function keys and
// letters are read and dropped, not shown as escape sequences); the keyboard's signals stay.
// Given back as found when the guard ends; does nothing when standard input is not a terminal.
class QuietKeys {
public:
    QuietKeys();
    ~QuietKeys();
    QuietKeys(const QuietKeys&) = delete;
    QuietKeys& operator=(const QuietKeys&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace console
