// The checks of the soak after each event: what the editor guarantees of its screen whatever
// was typed or clicked before.
#include <sstream>

#include "tests/soak_editor/soak.h"

#include "dialogs/asciichart.h"
#include "dialogs/clock.h"
#include "app/commands.h"
#include "views/desktop.h"
#include "views/frame.h"
#include "views/menu.h"
#include "app/menus.h"
#include "views/statusline.h"

namespace soak {

namespace {

using views::Group;
using views::Rect;
using views::View;

struct Marks {
    bool covered[25][80] = {};
    bool shadow[25][80] = {};
    void mark(bool (&m)[25][80], Rect r, const Rect& clip) {
        r.intersect(clip);
        for (int y = r.a.y; y < r.b.y; ++y)
            for (int x = r.a.x; x < r.b.x; ++x) m[y][x] = true;
    }
    // A view seen on the screen, clipped to its owner; its shadow as the owner draws it.
    void add(const View* v, const Rect& clip) {
        Rect g(v->makeGlobal({0, 0}), v->makeGlobal(v->size));
        mark(covered, g, clip);
        if (!(v->state & views::sfShadow) || !Group::showShadows) return;
        views::Point s = Group::shadowSize;
        mark(shadow, Rect(g.b.x, g.a.y + s.y, g.b.x + s.x, g.b.y + s.y), clip);
        mark(shadow, Rect(g.a.x + s.x, g.b.y, g.b.x, g.b.y + s.y), clip);
    }
};

Rect globalBounds(const View* v) { return Rect(v->makeGlobal({0, 0}), v->makeGlobal(v->size)); }

std::string at(int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); }

// The views in the application other than its desktop, menu bar, status line and clock: menu
// boxes and the boxes shown in front of an open menu.
std::vector<View*> overlays(Editor& e) {
    std::vector<View*> out;
    for (View* p : e.app->children())
        if (p != e.app->desktop && p != e.app->menuBar && p != e.app->statusLine &&
            p != reinterpret_cast<View*>(e.app->Clock) && (p->state & views::sfVisible))
            out.push_back(p);
    return out;
}

// Owners, current views, selection and focus agree all down the tree.
std::string checkTree(const Group* g, int depth) {
    if (depth > 16) return "views nested too deep";
    const View* cur = g->current();
    if (cur && g->indexOf(cur) < 0) return "a group's current view is not among its views";
    for (const View* p : g->children()) {
        if (p->owner != g) return "a view's owner is not the group that holds it";
        if (p->size.x < 0 || p->size.y < 0) return "a view of negative size";
        bool selected = (p->state & views::sfSelected) != 0;
        if (selected != (p == cur)) return "a view is selected but not current, or current but not selected";
        bool focused = (p->state & views::sfFocused) != 0;
        if (focused != (p == cur && (g->state & views::sfFocused))) return "focus does not follow the current chain";
        if (const Group* sub = const_cast<View*>(p)->asGroup())
            if (std::string f = checkTree(sub, depth + 1); !f.empty()) return f;
    }
    return {};
}

std::string expectedStatusRow(uint16_t ctx) {
    std::string row;
    for (const auto& d : editor::editorStatusDefs()) {
        if (ctx < d.min || ctx > d.max) continue;
        for (const auto& it : d.items) {
            std::string t;
            for (char c : it.text) if (c != '~') t.push_back(c);
            if (t.empty()) continue;
            if (row.size() + t.size() + 2 > 80) break;
            row += " " + t + " ";
        }
        break;
    }
    std::string h = editor::hintFor(ctx);
    if (!h.empty() && row.size() + 2 < 80) row += "\xB3 " + h;
    row.resize(80, ' ');
    return row;
}

// The menu bar, the clock and the status line, in the cells that no box in front of the desktop
// covers (a box shown over an open menu belongs to the whole screen and can be moved over them).
std::string checkBars(Editor& e, const std::string& menuRow, const Marks& over) {
    const auto& scr = e.dev.screen();
    auto* status = e.app->statusLine;
    if (!status) return "no status line";
    uint16_t ctx = e.app->getHelpCtx();
    // blue on cyan; normal video on a screen without colours
    const uint8_t clockAttr = e.app->paletteKind() == views::apColor ? 0x31 : 0x07;
    if (status->shownCtx != ctx)
        return "the status line shows context " + std::to_string(status->shownCtx) + " for " + std::to_string(ctx);
    std::string statusRow = expectedStatusRow(ctx), top = scr.rowBytes(0), bottom = scr.rowBytes(24);
    for (int x = 0; x < 80; ++x) {
        if (!over.covered[0][x]) {
            if (x < 71 && top[static_cast<size_t>(x)] != menuRow[static_cast<size_t>(x)])
                return "the menu bar's row changed: " + e.row(0);
            if (x >= 71 && (top[static_cast<size_t>(x)] != "09:05:03 "[x - 71] || scr.at(x, 0).attr != clockAttr))
                return "the clock is not shown: " + e.row(0);
        }
        if (!over.covered[24][x] && bottom[static_cast<size_t>(x)] != statusRow[static_cast<size_t>(x)])
            return "the status line reads '" + e.row(24) + "'";
    }
    return {};
}

// A window or dialog keeps part of its top frame inside its owner, where the mouse reaches it
// (a drag by the mouse always leaves at least the column under the pointer).
std::string checkInSight(const View* p) {
    const Group* o = p->owner;
    int left = std::max(p->origin.x, 0), right = std::min(p->origin.x + p->size.x, o->size.x);
    if (p->origin.y < 0 || p->origin.y >= o->size.y || right - left < 1) {
        std::ostringstream s;
        s << "a window out of sight: " << p->origin.x << "," << p->origin.y << " size " << p->size.x << "x" << p->size.y;
        return s.str();
    }
    if (auto* w = dynamic_cast<const views::Window*>(p)) {
        if (p->size.x < views::Window::minWinSize.x || p->size.y < views::Window::minWinSize.y)
            return "a window below its smallest size";
        if (w->frame && w->frame->size != w->size) return "a window's frame does not fill it";
    }
    return {};
}

// Windows and dialogs stay in sight; menu boxes lie within the screen.
std::string checkPlacement(Editor& e) {
    const auto* desk = e.app->desktop;
    for (const View* p : desk->children())
        if (p != desk->background && (p->state & views::sfVisible))
            if (std::string f = checkInSight(p); !f.empty()) return f;
    for (View* p : overlays(e)) {
        if (!dynamic_cast<views::MenuBox*>(p)) {
            if (std::string f = checkInSight(p); !f.empty()) return f;
            continue;
        }
        Rect b = globalBounds(p), i = b;
        i.intersect(e.app->getExtent());
        if (i != b) return "a menu box runs off the screen";
    }
    return {};
}

// Cells that no window covers show the desktop's pattern (in the shadow's colour under a
// shadow); the front window's frame corners are drawn where nothing covers them.
std::string checkDesktop(Editor& e, const Marks& over) {
    const auto& scr = e.dev.screen();
    auto* desk = e.app->desktop;
    Rect deskRect = globalBounds(desk);
    Marks m = over;
    for (const View* p : desk->children())
        if (p != desk->background && (p->state & views::sfVisible)) m.add(p, deskRect);
    uint8_t pattern = desk->background->pattern;
    uint8_t deskAttr = static_cast<uint8_t>(desk->background->getColor(1));
    for (int y = deskRect.a.y; y < deskRect.b.y; ++y)
        for (int x = deskRect.a.x; x < deskRect.b.x; ++x) {
            if (m.covered[y][x]) continue;
            const auto& c = scr.at(x, y);
            if (c.ch != pattern) return "the desktop's pattern is missing" + at(x, y);
            if (c.attr != (m.shadow[y][x] ? Group::shadowAttr : deskAttr)) return "the desktop's colour is wrong" + at(x, y);
        }
    const View* front = nullptr;
    for (const View* p : desk->children())
        if (p != desk->background && (p->state & views::sfVisible)) front = p;
    auto* w = dynamic_cast<const views::Window*>(front);
    if (!w || !w->frame) return {};
    if (desk->current() != front) return "the front window is not the desktop's current one";
    Rect g = globalBounds(w);
    bool dbl = (w->state & views::sfActive) && !(w->state & views::sfDragging);
    struct Corner { int x, y; uint8_t dbl, sgl; } corners[4] = {
        {g.a.x, g.a.y, 0xC9, 0xDA}, {g.b.x - 1, g.a.y, 0xBB, 0xBF},
        {g.a.x, g.b.y - 1, 0xC8, 0xC0}, {g.b.x - 1, g.b.y - 1, 0xBC, 0xD9}};
    for (int i = 0; i < 4; ++i) {
        const Corner& c = corners[i];
        if (!deskRect.contains({c.x, c.y}) || over.covered[c.y][c.x]) continue;
        uint8_t ch = scr.at(c.x, c.y).ch;
        // The active resizable window's bottom-right corner carries the resize icon.
        bool icon = i == 3 && dbl && (w->flags & views::wfGrow) && ch == 0xD9;
        if (ch != (dbl ? c.dbl : c.sgl) && !icon) return "the front window's frame corner is missing" + at(c.x, c.y);
    }
    return {};
}

// Each ASCII chart reports the character under its table's cursor, which stays on the table.
std::string checkCharts(Editor& e) {
    for (View* p : e.app->desktop->children()) {
        auto* w = dynamic_cast<editor::AsciiChartWindow*>(p);
        if (!w) continue;
        editor::CharTable* table = nullptr;
        editor::CharReport* report = nullptr;
        for (View* c : w->children()) {
            if (auto* t = dynamic_cast<editor::CharTable*>(c)) table = t;
            if (auto* r = dynamic_cast<editor::CharReport*>(c)) report = r;
        }
        if (!table || !report) return "an ASCII chart lost its table or report";
        views::Point c = table->cursor;
        if (c.x < 0 || c.y < 0 || c.x >= table->size.x || c.y >= table->size.y) return "the chart's cursor is off its table";
        if (report->asciiChar != static_cast<uint32_t>(c.x + 32 * c.y))
            return "the chart reports " + std::to_string(report->asciiChar) + " under the cursor at " +
                   std::to_string(c.x) + "," + std::to_string(c.y);
    }
    return {};
}

// Outside dialogs and menus, the window commands follow the selected window's flags, and Tile
// and Cascade are enabled while a tileable window shows.
std::string checkCommands(Editor& e) {
    if (Group::topView() != e.app.get() || e.app->activeMenu) return {};
    using views::View;
    auto* w = dynamic_cast<views::Window*>(e.app->desktop->current());
    uint8_t f = w ? w->flags : 0;
    struct Want { uint16_t cmd; bool on; const char* name; } wants[] = {
        {views::cmNext, w != nullptr, "Next"}, {views::cmPrev, w != nullptr, "Prev"},
        {views::cmClose, (f & views::wfClose) != 0, "Close"}, {views::cmZoom, (f & views::wfZoom) != 0, "Zoom"},
        {views::cmResize, (f & (views::wfMove | views::wfGrow)) != 0, "Resize"}};
    for (const Want& k : wants)
        if (View::commandEnabled(k.cmd) != k.on) return std::string("the command ") + k.name + (k.on ? " is disabled" : " is enabled");
    bool tileable = false;
    for (const View* p : e.app->desktop->children())
        if ((p->state & views::sfVisible) && (p->options & views::ofTileable)) tileable = true;
    if (View::commandEnabled(editor::cmTile) != tileable || View::commandEnabled(editor::cmCascade) != tileable)
        return "Tile and Cascade do not follow the tileable windows";
    return {};
}

// A menu box shows only while the menu runs, and the modal view in front of its owner.
std::string checkModes(Editor& e) {
    auto* bar = e.app->menuBar;
    int boxes = 0;
    for (View* p : e.app->children())
        if (dynamic_cast<views::MenuBox*>(p)) ++boxes;
    if (boxes > 1) return "more than one menu box";
    if (!e.app->activeMenu && (boxes || bar->current != -1 || bar->child))
        return "the menu shows open while it does not run";
    Group* top = Group::topView();
    if (top && top != e.app.get()) {
        if (!(top->state & views::sfModal) || !(top->state & views::sfVisible)) return "the modal view is hidden or not modal";
        const Group* o = top->owner;
        if (!o) return "the modal view has no owner";
        const View* front = nullptr;
        for (const View* p : o->children())
            if ((p->state & views::sfVisible) && !dynamic_cast<const views::MenuBox*>(p)) front = p;
        if (front != top) return "a view lies in front of the modal one";
    }
    return {};
}

}  // namespace

std::string checkInvariants(Editor& e, const std::string& menuRow) {
    const auto& scr = e.dev.screen();
    if (scr.width() != 80 || scr.height() != 25 || e.app->size != views::Point{80, 25}) return "the screen is not 80x25";
    if (!e.app->desktop || !e.app->menuBar || !e.app->Clock) return "a part of the program is gone";
    Marks over;
    for (View* p : overlays(e)) over.add(p, e.app->getExtent());
    if (std::string f = checkBars(e, menuRow, over); !f.empty()) return f;
    if (std::string f = checkTree(e.app.get(), 0); !f.empty()) return f;
    if (std::string f = checkModes(e); !f.empty()) return f;
    if (std::string f = checkCharts(e); !f.empty()) return f;
    if (std::string f = checkCommands(e); !f.empty()) return f;
    if (std::string f = checkPlacement(e); !f.empty()) return f;
    if (std::string f = checkDesktop(e, over); !f.empty()) return f;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x)
            if (scr.at(x, y).attr == 0xCF) return "a colour outside the palettes" + at(x, y);   // mapColor's error colour
    const auto& c = e.dev.cursor();
    if (c.visible && !scr.contains(c.x, c.y)) return "the cursor is off the screen";
    return {};
}

}  // namespace soak
