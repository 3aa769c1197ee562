/*
 * Builds the dialog, completes the input line's text to a full name and judges whether a command
 * may end it. The listing and the name building share directory and wildCard: readDirectory lists
 * by them, getFileName completes names from them, and moveTo replaces them. A button's command
 * becomes the modal result through handleEvent, while valid checks the name and turns a wildcard
 * or a directory into a new listing through moveTo. ExecuteFileDialog carries the name in and out
 * as the dialog's data.
 */
#include "dialogs/filedialog.h"

#include "console/cp437.h"
#include "dialogs/msgbox.h"
#include "system/names.h"
#include "views/button.h"
#include "views/history.h"
#include "views/program.h"
#include "views/scrollbar.h"
#include "views/statictext.h"

namespace editor {

using views::Event;
using views::Rect;

FileDialog::FileDialog(const std::string& wildcard, const std::string& title, const std::string& label,
                       uint16_t options, uint8_t historyId)
    : Dialog(Rect(15, 1, 64, 20), title), wildCard(wildcard) {
    this->options |= views::ofCentered;
    fileName = new FileNameInput(Rect(3, 3, 31, 4), 79);
    fileName->data = wildcard.substr(0, 79);
    insert(fileName);
    insert(new views::Label(Rect(2, 2, 3 + views::cstrLen(label), 3), label, fileName));
    insert(new views::HistoryButton(Rect(31, 3, 34, 4), fileName, historyId));
    auto* bar = new views::ScrollBar(Rect(3, 14, 34, 15));
    insert(bar);
    fileList = new FileListBox(Rect(3, 6, 34, 14), bar);
    insert(fileList);
    insert(new views::Label(Rect(2, 5, 10, 6), "~F~ichiers", fileList));

    struct ButtonDef { uint16_t bit; const char* title; uint16_t command; };
    const ButtonDef defs[4] = {{fdOpen, "~O~uvrir", cmFileOpen}, {fdOk, "O~K~", cmFileOpen},
                               {fdReplace, "~R~emplacer", cmFileReplace}, {fdClear, "~E~claircir", cmFileClear}};
    // An inserted button moves the rectangle three rows down, so the column has no gaps. With
    // fdOpen and fdClear, "Ouvrir" is at row 3 as the default, "Eclaircir" at row 6 and "Annuler"
    // at row 9.
    Rect r(35, 3, 46, 5);
    bool first = true;
    for (const ButtonDef& d : defs) {
        if (!(options & d.bit)) continue;
        insert(new views::Button(r, d.title, d.command, first ? views::bfDefault : views::bfNormal));
        first = false;
        r.move(0, 3);
    }
    insert(new views::Button(r, "Annuler", views::cmCancel, views::bfNormal));
    infoPane = new FileInfoPane(Rect(1, 16, 48, 18));
    insert(infoPane);
    // The line is selected before the listing is read: while selected it ignores cmFileFocused, so
    // the wildcard stays in it instead of the first entry's name.
    fileName->select();

    directory = sys::expandPath(".");
    // Names are appended to the directory without a separator, so it must end with "/".
    if (directory.empty() || directory.back() != '/') directory += "/";
    if (!(options & fdNoRead)) readDirectory();
}

bool FileDialog::readDirectory() {
    bool readable = fileList->readDirectory(directory, wildCard);
    // Row 0 of the pane shows the directory and wildcard, and an empty listing announces no entry
    // that would redraw it.
    infoPane->drawView();
    return readable;
}

void FileDialog::handleEvent(Event& event) {
    Dialog::handleEvent(event);
    if (event.what != views::evCommand) return;
    switch (event.message.command) {
        case cmFileOpen: case cmFileReplace: case cmFileClear:
            endModal(event.message.command);
            clearEvent(event);
            break;
        default: break;
    }
}

std::string FileDialog::getFileName() {
    std::string text = trimBlanks(fileName->data);
    // The name of the focused entry is taken as it is on disk.
    bool fromEntry = !fileName->shownText.empty() && fileName->data == fileName->shownText;
    // Any edit makes the text differ from shownText; the trimmed text is then converted by
    // diskName.
    return buildFileName(fromEntry ? fileName->diskText : diskName(text), directory, wildCard);
}

void FileDialog::getData(views::DataList& rec) { rec.values.emplace_back(getFileName()); }

void FileDialog::setData(views::DataList& rec) {
    std::string s = rec.take<std::string>(std::string()).substr(0, 79);
    fileName->setText(s);
    // Text set from outside counts as typed, even if it equals the last entry shown.
    fileName->shownText.clear();
    if (!s.empty() && hasWildcards(s)) {
        // Called for its effect, not its result: the wildcard leads to moveTo, which lists.
        // cmFileInit keeps moveTo from selecting the list.
        valid(cmFileInit);
        fileName->select();
    }
}

// Lists another directory, or the same one for another wildcard; the dialog stays open.
bool FileDialog::moveTo(const std::string& dir, const std::string& newWildcard, uint16_t command) {
    std::string real = existingDirectory(dir);
    // Both checks come before any change, so a refused move leaves the old directory, wildcard and
    // listing in place.
    if (real.empty() || !readableDirectory(real)) {
        ShowMessage("Contrôleur ou répertoire invalide."_cp, {}, mfError | mfOKButton);
        fileName->select();
        return false;
    }
    directory = real;
    wildCard = newWildcard;
    // Selecting the list first frees the input line to take the name of the first entry announced
    // by the new listing.
    if (command != cmFileInit) fileList->select();
    readDirectory();
    return false;
}

bool FileDialog::valid(uint16_t command) {
    if (!Dialog::valid(command)) return false;
    if (command == views::cmValid || command == views::cmReleasedFocus) return true;
    std::string name = getFileName();
    if (command == views::cmCancel || command == cmFileClear) return true;
    sys::PathParts parts = sys::splitPath(name);
    std::string own = parts.name + parts.ext;
    // Wildcards and refused characters are looked for in the file's own name only: the
    // directories of a path may hold blanks and the like.
    if (hasWildcards(own)) return moveTo(parts.dir, sys::shownName(own), command);
    // A confirmed directory is entered with the wildcard unchanged.
    if (!existingDirectory(name).empty()) return moveTo(name, wildCard, command);
    // The file itself need not exist, so a new name passes; its directory must.
    if ((parts.dir.empty() || !existingDirectory(parts.dir).empty()) && validFileName(own) && !own.empty()) return true;
    ShowMessage("Nom de fichier invalide."_cp, {}, mfError | mfOKButton);
    return false;
}

uint16_t ExecuteFileDialog(const std::string& wildcard, const std::string& title, const std::string& label,
                           uint16_t options, uint8_t historyId, std::string& fileName) {
    views::Application* app = views::theApp();
    if (!app) return views::cmCancel;
    auto* d = new FileDialog(wildcard, title, label, options, historyId);
    views::DataList data;
    data.values = {fileName};
    uint16_t result = app->executeDialog(d, &data);
    if (result != views::cmCancel) fileName = data.take<std::string>(fileName);
    return result;
}

}  // namespace editor
