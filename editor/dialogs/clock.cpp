#include "dialogs/clock.h"

#include <cstdio>
#include <cstdlib>

#include "views/program.h"

namespace editor {

std::function<std::tm()> ClockView::now = [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
};

ClockView::ClockView(const views::Rect& r) : View(r) { growMode = views::gfGrowLoX | views::gfGrowHiX; }

// Blue on cyan whatever the palette says; on a screen without colours, where that would show as
// the menu bar's reverse video, in normal video.
void ClockView::draw() {
    views::Application* app = views::theApp();
    uint8_t attr = app && app->paletteKind() != views::apColor ? 0x07 : 0x31;
    views::DrawBuffer b(size.x);
    b.moveChar(0, ' ', attr, size.x);
    b.moveStr(0, timeText, attr);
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
