// The clock at the right end of the menu bar: the time of day, redrawn once a second.
#pragma once
#include <ctime>
#include <functional>
#include <string>

#include "views/view.h"

namespace editor {

class ClockView : public views::View {
public:
    explicit ClockView(const views::Rect& r);
    void draw() override;
    // Reads the time of day; redraws when the seconds moved by the refresh interval.
    void update();
    const std::string& text() const { return timeText; }

    // The time source (local time; tests replace it).
    static std::function<std::tm()> now;

    uint8_t refresh = 1;
    uint16_t lastHour = 0xFFFF, lastMinute = 0xFFFF, lastSecond = 0xFFFF;
    std::string timeText;
};

}  // namespace editor
