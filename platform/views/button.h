// Buttons: a title with a hot letter and a shadow; pressed by the mouse, Enter, Space or the hot
// letter; sends its command (a dialog's closing commands end the dialog).
#pragma once
#include <string>

#include "views/view.h"

namespace views {

enum ButtonFlags : uint8_t { bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04 };

class Button : public View {
public:
    Button(const Rect& bounds, std::string title, uint16_t command, uint8_t flags);
    Button() : Button(Rect(0, 0, 10, 2), "", 0, 0) {}
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeButton; }
    virtual void press();

    std::string title;
    uint16_t command;
    uint8_t flags;
    bool amDefault;

private:
    void drawState(bool down);
    bool down_ = false;
};

}  // namespace views
