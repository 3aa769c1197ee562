// Windows: a framed group with a number, a title, move/grow/close/zoom flags, zoom, size limits,
// dragging by mouse and the keyboard move-and-resize mode.
#pragma once
#include <string>

#include "views/group.h"
#include "views/palettes.h"

namespace views {

class Frame;
class ScrollBar;

enum WindowFlags : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
enum : uint16_t { sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002 };
enum : int { wnNoNumber = 0 };

class Window : public Group {
public:
    Window(const Rect& bounds, std::string title, int number);
    Window();   // for loading from a stream

    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    void sizeLimits(Point& min, Point& max) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeWindow; }
    virtual void close();
    virtual std::string getTitle(int maxSize);
    virtual void zoom();
    virtual Frame* initFrame(const Rect& r);

    ScrollBar* standardScrollBar(uint16_t aOptions);
    // Moves or resizes the window: with the mouse while a button is held, or from the keyboard
    // (arrows move, Shift+arrows resize, Enter keeps, Esc puts back) for any other event.
    void dragWindow(Event& event, uint8_t mode);

    uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
    Rect zoomRect;
    int number = 0;
    WindowPalette palette = wpBlueWindow;
    std::string title;
    Frame* frame = nullptr;
    static Point minWinSize;

private:
    void dragByMouse(Event& event, uint8_t mode);
    void dragByKeyboard(uint8_t mode);
};

}  // namespace views
