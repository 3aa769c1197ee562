/*
 * Keeps the input line and the information pane in step with the list through the cmFileFocused
 * broadcast, whose argument is the entry. The line stores both the shown and the disk spelling,
 * which the dialog's getFileName compares and uses, while the pane keeps a copy to draw from.
 */
#include "dialogs/filedialogpanes.h"

#include "dialogs/filedialog.h"
#include "system/names.h"
#include "views/drawbuffer.h"

namespace editor {

using views::Event;

FileNameInput::FileNameInput(const views::Rect& bounds, int maxLen) : InputLine(bounds, maxLen) {
    // Without this bit in the mask the broadcasts would not arrive.
    eventMask |= views::evBroadcast;
}

void FileNameInput::handleEvent(Event& event) {
    InputLine::handleEvent(event);
    if (event.what != views::evBroadcast || event.message.command != cmFileFocused) return;
    // While the line is selected the user may be typing, so the list must not overwrite it.
    if ((state & views::sfSelected) || !event.message.infoPtr) return;
    const auto& e = *static_cast<const FileEntry*>(event.message.infoPtr);
    auto* dialog = dynamic_cast<FileDialog*>(owner);
    std::string wildcard = dialog ? dialog->wildCard : std::string();
    std::string shown = e.isDirectory() ? e.shown + "/" + wildcard : e.shown;
    std::string disk = e.isDirectory() ? e.name + "/" + diskName(wildcard) : e.name;
    setText(shown);
    shownText = data;
    // If the line did not keep the text whole, the disk form is derived from what it holds.
    diskText = data == shown ? disk : diskName(data);
    drawView();
}

FileInfoPane::FileInfoPane(const views::Rect& bounds) : View(bounds) { eventMask |= views::evBroadcast; }

const views::Palette& FileInfoPane::getPalette() const {
    static const views::Palette p = "\x1E";   // the dialog's information pane entry
    return p;
}

void FileInfoPane::draw() {
    auto color = static_cast<uint8_t>(getColor(1));
    auto* dialog = dynamic_cast<FileDialog*>(owner);
    for (int y = 0; y < size.y; ++y) {
        views::DrawBuffer b(size.x);
        b.moveChar(0, ' ', color, size.x);
        // The directory is held in disk form and needs converting; the wildcard is already in code
        // page 437.
        if (y == 0 && dialog) b.moveStr(1, sys::shownName(dialog->directory) + dialog->wildCard, color);
        if (y == 1 && hasEntry) b.moveStr(0, infoLine(entry), color);
        writeLine(0, y, size.x, 1, b);
    }
}

void FileInfoPane::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == views::evBroadcast && event.message.command == cmFileFocused && event.message.infoPtr) {
        // Copied because the original belongs to the list and goes away with the next listing.
        entry = *static_cast<const FileEntry*>(event.message.infoPtr);
        hasEntry = true;
        drawView();
    }
}

}  // namespace editor
