/*
 * Runs the program's event loop around one screen buffer: input from the device becomes events,
 * and the drawn views go back to the device. Modal loops pull events through getEvent(), which
 * first deletes deferred views, then serves the queue, and only when that is empty shows the
 * screen and polls the device. An idle pass runs when no input waits, and the status line sees
 * keys and its own presses before the caller does. After the end of the input, flush() shows
 * nothing until the device gives an event again or runScript() starts a new run.
 */
#include "views/program.h"

#include <algorithm>

#include "console/cp437.h"

#include "views/desktop.h"
#include "views/dialog.h"
#include "views/menu.h"
#include "views/statusline.h"
#include "views/window.h"

namespace views {

Point Application::minScreen{80, 25};
uint16_t Application::doubleClickDelay = 8;
bool Application::swapMouseButtons = false;
int Application::repeatDelayMs = 400;
int Application::idleTimeoutMs = 50;

namespace {
Application* gApp = nullptr;
}

Application* theApp() { return gApp; }

Application::Application(console::Backend& backend)
    : Group(Rect(0, 0, backend.width(), backend.height())), backend_(backend),
      screen_(backend.width(), backend.height()) {
    gApp = this;
    clearTopViews();
    setDrawTarget(&screen_);
    curCommandSet = CommandSet::all();
    // These commands start disabled; the flag below is then cleared so that the starting set is
    // not broadcast as a change by the first idle().
    for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) curCommandSet.disable(c);
    commandSetChanged = false;
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    options = 0;
    setPaletteKind(backend.hasColours() ? apColor : apMonochrome);
}

Application::~Application() {
    deleteDeferred();
    // Each child is unlinked on both sides before its delete, so its destructor finds neither an
    // owner nor itself in children_.
    while (!children_.empty()) {
        View* p = children_.back();
        children_.pop_back();
        p->owner = nullptr;
        delete p;
    }
    current_ = nullptr;
    if (gApp == this) gApp = nullptr;
    if (drawTarget() == &screen_) setDrawTarget(nullptr);
}

void Application::setPaletteKind(AppPalette kind) {
    paletteKind_ = kind;
    // A copy: changes made through palette() are lost at the next call.
    palette_ = standardAppPalette(kind);
    showShadows = kind != apMonochrome;
    requestRedraw();
}

void Application::initViews() {
    Rect r = getExtent();
    if ((statusLine = makeStatusLine(r))) insert(statusLine);
    if ((menuBar = makeMenuBar(r))) insert(menuBar);
    // Goes in before the first child, behind the bars, since later siblings lie in front. A make
    // operation may return nullptr to leave its part out.
    if ((desktop = makeDesktop(r))) insertBefore(desktop, children_.empty() ? nullptr : children_.front());
    if (desktop) setCurrent(desktop);
}

Desktop* Application::makeDesktop(Rect r) {
    r.a.y = 1;
    // On 25 rows the desktop takes rows 1 to 23, as b.y = 24 is exclusive. On a single row the max
    // gives an empty desktop instead of a negative height.
    r.b.y = std::max(r.a.y, r.b.y - 1);
    return new Desktop(r);
}

StatusLine* Application::makeStatusLine(Rect r) {
    r.a.y = r.b.y - 1;
    auto* s = new StatusLine(r);
    s->defs.push_back({0, 0xFFFF, {{"~Alt-X~ Quitter", 0x2D00, cmQuit}}});
    return s;
}

MenuBar* Application::makeMenuBar(Rect r) {
    r.b.y = r.a.y + 1;
    return new MenuBar(r, Menu{});
}

// For a view that may still be running one of its own methods: it leaves its owner now, but its
// memory lasts until the next getEvent().
void Application::deferDestroy(View* p) {
    if (!p) return;
    if (p->owner) p->owner->remove(p);
    deferred_.push_back(p);
}

void Application::deleteDeferred() {
    // The list is moved out first, so a destructor that defers another view adds to a fresh list
    // and not to the one being walked.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (View* p : list) delete p;
}

void Application::putEvent(const Event& event) { pending_.push_back(event); }

void Application::getEvent(Event& event) {
    deleteDeferred();
    event = Event{};
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
    } else {
        flush();
        auto in = hookStopped_ ? console::InputEvent::endOfScript() : backend_.poll(0);
        if (!in) {
            idle();
            // Shows what idle() changed before the wait for input begins.
            flush();
            if (idleHook_ && !idleHook_()) {
                hookStopped_ = true;
                in = console::InputEvent::endOfScript();
            } else {
                in = backend_.poll(idleTimeoutMs);
            }
        }
        if (in && in->kind == console::InputEvent::EndOfScript) {
            inputEnded_ = true;
            event = Event::endOfScript();
            return;
        }
        if (in) {
            inputEnded_ = false;
            // Queued events do not pass here, so filterEvent() sees device input only. Input that
            // translate() consumes leaves the event empty.
            if (translate(*in, event)) filterEvent(event);
        } else if (buttons_ && backend_.nowMs() >= autoAt_) {
            // With a button held and no input, the press repeats: first after repeatDelayMs (400),
            // then at least idleTimeoutMs (50) apart.
            event.what = evMouseAuto;
            event.mouse.where = where_;
            event.mouse.buttons = buttons_;
            autoAt_ = backend_.nowMs() + static_cast<uint64_t>(idleTimeoutMs);
        }
    }
    if (statusLine && (event.what == evKeyDown ||
                       (event.what == evMouseDown && firstThat([&](View* p) { return p->containsMouse(event); }) == statusLine))) {
        statusLine->update();   // the definition of the current context, even before the first idle pass
        statusLine->handleEvent(event);
    }
    // Covers commands from the queue as well as those the status line has just made.
    if (event.what == evCommand && !commandEnabled(event.message.command)) event.what = evNothing;
}

bool Application::translate(const console::InputEvent& in, Event& e) {
    e = Event{};
    // Must come before the tooSmall() test, since a resize is the only way out of the notice.
    if (in.kind == console::InputEvent::Resize) {
        screen_.resize(backend_.width(), backend_.height());
        changeBounds(Rect(0, 0, backend_.width(), backend_.height()));
        requestRedraw();
        presented_ = false;
        return false;
    }
    if (tooSmall()) return false;
    if (in.kind == console::InputEvent::Key) {
        e.what = evKeyDown;
        e.key.code = in.key.code;
        e.key.shift = in.key.shift;
        return true;
    }
    if (in.kind == console::InputEvent::Paste) {
        if (topView() == this) {
            // The event carries a pointer to this member, so its text holds only until the next
            // paste.
            pasteText_ = in.text;
            e = Event::command(cmPasteText, &pasteText_);
            return true;
        }
        // A dialog runs: its one-line controls take the printable characters as typed keys.
        size_t n = 0;
        for (char c : in.text) {
            auto b = static_cast<uint8_t>(c);
            if (b < 0x20 || b == 0x7F) continue;
            // Only kept characters count: the 256th ends the paste, while skipped control
            // characters use up nothing.
            if (++n > 255) break;
            pending_.push_back(Event::keyDown(console::keys::charCode(b)));
        }
        return false;
    }
    const auto& m = in.mouse;
    auto swap = [](uint8_t b) {
        if (!swapMouseButtons) return b;
        // Exchanges the two low bits and keeps the rest: 0x01 becomes 0x02, and 0x05 becomes 0x06.
        return static_cast<uint8_t>((b & ~3) | ((b & 1) << 1) | ((b & 2) >> 1));
    };
    where_ = {m.x, m.y};
    e.mouse.where = where_;
    e.mouse.buttons = swap(m.buttons);
    e.mouse.shift = m.shift;
    switch (m.kind) {
        case console::MouseEvent::Press: {
            uint8_t button = swap(m.button ? m.button : m.buttons);
            uint32_t now = ticks();
            e.what = evMouseDown;
            e.mouse.buttons = static_cast<uint8_t>(e.mouse.buttons | button);
            // Same button, same cell, and at most 8 ticks (about 440 ms) apart. The unsigned
            // difference stays right when the tick count wraps.
            e.mouse.doubleClick = button == lastPressButton_ && where_ == lastPressWhere_ &&
                                  now - lastPressTick_ <= doubleClickDelay;
            lastPressTick_ = now;
            // Forgetting the button after a double click makes a third quick press a single one; a
            // fourth can be double again.
            lastPressButton_ = e.mouse.doubleClick ? 0 : button;
            lastPressWhere_ = where_;
            buttons_ = e.mouse.buttons;
            autoAt_ = backend_.nowMs() + static_cast<uint64_t>(repeatDelayMs);
            break;
        }
        case console::MouseEvent::Release:
            e.what = evMouseUp;
            buttons_ = e.mouse.buttons;
            break;
        case console::MouseEvent::Move:
            e.what = evMouseMove;
            buttons_ = e.mouse.buttons;
            break;
        case console::MouseEvent::WheelUp:
        case console::MouseEvent::WheelDown:
            e.what = evMouseWheel;
            e.mouse.wheel = m.kind == console::MouseEvent::WheelUp ? -1 : 1;
            break;
    }
    return true;
}

void Application::handleEvent(Event& event) {
    if (event.what == evKeyDown) {
        uint8_t scan = event.key.scanCode();
        if (event.key.charCode() == 0 && scan >= 0x78 && scan <= 0x80) {   // Alt+1 .. Alt+9
            // Scan 0x78 gives 1 and 0x80 gives 9, passed in the pointer itself. The key is used up
            // only if a view answers; otherwise it goes on to the group.
            if (message(desktop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(static_cast<intptr_t>(scan - 0x77))))
                clearEvent(event);
        }
    }
    Group::handleEvent(event);
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

uint16_t Application::getHelpCtx() {
    // A box run from the open menu (help, a message) has the context of what it shows.
    Group* top = Group::topView();
    // MenuBar::run() stored the top view in menuTopView, so a different one was opened after the
    // menu.
    if (activeMenu && top && top != menuTopView) return top->getHelpCtx();
    if (activeMenu) return activeMenu->getHelpCtx();
    return Group::getHelpCtx();
}

void Application::idle() {
    if (statusLine) statusLine->update();
    if (commandSetChanged) {
        // Cleared before the broadcast, so a change made by a receiver is announced in the next
        // idle pass.
        commandSetChanged = false;
        message(this, evBroadcast, cmCommandSetChanged, nullptr);
    }
}

void Application::run() { execute(); }

uint16_t Application::runScript() {
    inputEnded_ = false;   // a new run shows its screen
    uint16_t c = execute();
    return inputEnded_ ? 0 : c;
}

View* Application::validView(View* p) {
    if (!p) {
        outOfMemory();
        return nullptr;
    }
    if (!p->valid(cmValid)) {
        // The view is gone when nullptr comes back, so the caller must not use its own pointer
        // again.
        destroy(p);
        return nullptr;
    }
    return p;
}

// Takes over the dialog and destroys it on every path. Results are read before that, and not at
// all after cmCancel.
uint16_t Application::executeDialog(Dialog* d, DataList* data) {
    if (!validView(d)) return cmCancel;
    if (data) { data->pos = 0; d->setData(*data); }
    uint16_t c = desktop->execView(d);
    if (c != cmCancel && data) { data->values.clear(); data->pos = 0; d->getData(*data); }
    destroy(d);
    return c;
}

Window* Application::insertWindow(Window* w) {
    if (!validView(w)) return nullptr;
    desktop->insert(w);
    return w;
}

console::CursorState Application::computeCursor() {
    console::CursorState c;
    c.visible = false;
    View* leaf = this;
    // Follows the current views down to the innermost one; a group without a current view is
    // itself the end.
    while (Group* g = leaf->asGroup()) {
        if (!g->current()) break;
        leaf = g->current();
    }
    if (!(leaf->state & sfCursorVis) || !(leaf->state & sfFocused)) return c;
    Point p = leaf->makeGlobal(leaf->cursor);
    if (!leaf->getClipRect().contains(p)) return c;
    // At each level up, the siblings after the view lie in front of it; a visible one over the
    // cursor's cell hides the cursor.
    for (View* v = leaf; v->owner; v = v->owner) {
        const auto& sib = v->owner->children();
        for (size_t i = static_cast<size_t>(v->owner->indexOf(v)) + 1; i < sib.size(); ++i) {
            View* s = sib[i];
            if ((s->state & sfVisible) && Rect(s->makeGlobal({0, 0}), s->makeGlobal(s->size)).contains(p)) return c;
        }
    }
    c.x = p.x;
    c.y = p.y;
    c.visible = true;
    c.block = (leaf->state & sfCursorIns) != 0;
    return c;
}

void Application::drawNotice() {
    std::string lines[2] = {"Agrandissez le terminal"_cp,
                            "(" + std::to_string(minScreen.x) + " x " + std::to_string(minScreen.y) + " au moins)."};
    int y0 = std::max(0, screen_.height() / 2 - 1);
    for (int i = 0; i < 2; ++i) {
        const std::string& t = lines[i];
        // Centres the line: 23 characters on 60 columns start at column 18. The max keeps a longer
        // line starting at column 0.
        int x0 = std::max(0, (screen_.width() - static_cast<int>(t.size())) / 2);
        for (size_t k = 0; k < t.size(); ++k) screen_.put(x0 + static_cast<int>(k), y0 + i, static_cast<uint8_t>(t[k]), 0x07);
    }
}

void Application::flush() {
    // A pending redraw request is kept, not lost, and is served once input resumes.
    if (inputEnded_) return;
    bool drew = false;
    if (redrawRequested()) {
        setDrawTarget(&screen_);   // requests a redraw itself: cleared once the target is set
        clearRedrawRequest();
        for (auto& cell : screen_.cells()) cell = console::Cell{' ', 0x07};
        if (tooSmall()) drawNotice();
        else draw();
        drew = true;
    }
    console::CursorState c = computeCursor();
    if (tooSmall()) c.visible = false;
    // A cursor that only moved is presented without redrawing the views; a resize clears
    // presented_ to force this.
    if (drew || !presented_ || !(c == lastCursor_)) {
        backend_.present(screen_, c);
        lastCursor_ = c;
        presented_ = true;
    }
}

}  // namespace views
