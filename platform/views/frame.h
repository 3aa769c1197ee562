// The frame of a window: border, title, close and zoom icons, resize corner; drags its window.
#pragma once
#include "views/view.h"

namespace views {

class Window;

class Frame : public View {
public:
    explicit Frame(const Rect& bounds);
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    uint16_t streamType() const override { return kTypeFrame; }

private:
    Window* window() const;
    bool trackIcon(Event& event, int x0, int x1);
};

}  // namespace views
