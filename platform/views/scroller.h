// Scrollers: a view whose contents scroll by a delta, kept in step with linked scroll bars.
#pragma once
#include "views/view.h"

namespace views {

class ScrollBar;

class Scroller : public View {
public:
    Scroller(const Rect& bounds, ScrollBar* h, ScrollBar* v);
    Scroller() : Scroller(Rect(0, 0, 10, 5), nullptr, nullptr) {}
    void changeBounds(const Rect& bounds) override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeScroller; }
    virtual void scrollDraw();

    void scrollTo(int x, int y);
    void setLimit(int x, int y);

    Point delta, limit;
    ScrollBar* hScrollBar;
    ScrollBar* vScrollBar;

private:
    void checkDelta();
    void updateBars();
    bool updating_ = false;
};

}  // namespace views
