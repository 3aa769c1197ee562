// The base view: bounds in its owner, state, options, drawing through the palette chain, events.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "views/commandset.h"
#include "views/drawbuffer.h"
#include "views/event.h"
#include "views/geometry.h"

namespace views {

class Group;
class ObjectStream;

// A palette maps colour numbers 1..n (entry i at index i - 1) to entries of the owner's palette;
// the application's entries are attribute bytes.
using Palette = std::string;

// Values moved in and out of controls by get data / set data.
using DataValue = std::variant<uint16_t, int32_t, std::string>;
struct DataList {
    std::vector<DataValue> values;
    size_t pos = 0;   // next value that set data takes
    template <class T> T take(T fallback) {
        if (pos >= values.size()) return fallback;
        const auto& v = values[pos++];
        if (auto p = std::get_if<T>(&v)) return *p;
        return fallback;
    }
};

enum StateFlags : uint16_t {
    sfVisible = 0x001, sfCursorVis = 0x002, sfCursorIns = 0x004, sfShadow = 0x008,
    sfActive = 0x010, sfSelected = 0x020, sfFocused = 0x040, sfDragging = 0x080,
    sfDisabled = 0x100, sfModal = 0x200, sfExposed = 0x800,
};

enum OptionFlags : uint16_t {
    ofSelectable = 0x001, ofTopSelect = 0x002, ofFirstClick = 0x004, ofFramed = 0x008,
    ofPreProcess = 0x010, ofPostProcess = 0x020, ofTileable = 0x080,
    ofCenterX = 0x100, ofCenterY = 0x200, ofCentered = 0x300,
};

enum GrowFlags : uint8_t {
    gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08, gfGrowAll = 0x0F,
    gfGrowRel = 0x10,
};

enum DragFlags : uint8_t {
    dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitLoX = 0x10, dmLimitLoY = 0x20,
    dmLimitHiX = 0x40, dmLimitHiY = 0x80, dmLimitAll = 0xF0,
};

inline constexpr uint16_t hcNoContext = 0;

// Stream type numbers of the library's own classes (all below 70).
enum : uint16_t {
    kTypeView = 1, kTypeFrame = 2, kTypeScrollBar = 3, kTypeScroller = 4, kTypeListViewer = 5,
    kTypeGroup = 6, kTypeWindow = 7, kTypeDialog = 10, kTypeInputLine = 11, kTypeButton = 12,
    kTypeCluster = 13, kTypeRadioButtons = 14, kTypeCheckBoxes = 15, kTypeListBox = 16,
    kTypeStaticText = 17, kTypeLabel = 18, kTypeHistory = 19, kTypeSortedListBox = 20,
    kTypeBackground = 30, kTypeDesktop = 31, kTypeMenuBar = 40, kTypeMenuBox = 41,
    kTypeStatusLine = 42,
};

class View {
public:
    explicit View(const Rect& bounds);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Virtual operations, in the library's slot order.
    virtual void changeBounds(const Rect& bounds);
    virtual void draw();
    virtual const Palette& getPalette() const;
    virtual void handleEvent(Event& event);
    virtual void setState(uint16_t aState, bool enable);
    virtual bool valid(uint16_t command);
    virtual void sizeLimits(Point& min, Point& max);
    virtual size_t dataSize();
    virtual void getData(DataList& rec);
    virtual void setData(DataList& rec);
    virtual void store(ObjectStream& s) const;
    virtual void load(ObjectStream& s);
    // Further operations of the library.
    virtual uint16_t streamType() const { return kTypeView; }
    virtual uint16_t getHelpCtx();
    virtual uint16_t execute();
    virtual void endModal(uint16_t command);
    virtual void getEvent(Event& event);
    virtual void putEvent(const Event& event);
    virtual Group* asGroup() { return nullptr; }

    // Geometry.
    Rect getBounds() const { return Rect(origin, origin + size); }
    Rect getExtent() const { return Rect(0, 0, size.x, size.y); }
    Rect getClipRect() const;   // global, clipped by every owner
    void locate(Rect bounds);
    void moveTo(int x, int y) { locate(Rect(x, y, x + size.x, y + size.y)); }
    void growTo(int x, int y) { locate(Rect(origin.x, origin.y, origin.x + x, origin.y + y)); }
    void calcBounds(Rect& bounds, Point delta);
    void setBounds(const Rect& bounds) { origin = bounds.a; size = bounds.b - bounds.a; }
    Point makeGlobal(Point p) const;
    Point makeLocal(Point p) const;
    bool mouseInView(Point global) const { return getExtent().contains(makeLocal(global)); }
    bool containsMouse(const Event& e) const { return (state & sfVisible) && mouseInView(e.mouse.where); }
    bool exposed() const;

    // State.
    bool getState(uint16_t s) const { return (state & s) == s; }
    void show() { if (!(state & sfVisible)) setState(sfVisible, true); }
    void hide() { if (state & sfVisible) setState(sfVisible, false); }
    void select();
    void focus() { select(); }
    void makeFirst();
    void putInFrontOf(View* target);

    // Cursor, in view coordinates.
    void setCursor(int x, int y) { cursor = {x, y}; drawView(); }
    void showCursor() { setState(sfCursorVis, true); }
    void hideCursor() { setState(sfCursorVis, false); }
    void blockCursor() { setState(sfCursorIns, true); }
    void normalCursor() { setState(sfCursorIns, false); }

    // Drawing: views draw in draw(); drawView() asks for the screen to be redrawn.
    void drawView();
    uint8_t mapColor(uint8_t color) const;
    uint16_t getColor(uint16_t colorPair) const;   // low byte and high byte mapped each
    void writeLine(int x, int y, int w, int h, const DrawBuffer& b);
    void writeBuf(int x, int y, int w, int h, const DrawBuffer& b) { writeLine(x, y, w, h, b); }
    void writeChar(int x, int y, uint8_t ch, uint8_t color, int count);
    void writeStr(int x, int y, std::string_view s, uint8_t color);

    // Events.
    void clearEvent(Event& e) { e.what = evNothing; e.message.infoPtr = this; }
    bool mouseEvent(Event& e, uint16_t mask);   // next event of mask; false on mouse up
    bool eventAvail();

    // Commands enabled in the whole program.
    static bool commandEnabled(uint16_t cmd);
    static void enableCommand(uint16_t cmd);
    static void disableCommand(uint16_t cmd);
    static void enableCommands(const CommandSet& s);
    static void disableCommands(const CommandSet& s);
    static void getCommands(CommandSet& s);
    static void setCommands(const CommandSet& s);
    static CommandSet curCommandSet;
    static bool commandSetChanged;

    Group* owner = nullptr;
    Point origin, size, cursor;
    uint8_t growMode = 0;
    uint8_t dragMode = dmLimitLoY;
    uint16_t helpCtx = hcNoContext;
    uint16_t state = sfVisible;
    uint16_t options = 0;
    uint16_t eventMask = evMouseDown | evKeyDown | evCommand;
};

// Sends a message to a view; returns the infoPtr of the event when a view handled it.
void* message(View* receiver, uint16_t what, uint16_t command, void* infoPtr);

// The screen that views draw into, and the flag that asks for a redraw.
console::CellBuffer* drawTarget();
void setDrawTarget(console::CellBuffer* screen);
void requestRedraw();
bool redrawRequested();
void clearRedrawRequest();

}  // namespace views
