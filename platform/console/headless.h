// Headless console device for tests: keys come from a script, the screen is read back.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace console {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 80, int height = 25);

    int width() const override { return screen_.width(); }
    int height() const override { return screen_.height(); }
    void present(const CellBuffer& cells, const CursorState& cursor) override;
    std::optional<InputEvent> poll(int timeoutMs) override;
    void suspend() override { ++suspends_; }
    void resume() override { ++resumes_; }
    uint64_t nowMs() override { return clock_; }
    void sleepMs(int ms) override { clock_ += static_cast<uint64_t>(ms); slept_ += ms; }
    void enableMouse(bool on) override { mouse_ = on; }
    bool hasColours() const override { return colours_; }

    // Script: plain text is typed as its characters (UTF-8 source, code page 437 keys); a name in
    // angle brackets is one key ("<F6>", "<Shift+F6>", "<Alt+S>", "<Esc>", "<Enter>"). "<<" types "<".
    void type(std::string_view script);
    void pushKey(uint16_t code, uint8_t shift = 0);
    void pushEvent(const InputEvent& e) { input_.push_back(e); }
    bool inputEmpty() const { return input_.empty(); }
    // Runs once, the next time a wait finds the script spent, before the end is handed out: a
    // test looks at the program while it still waits inside its loop (it may type more keys).
    void whenSpent(std::function<void()> look) { whenSpent_ = std::move(look); }
    // A spent script: a poll without waiting returns nothing; a poll with a time limit returns
    // nothing when this is set (event loops that idle), else the end of the script, as waiting
    // without a limit always does, again at every such poll until more input is given.
    void setIdleWhenEmpty(bool on) { idleWhenEmpty_ = on; }

    // What the device shows.
    const CellBuffer& screen() const { return screen_; }
    const CursorState& cursor() const { return cursor_; }
    std::string rowText(int y) const { return screen_.rowText(y); }
    std::string rowAttrs(int y) const { return screen_.rowAttrs(y); }
    std::string screenText() const;   // all rows, UTF-8, each ended by '\n'
    void resizeDevice(int width, int height);
    void setColours(bool on) { colours_ = on; }

    int presents() const { return presents_; }
    // How many times the end of the script was handed out.
    int scriptEnds() const { return scriptEnds_; }
    int suspends() const { return suspends_; }
    int resumes() const { return resumes_; }
    uint64_t sleptMs() const { return slept_; }

private:
    CellBuffer screen_;
    CursorState cursor_;
    std::deque<InputEvent> input_;
    std::function<void()> whenSpent_;
    uint64_t clock_ = 0, slept_ = 0;
    int presents_ = 0, suspends_ = 0, resumes_ = 0, scriptEnds_ = 0;
    bool mouse_ = false, colours_ = true, idleWhenEmpty_ = false;
};

}  // namespace console
