/*
 * Builds menu trees, draws the menu bar and its drop-down boxes, and turns clicks, F10, Alt keys
 * and shortcuts into commands. The bar holds the tree by value in root, while a box just points at
 * a submenu inside it, so the tree must outlive the box. Choices come from run, shortcuts from
 * findKey, and both are posted with putEvent as new command events; a result of 0 posts nothing. A
 * negative current means that no item is highlighted, and child is the box open below the bar, or
 * null.
 */
#include "views/menu.h"

#include <cctype>

#include "console/events.h"
#include "views/program.h"

namespace views {

// keyText is just what the box displays, while keyCode is what findKey compares, so the caller has
// to keep the two in agreement.
MenuItem menuItem(std::string name, uint16_t command, uint16_t keyCode, uint16_t helpCtx, std::string keyText) {
    MenuItem m;
    m.name = std::move(name);
    m.command = command;
    m.keyCode = keyCode;
    m.helpCtx = helpCtx;
    m.keyText = std::move(keyText);
    return m;
}

MenuItem menuLine() { return MenuItem{}; }

MenuItem subMenu(std::string name, uint16_t helpCtx, Menu menu) {
    MenuItem m;
    m.name = std::move(name);
    m.helpCtx = helpCtx;
    // Copies of the item share this submenu, because the pointer is shared; a change made through
    // one copy shows in the others.
    m.subMenu = std::make_shared<Menu>(std::move(menu));
    return m;
}

MenuView::MenuView(const Rect& bounds, Menu* aMenu) : View(bounds), menu(aMenu) { eventMask |= evBroadcast; }

const Palette& MenuView::getPalette() const {
    static const Palette p = "\x02\x03\x04\x05\x06\x07";
    return p;
}

uint16_t MenuView::getHelpCtx() {
    // An open box with a highlighted item decides first, then this view's own item, then the
    // view's general context.
    if (child && child->current >= 0) return child->getHelpCtx();
    if (menu && current >= 0 && current < static_cast<int>(menu->items.size()))
        return menu->items[static_cast<size_t>(current)].helpCtx;
    return helpCtx;
}

// Menu box.

MenuBox::MenuBox(const Rect& bounds, Menu* aMenu) : MenuView(bounds, aMenu) { state |= sfShadow; }

Rect MenuBox::boundsFor(const Menu& m, Point at, Point screen) {
    int l = 10;
    for (const auto& it : m.items) {
        if (it.isLine()) continue;
        // Key text needs two extra columns to stand apart from the name. A 4-character name with
        // "Alt+X" counts 11, which makes a box 17 wide.
        int n = cstrLen(it.name) + (it.keyText.empty() ? 0 : 2 + static_cast<int>(it.keyText.size()));
        l = std::max(l, n);
    }
    int w = l + 6, h = static_cast<int>(m.items.size()) + 2;
    // The box slides left or up to fit: at x = 70 with width 20 on an 80-column screen it starts
    // at 60. The outer max makes a box larger than the screen start at 0.
    int x = std::max(0, std::min(at.x, screen.x - w));
    int y = std::max(0, std::min(at.y, screen.y - h));
    return Rect(x, y, x + w, y + h);
}

void MenuBox::draw() {
    uint8_t cNormal = static_cast<uint8_t>(getColor(1));
    int w = size.x;
    DrawBuffer b(w);
    b.moveChar(0, 0xC4, cNormal, w);
    b.putChar(0, 0xDA);
    b.putChar(w - 1, 0xBF);
    writeLine(0, 0, w, 1, b);
    int y = 1;
    // Item i is drawn on row i + 1, below the top frame line; itemAt relies on the same offset.
    for (size_t i = 0; i < menu->items.size(); ++i, ++y) {
        const MenuItem& it = menu->items[i];
        DrawBuffer r(w);
        if (it.isLine()) {
            r.moveChar(0, 0xC4, cNormal, w);
            r.putChar(0, 0xC3);
            r.putChar(w - 1, 0xB4);
        } else {
            bool sel = static_cast<int>(i) == current, en = it.enabled();
            // Each value packs two palette entries, the low byte for the text and the high byte
            // for the marked letter: 0x0301 uses 1 and 3. Disabled items repeat one entry, so
            // their letter does not stand out.
            uint16_t colors = en ? (sel ? getColor(0x0604) : getColor(0x0301)) : (sel ? getColor(0x0505) : getColor(0x0202));
            r.moveChar(0, ' ', cNormal, w);
            r.moveChar(1, ' ', static_cast<uint8_t>(colors & 0xFF), w - 2);
            r.putChar(0, 0xB3);
            r.putChar(w - 1, 0xB3);
            r.moveCStr(2, it.name, colors);
            if (!it.keyText.empty())
                r.moveStr(w - 2 - static_cast<int>(it.keyText.size()), it.keyText, static_cast<uint8_t>(colors & 0xFF));
        }
        writeLine(0, y, w, 1, r);
    }
    DrawBuffer bot(w);
    bot.moveChar(0, 0xC4, cNormal, w);
    bot.putChar(0, 0xC0);
    bot.putChar(w - 1, 0xD9);
    writeLine(0, size.y - 1, w, 1, bot);
}

int MenuBox::itemAt(Point global) const {
    Point p = makeLocal(global);
    // The frame and the separator lines give -1, so the mouse cannot pick them.
    if (p.x < 1 || p.x >= size.x - 1 || p.y < 1 || p.y > static_cast<int>(menu->items.size())) return -1;
    return menu->items[static_cast<size_t>(p.y - 1)].isLine() ? -1 : p.y - 1;
}

void MenuBox::step(int dir) {
    int n = static_cast<int>(menu->items.size());
    if (n == 0) return;
    int i = current;
    for (int k = 0; k < n; ++k) {
        // Adding n before the second remainder keeps the index from going negative: with 5 items,
        // stepping back from 0 gives 4. The loop makes at most n tries, so a menu made up of
        // separators still ends it.
        i = ((i + dir) % n + n) % n;
        if (!menu->items[static_cast<size_t>(i)].isLine()) break;
    }
    current = i;
    drawView();
}

// Menu bar.

MenuBar::MenuBar(const Rect& bounds, Menu menu) : MenuView(bounds, nullptr), root(std::move(menu)) {
    // The base class is constructed before root, so it gets a null menu and the pointer is set
    // here.
    this->menu = &root;
    growMode = gfGrowHiX;
    // The bar sees keys before the focused view does, which lets F10 and the shortcuts work from
    // anywhere.
    options |= ofPreProcess;
}

int MenuBar::itemX(int index) const {
    int x = 1;
    // Each title takes its name plus a blank on both sides. Names of 4 and 5 characters start at 1
    // and 7, and a third title would start at 14. draw and itemAt both use these positions.
    for (int i = 0; i < index && i < static_cast<int>(root.items.size()); ++i) x += cstrLen(root.items[static_cast<size_t>(i)].name) + 2;
    return x;
}

int MenuBar::itemAt(Point global) const {
    Point p = makeLocal(global);
    if (p.y != 0) return -1;
    for (int i = 0; i < static_cast<int>(root.items.size()); ++i) {
        int x = itemX(i), w = cstrLen(root.items[static_cast<size_t>(i)].name) + 2;
        if (p.x >= x && p.x < x + w) return i;
    }
    return -1;
}

void MenuBar::draw() {
    DrawBuffer b(size.x);
    b.moveChar(0, ' ', static_cast<uint8_t>(getColor(1)), size.x);
    for (int i = 0; i < static_cast<int>(root.items.size()); ++i) {
        const MenuItem& it = root.items[static_cast<size_t>(i)];
        bool sel = i == current, en = it.enabled();
        uint16_t colors = en ? (sel ? getColor(0x0604) : getColor(0x0301)) : (sel ? getColor(0x0505) : getColor(0x0202));
        int x = itemX(i);
        b.moveChar(x, ' ', static_cast<uint8_t>(colors & 0xFF), cstrLen(it.name) + 2);
        b.moveCStr(x + 1, it.name, colors);
    }
    writeLine(0, 0, size.x, 1, b);
}

int MenuBar::altItem(const Event& e) const {
    bool altSpace = e.key.code == console::keys::kSpace && (e.key.shift & console::kAlt);
    // A key with Alt carries a scan code but no character, so ordinary typing is turned away here.
    // Alt+Space is tested separately, by its key code and shift state.
    if (!altSpace && (e.key.charCode() != 0 || e.key.scanCode() == 0)) return -1;
    for (int i = 0; i < static_cast<int>(root.items.size()); ++i) {
        uint8_t hk = hotKey(root.items[static_cast<size_t>(i)].name);
        if (altSpace ? hk == 0xF0 : hk && hk < 0x80 && console::keys::altCode(static_cast<char>(hk)) == e.key.code)
            return i;
    }
    return -1;
}

const MenuItem* MenuBar::findKey(uint16_t keyCode) const {
    // Items without a shortcut have code 0 and would otherwise match.
    if (keyCode == 0) return nullptr;
    for (const auto& top : root.items) {
        // Shortcuts are looked up in the bar itself and in the items directly below it. The result
        // points into root, so it is valid while the tree stays unchanged.
        if (top.keyCode == keyCode && !top.subMenu) return &top;
        if (!top.subMenu) continue;
        for (const auto& it : top.subMenu->items)
            if (!it.isLine() && it.keyCode == keyCode) return &it;
    }
    return nullptr;
}

void MenuBar::handleEvent(Event& event) {
    View::handleEvent(event);
    namespace k = console::keys;
    switch (event.what) {
        case evMouseDown:
            if (uint16_t c = run(itemAt(event.mouse.where), true, &event)) putEvent(Event::command(c));
            clearEvent(event);
            break;
        case evKeyDown: {
            if (event.key.code == k::kF10) {
                clearEvent(event);
                if (uint16_t c = run(0, false, nullptr)) putEvent(Event::command(c));
                return;
            }
            if (int i = altItem(event); i >= 0) {
                clearEvent(event);
                if (uint16_t c = run(i, true, nullptr)) putEvent(Event::command(c));
                return;
            }
            if (const MenuItem* it = findKey(event.key.code)) {
                // The shortcut of a disabled command stays uncleared, so other views may still use
                // the key.
                if (commandEnabled(it->command)) {
                    putEvent(Event::command(it->command));
                    clearEvent(event);
                }
            }
            break;
        }
        case evCommand:
            if (event.message.command == cmMenu) {
                clearEvent(event);
                if (uint16_t c = run(0, false, nullptr)) putEvent(Event::command(c));
            }
            break;
        case evBroadcast:
            // Items take their colours from enabled(), so the bar must be redrawn when the command
            // set changes.
            if (event.message.command == cmCommandSetChanged) drawView();
            break;
        default: break;
    }
}

void MenuBar::openBox() {
    // The old box goes first, so at most one is open. If current is out of range or names an item
    // without a submenu, none is left.
    closeBox();
    if (current < 0 || current >= static_cast<int>(root.items.size())) return;
    MenuItem& it = root.items[static_cast<size_t>(current)];
    if (!it.subMenu) return;
    Application* app = theApp();
    // With no application the position is worked out for 80 by 25 and the box is not inserted.
    Point scr = app ? app->size : Point{80, 25};
    auto* b = new MenuBox(MenuBox::boundsFor(*it.subMenu, {origin.x + itemX(current), origin.y + 1}, scr), it.subMenu.get());
    child = b;
    // Stepping forward from -1 lands on the first item that is not a separator.
    b->current = -1;
    b->step(1);
    if (app) app->insert(b);
}

void MenuBar::closeBox() {
    if (!child) return;
    MenuView* b = child;
    // child is cleared before the box is destroyed, so calls made during its removal, such as
    // getHelpCtx, do not reach a dying view.
    child = nullptr;
    Group::destroy(b);
}

}  // namespace views
