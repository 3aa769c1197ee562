// The application: the screen, the desktop, the menu bar and the status line, the event queue
// with the mouse, the idle operation, the help context and the view check.
#pragma once
#include <deque>
#include <functional>

#include "console/backend.h"
#include "views/group.h"
#include "views/palettes.h"

namespace views {

class Desktop;
class MenuBar;
class MenuView;
class StatusLine;
class Dialog;
class Window;

class Application : public Group {
public:
    explicit Application(console::Backend& backend);
    ~Application() override;

    // Makes the desktop, the status line and the menu bar through the make operations; derived
    // classes call it from their constructor.
    void initViews();
    virtual Desktop* makeDesktop(Rect r);
    virtual StatusLine* makeStatusLine(Rect r);
    virtual MenuBar* makeMenuBar(Rect r);

    void getEvent(Event& event) override;
    void putEvent(const Event& event) override;
    const Palette& getPalette() const override { return palette_; }
    void handleEvent(Event& event) override;
    uint16_t getHelpCtx() override;
    virtual void idle();
    virtual void outOfMemory() {}

    void run();
    // Runs until the script of a headless device is used up or the idle hook stops the run;
    // returns the command that ended the run, or 0 when the input ended first.
    uint16_t runScript();
    // Called after each idle pass; returning false ends the input (tests): every read then gives
    // cmEndOfScript, without calling the hook again, until a hook is set anew.
    void setIdleHook(std::function<bool()> hook) {
        idleHook_ = std::move(hook);
        hookStopped_ = false;
    }
    // True from the end of the input until the device gives an event again; meanwhile nothing is
    // shown, so that the device keeps the screen the input left while the loops wind down.
    bool inputEnded() const { return inputEnded_; }

    View* validView(View* p);
    uint16_t executeDialog(Dialog* d, DataList* data);
    Window* insertWindow(Window* w);
    // Removes a view at once and deletes it before the next event is read.
    void deferDestroy(View* p);

    // Draws what changed and shows it; the device sends only changed cells.
    void flush();
    void redrawAll() { requestRedraw(); }
    console::CellBuffer& screen() { return screen_; }
    console::Backend& backend() { return backend_; }
    uint32_t ticks() { return static_cast<uint32_t>(backend_.nowMs() * 182 / 10000); }
    // The mouse buttons held, as the last mouse report left them.
    uint8_t mouseButtons() const { return buttons_; }

    Palette& palette() { return palette_; }
    AppPalette paletteKind() const { return paletteKind_; }
    void setPaletteKind(AppPalette kind);

    Desktop* desktop = nullptr;
    MenuBar* menuBar = nullptr;
    StatusLine* statusLine = nullptr;
    MenuView* activeMenu = nullptr;   // the menu being executed, for the help context
    Group* menuTopView = nullptr;     // the modal view the menu was opened over

    // Smallest screen the views are shown on; a smaller terminal shows a notice and the
    // program waits for a resize (keys and mouse are ignored meanwhile).
    static Point minScreen;
    bool tooSmall() const { return screen_.width() < minScreen.x || screen_.height() < minScreen.y; }

    static uint16_t doubleClickDelay;   // ticks
    static bool swapMouseButtons;
    static int repeatDelayMs;
    static int idleTimeoutMs;

protected:
    // A first look at every event read from the device (keys, mouse), before any view sees it.
    virtual void filterEvent(Event&) {}

private:
    bool translate(const console::InputEvent& in, Event& e);
    void deleteDeferred();
    console::CursorState computeCursor();
    void drawNotice();

    console::Backend& backend_;
    console::CellBuffer screen_;
    Palette palette_;
    AppPalette paletteKind_ = apColor;
    std::deque<Event> pending_;
    std::string pasteText_;   // the block of the last cmPasteText
    std::vector<View*> deferred_;
    std::function<bool()> idleHook_;
    console::CursorState lastCursor_{};
    bool presented_ = false;
    bool inputEnded_ = false, hookStopped_ = false;
    // Mouse state.
    uint8_t buttons_ = 0;
    Point where_;
    uint32_t lastPressTick_ = 0;
    uint8_t lastPressButton_ = 0;
    Point lastPressWhere_{-1, -1};
    uint64_t autoAt_ = 0;
};

// The running application, or nullptr.
Application* theApp();

}  // namespace views
