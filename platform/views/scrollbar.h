// Scroll bars: value in a range with page and arrow steps; mouse on the arrows, the page areas
// and the thumb, keys when it takes the keyboard; announces changes to its owner.
#pragma once
#include "views/view.h"

namespace views {

class ScrollBar : public View {
public:
    explicit ScrollBar(const Rect& bounds);
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeScrollBar; }
    virtual void scrollDraw();   // broadcasts cmScrollBarChanged

    void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
    void setRange(int aMin, int aMax) { setParams(value, aMin, aMax, pgStep, arStep); }
    void setStep(int aPgStep, int aArStep) { setParams(value, minVal, maxVal, aPgStep, aArStep); }
    void setValue(int aValue) { setParams(aValue, minVal, maxVal, pgStep, arStep); }
    bool vertical() const { return size.x == 1; }

    int value = 0, minVal = 0, maxVal = 0, pgStep = 1, arStep = 1;

private:
    enum Part { sbNone, sbArrowLo, sbArrowHi, sbPageLo, sbPageHi, sbThumb };
    int length() const { return (vertical() ? size.y : size.x) - 2; }
    int thumbPos() const;
    Part partAt(Point local) const;
    void stepFor(Part part);
    bool handleKey(uint16_t code);
};

}  // namespace views
