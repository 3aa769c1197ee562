#include "dialogs/clock.h"

#include <cstdio>
#include <cstdlib>

namespace editor {

std::function<std::tm()> ClockView::now = [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
};

ClockView::ClockView(const views::Rect& r) : View(r) { growMode = views::gfGrowLoX | views::gfGrowHiX; }

void ClockView::draw() {
    views::DrawBuffer b(size.x);
    b.moveChar(0, ' ', 0x31, size.x);
    b.moveStr(0, timeText, 0x31);
    writeLine(0, 0, size.x, 1, b);
}

void ClockView::update() {
    std::tm t = now();
    if (std::abs(t.tm_sec - static_cast<int>(lastSecond)) < refresh) return;
    lastHour = static_cast<uint16_t>(t.tm_hour);
    lastMinute = static_cast<uint16_t>(t.tm_min);
    lastSecond = static_cast<uint16_t>(t.tm_sec);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
    timeText = buf;
    drawView();
}

}  // namespace editor
