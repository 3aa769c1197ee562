// The console of a run: the terminal, which speaks UTF-8, while the programs work in code
// page 437. Every byte shown goes through its screen glyph, so no control character of a
// program's text reaches the terminal.
#pragma once
#include <cstdio>
#include <string>

#include "q/interp.h"

namespace q {

class TerminalConsole : public Console {
public:
    TerminalConsole(FILE* in, FILE* out, bool echoInput) : in_(in), out_(out), echo_(echoInput) {}
    bool readLine(std::string& line) override;
    // On a terminal, a line longer than the terminal's width goes on under it, broken at its
    // last blank that fits (inside a word only when the word alone is longer than a line).
    void write(std::string_view text) override;
    // Shows what is held back of the current line.
    void flush();
    // Columns of a line: 0 for no breaking; by default the terminal's width when the output is
    // a terminal.
    void setWidth(size_t columns) { width_ = columns, widthSet_ = true; }

private:
    bool readTypedLine(std::string& line);
    size_t width() const;
    void put(std::string_view cp437Text);
    FILE* in_;
    FILE* out_;
    bool echo_;   // input that is not typed on a terminal is shown, so the session reads well
    size_t width_ = 0;
    bool widthSet_ = false;
    size_t column_ = 0;   // characters shown on the current screen line
    std::string held_;    // the end of the current line, not shown yet (its last word may move)
};

}  // namespace q
