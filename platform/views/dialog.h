// Dialogs: gray, modal windows; Esc gives cmCancel, Enter presses the default button, and the
// closing commands end the modal run.
#pragma once
#include "views/window.h"

namespace views {

class Dialog : public Window {
public:
    Dialog(const Rect& bounds, std::string title);
    Dialog();
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    bool valid(uint16_t command) override;
    uint16_t streamType() const override { return kTypeDialog; }
    DialogPalette dialogPalette = dpGrayDialog;
};

}  // namespace views
