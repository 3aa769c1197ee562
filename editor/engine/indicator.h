// The position indicator on an edit window's bottom frame: line:column and the modified mark.
#pragma once
#include "views/view.h"

namespace editor {

inline constexpr uint16_t kTypePositionIndicator = 73;

class PositionIndicator : public views::View {
public:
    explicit PositionIndicator(const views::Rect& bounds);
    PositionIndicator() : PositionIndicator(views::Rect(0, 0, 14, 1)) {}
    void draw() override;
    const views::Palette& getPalette() const override;
    void setState(uint16_t aState, bool enable) override;
    uint16_t streamType() const override { return kTypePositionIndicator; }

    // Stores and redraws when the location (column, line from 0) or the flag changed.
    void setValue(views::Point aLocation, bool aModified);

    views::Point location;
    bool modified = false;
};

}  // namespace editor
