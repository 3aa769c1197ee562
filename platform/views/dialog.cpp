/*
 * Lets the window handle an event first, then gives what is left its dialog meaning. Esc is turned
 * into a cmCancel command and Enter into a cmDefault broadcast to the dialog itself. A closing
 * command ends the run only while the dialog is modal.
 */
#include "views/dialog.h"

#include "console/events.h"

namespace views {

Dialog::Dialog(const Rect& bounds, std::string aTitle) : Window(bounds, std::move(aTitle), wnNoNumber) {
    growMode = 0;
    flags = wfMove | wfClose;
}

Dialog::Dialog() : Dialog(Rect(0, 0, 20, 6), "") {}

const Palette& Dialog::getPalette() const { return views::dialogPalette(dialogPalette); }

void Dialog::handleEvent(Event& event) {
    Window::handleEvent(event);
    namespace k = console::keys;
    if (event.what == evKeyDown) {
        if (event.key.code == k::kEsc) {
            putEvent(Event::command(cmCancel));
            clearEvent(event);
        } else if (event.key.code == k::kEnter) {
            message(this, evBroadcast, cmDefault, nullptr);
            clearEvent(event);
        }
    } else if (event.what == evCommand) {
        switch (event.message.command) {
            case cmOK: case cmCancel: case cmYes: case cmNo:
                // A dialog that is not modal leaves the command uncleared for others to handle.
                if (state & sfModal) {
                    endModal(event.message.command);
                    clearEvent(event);
                }
                break;
            default: break;
        }
    }
}

bool Dialog::valid(uint16_t command) {
    // Cancelling never asks the children, so a field with unacceptable contents can't hold the
    // dialog open.
    if (command == cmCancel) return true;
    return Group::valid(command);
}

}  // namespace views
