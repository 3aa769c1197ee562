/*
 * Sets the double-click speed from a scroll bar and lets the user try it on a text that changes
 * colour on a double click. A move of the bar is applied to the application at once, so the trial
 * uses the new value; cancelling puts back the value saved when the dialog was built.
 */
#include "dialogs/mousedlg.h"

#include "views/button.h"
#include "views/cluster.h"
#include "views/program.h"
#include "views/scrollbar.h"

namespace editor {

using views::Rect;

ClickTester::ClickTester(const Rect& r, std::string text) : StaticText(r, std::move(text)) {}

const views::Palette& ClickTester::getPalette() const {
    static const views::Palette p = "\x07\x08";
    return p;
}

void ClickTester::draw() {
    uint8_t color = mapColor(clicked ? 2 : 1);
    views::DrawBuffer b(size.x);
    b.moveChar(0, ' ', color, size.x);
    b.moveStr(0, text, color);
    writeLine(0, 0, size.x, 1, b);
}

void ClickTester::handleEvent(views::Event& event) {
    StaticText::handleEvent(event);
    if (event.what == views::evMouseDown) {
        if (event.mouse.doubleClick) {
            clicked = !clicked;
            drawView();
        }
        // Single clicks are used up here too, without a change of colour.
        clearEvent(event);
    }
}

MouseDialog::MouseDialog() : Dialog(Rect(0, 0, 34, 12), "Options souris"), oldDelay(views::Application::doubleClickDelay) {
    options |= views::ofCentered;
    bar = new views::ScrollBar(Rect(3, 4, 30, 5));
    bar->setParams(views::Application::doubleClickDelay, 1, 20, 20, 1);
    bar->options |= views::ofSelectable;
    insert(bar);
    insert(new views::Label(Rect(2, 2, 21, 3), "~D~ouble click", bar));
    insert(new ClickTester(Rect(3, 3, 30, 4), "Rapide      Moyen      Lent"));
    insert(new views::CheckBoxes(Rect(3, 6, 30, 7), {"~I~nversion boutons"}));
    insert(new views::Button(Rect(9, 9, 19, 11), "O~K~", views::cmOK, views::bfDefault));
    insert(new views::Button(Rect(21, 9, 31, 11), "Annuler", views::cmCancel, views::bfNormal));
    bar->select();
}

void MouseDialog::handleEvent(views::Event& event) {
    // Restored before the base class gets the command, since handling it there may end the dialog.
    if (event.what == views::evCommand && event.message.command == views::cmCancel)
        views::Application::doubleClickDelay = oldDelay;
    Dialog::handleEvent(event);
    // Comparing infoPtr with bar leaves the broadcasts of other scroll bars alone.
    if (event.what == views::evBroadcast && event.message.command == views::cmScrollBarChanged &&
        event.message.infoPtr == bar) {
        views::Application::doubleClickDelay = static_cast<uint16_t>(bar->value);
        clearEvent(event);
    }
}

}  // namespace editor
