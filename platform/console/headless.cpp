/*
 * Serves as a console kept in memory: type, pushKey and resizeDevice queue events, poll hands them
 * out, and present copies the program's cells to a screen that can be read back as text. Time is
 * simulated, so a poll that comes back with nothing advances the clock instead of sleeping. With
 * the queue empty, a waiting poll gets the end-of-script event rather than blocking.
 */
#include "console/headless.h"

#include <stdexcept>
#include <utility>

#include "console/cp437.h"

namespace console {

HeadlessBackend::HeadlessBackend(int width, int height) : screen_(width, height) {}

void HeadlessBackend::present(const CellBuffer& cells, const CursorState& cursor) {
    ++presents_;
    for (int y = 0; y < screen_.height() && y < cells.height(); ++y)
        for (int x = 0; x < screen_.width() && x < cells.width(); ++x) screen_.at(x, y) = cells.at(x, y);
    cursor_ = cursor;
}

std::optional<InputEvent> HeadlessBackend::poll(int timeoutMs) {
    bool waits = timeoutMs < 0 || (timeoutMs > 0 && !idleWhenEmpty_);
    // The hook is cleared before it is called, so it can install a new one; it may also queue
    // keys, hence the second check for empty input.
    if (input_.empty() && waits && whenSpent_) std::exchange(whenSpent_, nullptr)();
    if (input_.empty()) {
        if (waits) {
            ++scriptEnds_;
            return InputEvent::endOfScript();
        }
        // A negative timeout has returned above, so the cast cannot wrap.
        clock_ += static_cast<uint64_t>(timeoutMs);
        return std::nullopt;
    }
    InputEvent e = input_.front();
    input_.pop_front();
    return e;
}

void HeadlessBackend::pushKey(uint16_t code, uint8_t shift) { input_.push_back(InputEvent::ofKey(code, shift)); }

void HeadlessBackend::type(std::string_view script) {
    for (size_t i = 0; i < script.size();) {
        if (script[i] == '<') {
            if (i + 1 < script.size() && script[i + 1] == '<') {
                pushKey(keys::charCode('<'));
                i += 2;
                continue;
            }
            size_t end = script.find('>', i + 1);
            if (end == std::string_view::npos) throw std::invalid_argument("unterminated key name");
            auto name = script.substr(i + 1, end - i - 1);
            auto key = keys::keyByName(name);
            if (!key) throw std::invalid_argument("unknown key name: " + std::string(name));
            input_.push_back(InputEvent::ofKey(key->code, key->shift));
            i = end + 1;
            continue;
        }
        // The call moves i past the character; one without a code page byte is skipped.
        char32_t cp = cp437::decodeUtf8(script, i);
        if (auto b = cp437::byteFor(cp)) pushKey(keys::charCode(*b));
    }
}

std::string HeadlessBackend::screenText() const {
    std::string s;
    for (int y = 0; y < screen_.height(); ++y) s += screen_.rowText(y) + "\n";
    return s;
}

void HeadlessBackend::resizeDevice(int width, int height) {
    screen_.resize(width, height);
    // Placed at the front so the program sees the resize before keys already queued.
    input_.push_front(InputEvent::resize());
}

}  // namespace console
