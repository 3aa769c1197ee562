// The interaction of the menu bar with its boxes: keys and mouse until a command or an exit.
#include <cctype>

#include "console/events.h"
#include "views/menu.h"
#include "views/program.h"

namespace views {

namespace {
// The item of a hot letter; when two share it, the first one that is enabled.
int findHot(const Menu& m, uint8_t ch) {
    uint8_t up = ch < 0x80 ? static_cast<uint8_t>(std::toupper(ch)) : ch;
    int found = -1;
    for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
        const MenuItem& it = m.items[static_cast<size_t>(i)];
        if (it.isLine() || hotKey(it.name) != up) continue;
        if (it.enabled()) return i;
        if (found < 0) found = i;
    }
    return found;
}

}  // namespace

uint16_t MenuBar::run(int item, bool open, const Event* mouseStart) {
    if (root.items.empty()) return 0;
    Application* app = theApp();
    struct Guard {
        MenuBar* bar; Application* app;
        ~Guard() { bar->closeBox(); bar->current = -1; if (app) app->activeMenu = nullptr; bar->drawView(); }
    } guard{this, app};
    if (app) {
        app->activeMenu = this;
        app->menuTopView = Group::topView();
    }
    current = item >= 0 ? item : 0;
    if (open || mouseStart) openBox();
    drawView();
    Event e;
    bool pending = mouseStart != nullptr;
    if (mouseStart) e = *mouseStart;
    bool tracking = mouseStart != nullptr;
    uint16_t result = 0;
    for (;;) {
        if (!pending) getEvent(e);
        pending = false;
        if (e.isEndOfScript()) return 0;   // as Esc
        if (e.what == evKeyDown) {
            tracking = false;
            if (menuKey(e, result)) return result;
        } else if (e.what & (evMouseDown | evMouseMove | evMouseUp)) {
            if (menuMouse(e, tracking, result)) return result;
        }
    }
}

bool MenuBar::menuKey(const Event& e, uint16_t& result) {
    namespace k = console::keys;
    int n = static_cast<int>(root.items.size());
    uint16_t code = e.key.code;
    result = 0;
    switch (code) {
        case k::kEsc:   // closes the box and leaves the menu bar: one Esc gives the focus back
            return true;
        case k::kF10: return true;
        case k::kLeft:
        case k::kRight: {
            bool wasOpen = child != nullptr;
            current = ((current + (code == k::kRight ? 1 : -1)) % n + n) % n;
            if (wasOpen) openBox();
            drawView();
            return false;
        }
        case k::kDown:
        case k::kUp:
            if (!child) openBox(); else box()->step(code == k::kDown ? 1 : -1);
            return false;
        case k::kHome:
        case k::kEnd:
            if (child) {
                // step() moves on from here: Home from before the first item, End from after the last
                box()->current = code == k::kHome ? -1 : static_cast<int>(child->menu->items.size());
                box()->step(code == k::kHome ? 1 : -1);
            }
            return false;
        case k::kEnter:
            if (!child) { openBox(); return false; }
            return chooseBoxItem(child->current, result);
        default: break;
    }
    // An item's own key (Alt+Q, F3, Alt+F3 ...) chooses it while the menu is open too.
    if (const MenuItem* it = findKey(code); it && it->enabled()) {
        result = it->command;
        return true;
    }
    int alt = altItem(e);
    if (alt >= 0) { current = alt; openBox(); drawView(); return false; }
    uint8_t ch = e.key.charCode();
    if (ch < 0x20) return false;
    if (child) {
        int i = findHot(*child->menu, ch);
        if (i < 0) return false;
        child->current = i;
        child->drawView();
        return chooseBoxItem(i, result);
    }
    int i = findHot(root, ch);
    if (i >= 0) { current = i; openBox(); drawView(); }
    return false;
}

bool MenuBar::chooseBoxItem(int index, uint16_t& result) {
    if (!child || index < 0 || index >= static_cast<int>(child->menu->items.size())) return false;
    const MenuItem& it = child->menu->items[static_cast<size_t>(index)];
    if (!it.enabled()) return false;
    result = it.command;
    return true;
}

bool MenuBar::menuMouse(const Event& e, bool& tracking, uint16_t& result) {
    result = 0;
    int barItem = itemAt(e.mouse.where);
    int boxItem = child ? box()->itemAt(e.mouse.where) : -1;
    bool inBox = child && child->mouseInView(e.mouse.where);
    if (e.what == evMouseDown) tracking = true;
    // Moves and releases count only after a press in the menu: a release whose press never
    // reached it (a right click, cleared by the program) chooses nothing.
    if ((e.what == evMouseMove || e.what == evMouseUp) && !tracking) return false;
    if (barItem >= 0) {
        if (barItem != current || !child) { current = barItem; openBox(); drawView(); }
    } else if (inBox) {
        if (boxItem >= 0 && boxItem != child->current) { child->current = boxItem; child->drawView(); }
    } else if (e.what == evMouseDown) {
        return true;   // a press outside the menu leaves it
    }
    if (e.what != evMouseUp) return false;
    tracking = false;
    if (inBox && boxItem >= 0) return chooseBoxItem(boxItem, result);
    return barItem < 0 && !inBox;
}

}  // namespace views
