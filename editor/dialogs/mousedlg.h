// The mouse dialog "Options souris": the double-click speed and the exchange of the buttons.
#pragma once
#include "views/dialog.h"
#include "views/statictext.h"

namespace views { class ScrollBar; }

namespace editor {

// A static text that toggles its colour on each double click on it.
class ClickTester : public views::StaticText {
public:
    ClickTester(const views::Rect& r, std::string text);
    void draw() override;
    const views::Palette& getPalette() const override;
    void handleEvent(views::Event& event) override;
    bool clicked = false;
};

class MouseDialog : public views::Dialog {
public:
    MouseDialog();
    void handleEvent(views::Event& event) override;
    views::ScrollBar* bar = nullptr;
    uint16_t oldDelay;
};

}  // namespace editor
