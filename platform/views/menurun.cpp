// The interaction of the menu bar with its boxes: keys and mouse until a command or an exit.
#include <cctype>

#include "events.h"
#include "menu.h"
#include "program.h"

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

int findAltHot(const Menu& m, uint16_t code) {
    for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
        uint8_t hk = hotKey(m.items[static_cast<size_t>(i)].name);
        if (hk && hk < 0x80 && console::keys::altCode(static_cast<char>(hk)) == code) return i;
    }
    return -1;
}
}  // namespace

uint16_t MenuBar::run(int item, bool open, const Event* mouseStart) {
    namespace k = console::keys;
    int n = static_cast<int>(root.items.size());
    if (n == 0) return 0;
    Application* app = theApp();
    struct Guard {
        MenuBar* bar; Application* app;
        ~Guard() { bar->closeBox(); bar->current = -1; if (app) app->activeMenu = nullptr; bar->drawView(); }
    } guard{this, app};
    if (app) app->activeMenu = this;
    current = item >= 0 ? item : 0;
    if (open || mouseStart) openBox();
    drawView();
    Event e;
    bool havePending = mouseStart != nullptr;
    if (mouseStart) e = *mouseStart;
    bool tracking = mouseStart != nullptr;
    for (;;) {
        if (!havePending) getEvent(e);
        havePending = false;
        if (e.what == evKeyDown) {
            uint16_t code = e.key.code;
            tracking = false;
            if (code == k::kEsc) {
                if (child) { closeBox(); drawView(); continue; }
                return 0;
            }
            if (code == k::kF10) return 0;
            if (code == k::kLeft || code == k::kRight) {
                bool wasOpen = child != nullptr;
                current = ((current + (code == k::kRight ? 1 : -1)) % n + n) % n;
                if (wasOpen) openBox();
                drawView();
                continue;
            }
            if (code == k::kDown || code == k::kUp) {
                if (!child) openBox(); else box()->step(code == k::kDown ? 1 : -1);
                continue;
            }
            if (code == k::kHome || code == k::kEnd) {
                if (child) { box()->current = code == k::kHome ? static_cast<int>(child->menu->items.size()) : -1; box()->step(code == k::kHome ? 1 : -1); }
                continue;
            }
            if (code == k::kEnter) {
                if (!child) { openBox(); continue; }
                if (child->current >= 0) {
                    const MenuItem& it = child->menu->items[static_cast<size_t>(child->current)];
                    if (it.enabled()) return it.command;
                }
                continue;
            }
            int alt = findAltHot(root, code);
            if (alt >= 0) { current = alt; openBox(); drawView(); continue; }
            uint8_t ch = e.key.charCode();
            if (ch >= 0x20) {
                if (child) {
                    int i = findHot(*child->menu, ch);
                    if (i >= 0) {
                        child->current = i;
                        child->drawView();
                        const MenuItem& it = child->menu->items[static_cast<size_t>(i)];
                        if (it.enabled()) return it.command;
                    }
                } else {
                    int i = findHot(root, ch);
                    if (i >= 0) { current = i; openBox(); drawView(); }
                }
            }
            continue;
        }
        if (e.what & (evMouseDown | evMouseMove | evMouseUp)) {
            int barItem = itemAt(e.mouse.where);
            int boxItem = child ? box()->itemAt(e.mouse.where) : -1;
            bool inBox = child && child->mouseInView(e.mouse.where);
            if (e.what == evMouseDown) tracking = true;
            if (e.what == evMouseMove && !tracking) continue;
            if (barItem >= 0) {
                if (barItem != current || !child) { current = barItem; openBox(); drawView(); }
            } else if (inBox) {
                if (boxItem != child->current && boxItem >= 0) { child->current = boxItem; child->drawView(); }
            } else if (e.what == evMouseDown) {
                return 0;
            }
            if (e.what == evMouseUp) {
                tracking = false;
                if (inBox && boxItem >= 0) {
                    const MenuItem& it = child->menu->items[static_cast<size_t>(boxItem)];
                    if (it.enabled()) return it.command;
                } else if (barItem < 0 && !inBox) {
                    return 0;
                }
            }
        }
    }
}

}  // namespace views
