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
    void write(std::string_view text) override;

private:
    FILE* in_;
    FILE* out_;
    bool echo_;   // input that is not typed on a terminal is shown, so the session reads well
};

}  // namespace q
