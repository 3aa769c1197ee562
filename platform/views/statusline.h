// The status line: definitions chosen by help-context range, items with keys and commands, and
// the hint of the current help context at the right of the items.
#pragma once
#include <string>
#include <vector>

#include "views/view.h"

namespace views {

struct StatusItem {
    std::string text;   // "~" marks the key part
    uint16_t keyCode = 0;
    uint16_t command = 0;
};

struct StatusDef {
    uint16_t min = 0, max = 0xFFFF;
    std::vector<StatusItem> items;
};

class StatusLine : public View {
public:
    explicit StatusLine(const Rect& bounds);
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    uint16_t streamType() const override { return kTypeStatusLine; }
    virtual std::string hint(uint16_t helpCtx);
    // Follows the application's help context; redraws when it changed.
    void update();
    const StatusDef* currentDef() const;
    int itemAt(Point global) const;

    std::vector<StatusDef> defs;
    uint16_t shownCtx = 0xFFFF;
    bool haveCtx = false;

private:
    void drawSelect(int selected);
    int pressed_ = -1;
};

}  // namespace views
