#include "q/terminal_console.h"

#include "console/cp437.h"

namespace q {

bool TerminalConsole::readLine(std::string& line) {
    fflush(out_);
    line.clear();
    int c;
    bool any = false;
    while ((c = fgetc(in_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < 100000) line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = cp437::fromUtf8(line);
    if (echo_) {
        write(line);
        write("\n");
    }
    return true;
}

void TerminalConsole::write(std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            std::string utf8 = cp437::toUtf8(text.substr(start, i - start));
            fwrite(utf8.data(), 1, utf8.size(), out_);
            if (i < text.size()) fputc('\n', out_);
            start = i + 1;
        }
    }
}

}  // namespace q
