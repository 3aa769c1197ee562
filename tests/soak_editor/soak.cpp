/*
 * Feeds an 80 by 25 headless editor seeded random keys and mouse events, looking for broken
 * invariants, exceptions and runs that do not quit. Both run and replay hand session a callback
 * that yields steps; session calls it from the application's idle hook once the input is empty and
 * the state left by the step before has been checked. Each session builds a new editor and logs
 * its steps, so the log of a failure can go to replay, and minimise replays ever shorter lists to
 * cut it down. When the callback gives nothing more, a fixed tail of keys has to end the program.
 */
#include "tests/soak_editor/soak.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>

#include "tests/support/watchdog.h"
#include "dialogs/clock.h"
#include "app/commands.h"
#include "console/cp437.h"
#include "views/desktop.h"
#include "views/menu.h"
#include "views/statusline.h"
#include "tests/editor/support.h"

namespace soak {

// The clock, help locator and mouse settings are shared by the whole process, not held per editor.
// They are set before the application is made, so its construction already sees the fixed time
// 09:05:03.
Editor::Editor(bool withWindows, bool colours) {
    dev.setColours(colours);
    editor::ClockView::now = [] {
        std::tm t{};
        t.tm_hour = 9; t.tm_min = 5; t.tm_sec = 3;
        return t;
    };
    // No help file: F1 and the help menu show their error boxes.
    editor::HelpFileLocator = [] { return std::string(); };
    views::Application::doubleClickDelay = 8;
    views::Application::swapMouseButtons = false;
    app = std::make_unique<editor::EditorApplication>(dev, std::vector<std::string>{}, withWindows ? &standIns : nullptr);
}

Editor::~Editor() {
    app.reset();
    editor::HelpFileLocator = nullptr;
}

std::string Editor::cells(int y, int x, int n) const {
    // Cut by column before the conversion: here a cell is one byte, while in UTF-8 it may take
    // several. A negative n takes the rest of the row; an x past the row's end makes substr throw.
    std::string b = dev.screen().rowBytes(y);
    return cp437::toUtf8(n < 0 ? b.substr(static_cast<size_t>(x)) : b.substr(static_cast<size_t>(x), static_cast<size_t>(n)));
}

using console::InputEvent;
using console::MouseEvent;

std::string Step::label() const {
    // A step with a wait has no event to show, so the wait is tested first, as it is when session
    // pushes the step.
    if (wait > 0) return "{wait " + std::to_string(wait) + "}";
    if (event.kind == InputEvent::Key) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "{key %04X/%X}", event.key.code, event.key.shift);
        return buf;
    }
    const auto& m = event.mouse;
    // Indexed by the event's kind, so the order must stay that of MouseEvent::Kind. A label such
    // as {press 1/1 10,5} gives the changed button, the buttons held after it, then column and
    // row.
    const char* kinds[] = {"press", "release", "move", "wheel-up", "wheel-down"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "{%s %u/%u %d,%d}", kinds[m.kind], m.button, m.buttons, m.x, m.y);
    return buf;
}

namespace {

// Progress of the running session, for the watchdog.
std::atomic<uint64_t> gBeats{0};

// A single character becomes a plain key without shift; a longer name is looked up. An unknown
// name aborts, so a misspelling in the tables below cannot pass unnoticed.
Step keyStep(const std::string& name) {
    auto k = name.size() == 1 ? std::optional<console::KeyEvent>(console::KeyEvent{console::keys::charCode(static_cast<uint8_t>(name[0])), 0})
                              : console::keys::keyByName(name);
    if (!k) std::abort();
    return Step{InputEvent::ofKey(k->code, k->shift), 0};
}

// Targets may lie off the screen, so they are clamped: column 82 becomes 79. The held flag tells
// whether the button is down after the event: true for a press or a move, false for a release.
Step mouseStep(MouseEvent::Kind kind, int x, int y, uint8_t button, bool held) {
    MouseEvent m;
    m.kind = kind;
    m.x = std::clamp(x, 0, 79);
    m.y = std::clamp(y, 0, 24);
    m.button = button;
    m.buttons = held ? button : 0;
    return Step{InputEvent::ofMouse(m), 0};
}

// The keys the editor answers to. No Alt+Q and no Q: quitting by chance happens through the
// menus often enough.
const std::vector<std::string>& keyNames() {
    // Names are drawn evenly from the list, so one that is listed twice, such as Enter or Esc,
    // comes up twice as often.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                      "Alt+Space", "Alt+F", "Alt+E", "Alt+R", "Alt+N", "Alt+O", "Alt+A",
                                      "Alt+F3", "F5", "F6", "Shift+F6", "Ctrl+F5", "Ctrl+F5",
                                      "Up", "Down", "Left", "Right", "Up", "Down", "Left", "Right",
                                      "Shift+Up", "Shift+Down", "Shift+Left", "Shift+Right",
                                      "Home", "End", "Tab", "Shift+Tab", "Enter", "Enter", "Esc", "Esc", "Space"};
        for (char c = 'a'; c <= 'z'; ++c) if (c != 'q') v.push_back(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) v.push_back(std::string(1, c));
        return v;
    }();
    return names;
}

// Key sequences that reach the parts of the program the soak must see often.
const std::vector<std::vector<std::string>>& macros() {
    static const std::vector<std::vector<std::string>> m = {
        {"Alt+Space", "t"}, {"Alt+Space", "t"}, {"Alt+Space", "a"}, {"Alt+F", "n"}, {"Alt+N", "t"},
        {"Alt+N", "c"}, {"Alt+O", "s"}, {"Alt+N", "b"}, {"F1"}, {"Alt+A", "e"},
        {"Alt+F", "n", "Alt+F", "n", "Alt+F", "n", "Alt+F", "n", "Alt+F", "n", "Alt+F", "n"},   // many windows
    };
    return m;
}

// Queues whole actions and hands them out step by step. What it draws depends on the seed and, for
// mouse targets, on the views open at that moment; adding or reordering a draw changes what every
// seed does.
class Generator {
public:
    Generator(uint32_t seed, int budget) : rng_(seed), budget_(budget) {}

    std::optional<Step> next(Editor& e) {
        if (queue_.empty()) {
            // The budget is tested only between actions, so a press is not cut off from its
            // release. With 1 left, a double click of four steps is still given in full and leaves
            // the budget at -3.
            if (budget_ <= 0) return std::nullopt;
            refill(e);
        }
        Step s = queue_.front();
        queue_.pop_front();
        --budget_;
        return s;
    }
    // Steps still queued were aimed at the editor that has quit. They cost no budget, which falls
    // only as steps are handed out; the random sequence simply goes on.
    void newSession() { queue_.clear(); }
    int budget() const { return budget_; }

private:
    // The remainder is taken unsigned, so the result lies in 0 to n - 1; n must be above zero.
    int rnd(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

    Step randomKey() { return keyStep(keyNames()[static_cast<size_t>(rnd(static_cast<int>(keyNames().size())))]); }

    void refill(Editor& e) {
        // Shares in a hundred: 50 a single key, 6 a macro, 39 a mouse action, 2 the wheel and 3 a
        // pause of 1 to 12 idle passes.
        int r = rnd(100);
        if (r < 50) {
            queue_.push_back(randomKey());
        } else if (r < 56) {
            for (const auto& k : macros()[static_cast<size_t>(rnd(static_cast<int>(macros().size())))]) queue_.push_back(keyStep(k));
        } else if (r < 95) {
            mouseAction(e);
        } else if (r < 97) {   // the wheel
            views::Point p = target(e);
            MouseEvent m;
            m.kind = rnd(2) ? MouseEvent::WheelUp : MouseEvent::WheelDown;
            m.x = std::clamp(p.x, 0, 79);
            m.y = std::clamp(p.y, 0, 24);
            queue_.push_back(Step{InputEvent::ofMouse(m), 0});
        } else {
            queue_.push_back(Step{{}, 1 + rnd(12)});
        }
    }

    // The front view to aim at: a box in front of the desktop, or the front window.
    views::View* frontView(Editor& e) {
        const auto& app = e.app->children();
        // Walked from the end of the list, where the front view stands. The permanent parts of the
        // screen are passed over, or they would hide the windows from the search.
        for (auto it = app.rbegin(); it != app.rend(); ++it) {
            views::View* p = *it;
            if (p == e.app->desktop || p == e.app->menuBar || p == static_cast<views::View*>(e.app->statusLine)) continue;
            if (p != reinterpret_cast<views::View*>(e.app->Clock) && (p->state & views::sfVisible)) return p;
        }
        const auto& desk = e.app->desktop->children();
        for (auto it = desk.rbegin(); it != desk.rend(); ++it)
            if (*it != e.app->desktop->background && ((*it)->state & views::sfVisible)) return *it;
        return nullptr;
    }

    views::Point target(Editor& e) {
        // Of a hundred draws, 20 go anywhere, 15 to the top row, 8 to the bottom row and 57 to the
        // front view, or anywhere if there is none.
        int r = rnd(100);
        if (r < 20) return {rnd(80), rnd(25)};
        if (r < 35) return {rnd(62), 0};
        if (r < 43) return {rnd(80), 24};
        views::View* v = frontView(e);
        if (!v) return {rnd(80), rnd(25)};
        views::Point a = v->makeGlobal({0, 0}), s = v->size;
        // An empty view would make rnd divide by zero below.
        if (s.x <= 0 || s.y <= 0) return a;
        switch (rnd(7)) {
            case 0: return {a.x + rnd(s.x), a.y};                       // the title row
            case 1: return {a.x + 2 + rnd(3), a.y};                     // the close icon
            // For a view at column 10, 40 wide, this gives columns 45 to 47; its right edge is
            // column 49.
            case 2: return {a.x + s.x - 5 + rnd(3), a.y};               // the zoom icon
            case 3: return {a.x + s.x - 1 - rnd(2), a.y + s.y - 1};     // the resize corner
            default: return {a.x + rnd(s.x), a.y + rnd(s.y)};
        }
    }

    void mouseAction(Editor& e) {
        views::Point p = target(e);
        int which = rnd(100);
        // 85 in a hundred left, 12 right, 3 middle.
        uint8_t b = which < 85 ? console::kMouseLeft : which < 97 ? console::kMouseRight : console::kMouseMiddle;
        int kind = rnd(100);
        // Every kind of action starts with this press and ends with the release of the same
        // button, so none is left held when the queue runs empty.
        queue_.push_back(mouseStep(MouseEvent::Press, p.x, p.y, b, true));
        if (kind < 50) {
            queue_.push_back(mouseStep(MouseEvent::Release, p.x, p.y, b, false));
        } else if (kind < 65) {   // double click
            queue_.push_back(mouseStep(MouseEvent::Release, p.x, p.y, b, false));
            queue_.push_back(mouseStep(MouseEvent::Press, p.x, p.y, b, true));
            queue_.push_back(mouseStep(MouseEvent::Release, p.x, p.y, b, false));
        } else if (kind < 90) {   // drag
            int n = 1 + rnd(6);
            for (int i = 0; i < n; ++i) {
                if (rnd(8) == 0) queue_.push_back(randomKey());   // a key while the button is held
                if (rnd(20) == 0) {   // the other button pressed and released meanwhile
                    // Never the dragging button itself. While it is down both bits are reported,
                    // and its release reports the dragging button alone, which is still held.
                    uint8_t o = b == console::kMouseLeft ? console::kMouseRight : console::kMouseLeft;
                    MouseEvent m;
                    m.kind = MouseEvent::Press; m.x = p.x; m.y = p.y; m.button = o; m.buttons = static_cast<uint8_t>(b | o);
                    queue_.push_back(Step{InputEvent::ofMouse(m), 0});
                    m.kind = MouseEvent::Release; m.buttons = b;
                    queue_.push_back(Step{InputEvent::ofMouse(m), 0});
                }
                // One move in four jumps anywhere; the others go up to 10 columns and 4 rows
                // either way. The clamp keeps p itself on the screen, as the next move starts from
                // it.
                if (rnd(4) == 0) p = {rnd(80), rnd(25)};
                else p = {std::clamp(p.x + rnd(21) - 10, 0, 79), std::clamp(p.y + rnd(9) - 4, 0, 24)};
                queue_.push_back(mouseStep(MouseEvent::Move, p.x, p.y, b, true));
            }
            queue_.push_back(mouseStep(MouseEvent::Release, p.x, p.y, b, false));
        } else if (kind < 96) {   // held still: auto-repeat
            queue_.push_back(Step{{}, 2 + rnd(10)});
            queue_.push_back(mouseStep(MouseEvent::Release, p.x, p.y, b, false));
        } else {   // keys before the release comes
            // One to three keys, since the count starts at 0 to 2 and runs down through 0.
            for (int i = rnd(3); i >= 0; --i) queue_.push_back(randomKey());
            queue_.push_back(mouseStep(MouseEvent::Release, p.x, p.y, b, false));
        }
    }

    std::mt19937 rng_;
    int budget_;
    std::deque<Step> queue_;
};

// Called on each checked idle pass, so a box open for five passes counts five times. The totals
// show that something was reached, not how often it was opened; only the chart figure is a peak.
void observe(Editor& e, Coverage& seen) {
    int charts = 0;
    for (views::View* p : e.app->desktop->children())
        if (auto* w = dynamic_cast<views::Window*>(p)) {
            if (w->title == "ASCII Chart") ++charts;
            if ((w->state & views::sfModal) && w->title == "A propos de ") ++seen.aboutBoxes;
            if ((w->state & views::sfModal) && w->title == "Options souris") ++seen.mouseDialogs;
            if ((w->state & views::sfModal) && w->title == "Erreur") ++seen.messageBoxes;
        }
    for (views::View* p : e.app->children())
        if (dynamic_cast<views::MenuBox*>(p)) ++seen.menuBoxes;
    if (e.app->WindowDragging) ++seen.moveResize;
    seen.maxAsciiCharts = std::max(seen.maxAsciiCharts, charts);
}

// Quit: the program ended while steps were still being given. Ending: it ended after the closing
// keys had begun. Fault: a check failed, something was thrown or the run ended otherwise.
enum class Ended { Quit, Ending, Fault };

// One session of the editor: steps from `next` until it gives none, then Esc keys (to leave
// menus, dialogs and the move mode) and Alt+Q, which must end the run.
Ended session(const Setup& setup, const std::function<std::optional<Step>(Editor&)>& next,
              std::vector<Step>& log, Coverage& seen, std::string& failure, std::string* screen = nullptr) {
    Editor e(setup.windows, setup.colours);
    std::string menuRow;
    bool started = false, ending = false;
    int waitLeft = 0;
    std::deque<Step> endSteps;
    for (int i = 0; i < 6; ++i) endSteps.push_back(keyStep("Esc"));
    endSteps.push_back(keyStep("Alt+Q"));
    // Real edit windows with modified texts ask before they close: "Non" to each.
    for (int i = 0; i < 12; ++i) endSteps.push_back(keyStep("n"));
    // If an earlier key ends the run, the rest of the tail is never sent.
    endSteps.push_back(keyStep("Alt+Q"));
    auto push = [&](const Step& s) {
        // Logged before it is handed over, so the step that brings a fault is the last in the log.
        // Tail keys are logged too; a replay takes them as ordinary steps and then adds a tail of
        // its own.
        log.push_back(s);
        ++seen.steps;
        if (s.wait > 0) waitLeft = s.wait; else e.dev.pushEvent(s.event);
    };
    e.dev.setIdleWhenEmpty(true);
    e.app->setIdleHook([&] {
        ++gBeats;
        // Input still queued means the last step has not been taken in yet, so there is nothing to
        // check.
        if (!e.dev.inputEmpty()) return true;
        // Taken before the first step as the reference for the checks; the last nine columns of
        // the row are left out.
        if (!started) { menuRow = e.dev.screen().rowBytes(0).substr(0, 71); started = true; }
        failure = checkInvariants(e, menuRow);
        if (!failure.empty()) return false;
        observe(e, seen);
        if (std::getenv("SOAK_DUMP") && seen.steps % std::atoi(std::getenv("SOAK_DUMP")) == 0)
            std::fprintf(stderr, "---- step %d\n%s", seen.steps, e.dev.screenText().c_str());
        // The checks above run during a pause too. A wait of 3 uses up three passes, and the
        // fourth asks for the next step.
        if (waitLeft > 0) { --waitLeft; return true; }
        if (!ending) {
            if (auto s = next(e)) { push(*s); return true; }
            ending = true;
        }
        // The whole tail was sent and the program is still waiting for input.
        if (endSteps.empty()) { failure = "Esc keys and Alt+Q do not end the program"; return false; }
        push(endSteps.front());
        endSteps.pop_front();
        return true;
    });
    uint16_t r = 0;
    try {
        r = e.app->runScript();
    } catch (const std::exception& x) {
        failure = std::string("exception: ") + x.what();
    } catch (...) {
        failure = "unknown exception";
    }
    // The hook refers to locals declared after the editor, which are destroyed before it, so it
    // must not stay set.
    e.app->setIdleHook(nullptr);
    if (screen) *screen = e.dev.screenText();
    if (!failure.empty()) return Ended::Fault;
    if (r != views::cmQuit) { failure = "the run ended with command " + std::to_string(r); return Ended::Fault; }
    return ending ? Ended::Ending : Ended::Quit;
}


}  // namespace

Result run(uint32_t seed, int events, const Setup& setup) {
    soaktest::Watchdog dog(gBeats, seed, "event");
    Generator gen(seed, events);
    Result res;
    // A quit by chance starts a new editor with the same generator and the budget that is left. If
    // nothing is left, that session goes straight to its tail.
    for (;;) {
        gen.newSession();
        std::vector<Step> log;
        ++res.seen.sessions;
        Ended how = session(setup, [&](Editor& e) { return gen.next(e); }, log, res.seen, res.failure, &res.screen);
        if (how == Ended::Fault) { res.session = std::move(log); break; }
        if (how == Ended::Ending) break;
        ++res.seen.quits;
    }
    return res;
}

std::string replay(const std::vector<Step>& steps, const Setup& setup) {
    size_t i = 0;
    std::vector<Step> log;
    Coverage seen;
    std::string failure;
    // Positions come from the record, not from the views now open. If the program quits early, the
    // remaining steps are not used.
    session(setup, [&](Editor&) { return i < steps.size() ? std::optional<Step>(steps[i++]) : std::nullopt; },
            log, seen, failure);
    return failure;
}

namespace {
// The mouse reports of the steps agree with each other, as a terminal's do: the buttons held
// after each report follow from the presses and releases before it, and none is left held.
bool wellFormed(const std::vector<Step>& steps) {
    uint8_t held = 0;
    for (const Step& s : steps) {
        // Keys and pauses do not change which buttons are held.
        if (s.wait > 0 || s.event.kind != InputEvent::Mouse) continue;
        const MouseEvent& m = s.event.mouse;
        switch (m.kind) {
            // With button 1 held, a press of 2 must report 3; releasing 1 after that must report
            // 2.
            case MouseEvent::Press: if ((held & m.button) || m.buttons != (held | m.button)) return false; held = m.buttons; break;
            case MouseEvent::Release: if (!(held & m.button) || m.buttons != (held & ~m.button)) return false; held = m.buttons; break;
            case MouseEvent::Move: if (!held || m.buttons != held) return false; break;
            default: break;
        }
    }
    return held == 0;
}
}  // namespace

std::vector<Step> minimise(std::vector<Step> steps, const Setup& setup, const std::string& failure) {
    // The same fault: the same message up to its first number (positions may move).
    auto kind = [](const std::string& f) { return f.substr(0, f.find_first_of("0123456789")); };
    // Needs a real failure message: with an empty one, every list that passes would count as the
    // same fault.
    auto same = [&](const std::vector<Step>& s) { return kind(replay(s, setup)) == kind(failure); };
    // Eight steps are tried in chunks of 4, 2 and 1. After a successful cut the position stays,
    // because the steps that followed have moved up into it.
    for (size_t chunk = std::max<size_t>(1, steps.size() / 2); chunk >= 1; chunk /= 2) {
        for (size_t at = 0; at < steps.size();) {
            std::vector<Step> shorter(steps.begin(), steps.begin() + static_cast<long>(at));
            shorter.insert(shorter.end(), steps.begin() + static_cast<long>(std::min(steps.size(), at + chunk)), steps.end());
            // The cheap test comes before the replay, which runs a whole session. It refuses cuts
            // that part a press from its release, so a shortened list stays one a terminal could
            // send.
            if (!shorter.empty() && wellFormed(shorter) && same(shorter)) steps = std::move(shorter);
            else at += chunk;
        }
        if (chunk == 1) break;
    }
    return steps;
}

}  // namespace soak
