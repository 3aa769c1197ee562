// The desktop between the menu bar and the status line: a background and the windows.
#pragma once
#include "views/group.h"

namespace views {

class Background : public View {
public:
    Background(const Rect& bounds, uint8_t pattern);
    void draw() override;
    const Palette& getPalette() const override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeBackground; }
    uint8_t pattern;
};

class Desktop : public Group {
public:
    explicit Desktop(const Rect& bounds);
    void changeBounds(const Rect& bounds) override;
    void handleEvent(Event& event) override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeDesktop; }

    // Arranges the visible tileable windows side by side, or one behind the other.
    void tile(const Rect& r);
    void cascade(const Rect& r);
    // The visible selectable views other than the background, front first.
    std::vector<View*> windows(bool tileableOnly) const;
    void nextWindow();
    void prevWindow();

    Background* background = nullptr;
    static uint8_t defaultPattern;
};

}  // namespace views
