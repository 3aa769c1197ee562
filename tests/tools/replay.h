// The shell's step-by-step replay of a trace, as it reads "Simulation.Vlm": F9 shows one step (a
// run of lines with the same number), Ctrl+F9 runs to the next loop exit marker, Ctrl+F7 to the
// next module end. The line in hand when the file ends is never shown.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange.h"

namespace qt {

struct ReplayStep {
    int bar = 0;                       // the algorithm line under window 1's bar
    std::vector<std::string> texts;    // what the step added to window 4
};

class Replay {
public:
    explicit Replay(std::vector<std::string> lines) : lines_(std::move(lines)) {
        current_ = hand().empty() ? 0 : exchange::traceLineNumber(hand());
        shown_ = current_;
        next_ = 1;
    }
    bool ended() const { return ended_; }

    ReplayStep f9() {
        ReplayStep s;
        s.bar = shown_;
        while (current_ == shown_ && !atEnd()) {
            s.texts.push_back(text(hand()));
            advance();
        }
        ended_ = atEnd();
        shown_ = current_;
        return s;
    }

    // Ctrl+F9 (loop exits) or Ctrl+F7 (module ends).
    ReplayStep toMarker(bool loops) {
        ReplayStep s;
        bool found = false;
        while (!found && !atEnd()) {
            s.texts.push_back(text(hand()));
            advance();
            found = isMarker(hand(), loops);
        }
        if (found) {
            s.texts.push_back(text(hand()));
            shown_ = current_;
        }
        s.bar = shown_;
        ended_ = atEnd();
        if (!ended_) {
            advance();
            ended_ = atEnd();
        }
        shown_ = current_;
        return s;
    }

    static bool isMarker(std::string_view line, bool loops) {
        return loops ? exchange::hasLoopExitMarker(line) : exchange::hasModuleEndMarker(line);
    }

private:
    const std::string& hand() const {
        static const std::string empty;
        return held_ < lines_.size() ? lines_[held_] : empty;
    }
    bool atEnd() const { return next_ >= lines_.size(); }
    void advance() {
        held_ = next_++;
        current_ = exchange::traceLineNumber(hand());
    }
    static std::string text(const std::string& line) { return line.size() > 3 ? line.substr(3) : std::string(); }

    std::vector<std::string> lines_;
    size_t held_ = 0, next_ = 0;
    int current_ = 0, shown_ = 0;
    bool ended_ = false;
};

}  // namespace qt
