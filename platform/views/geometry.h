// Points and rectangles of the cell screen; a rectangle's right and bottom edges are exclusive.
#pragma once
#include <algorithm>

namespace views {

// A signed cell position or offset; sums and differences work on each axis separately, so the
// difference of two corners gives a size.
struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Rect {
    Point a, b;
    Rect() = default;
    Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    Rect(Point pa, Point pb) : a(pa), b(pb) {}
    bool operator==(const Rect&) const = default;

    int width() const { return b.x - a.x; }
    int height() const { return b.y - a.y; }
    // True for inverted edges as well, which is how a failed intersection shows: columns 0 to 5
    // with 8 to 10 give a.x 8 and b.x 5.
    bool empty() const { return a.x >= b.x || a.y >= b.y; }
    bool contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    Rect& move(int dx, int dy) { a.x += dx; a.y += dy; b.x += dx; b.y += dy; return *this; }
    // Moves both opposite edges, so the width changes by 2 * dx; negative values shrink.
    Rect& grow(int dx, int dy) { a.x -= dx; a.y -= dy; b.x += dx; b.y += dy; return *this; }
    Rect& intersect(const Rect& r) {
        a.x = std::max(a.x, r.a.x); a.y = std::max(a.y, r.a.y);
        b.x = std::min(b.x, r.b.x); b.y = std::min(b.y, r.b.y);
        return *this;
    }
    // An empty rectangle still counts by its corners: Rect() united with (5, 5, 8, 8) gives (0, 0,
    // 8, 8).
    Rect& unite(const Rect& r) {
        a.x = std::min(a.x, r.a.x); a.y = std::min(a.y, r.a.y);
        b.x = std::max(b.x, r.b.x); b.y = std::max(b.y, r.b.y);
        return *this;
    }
};

}  // namespace views
