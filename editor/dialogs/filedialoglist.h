// The file dialog's list: the entries of a directory in two columns, directories shown with
// "/", an incremental search on typed characters, and the focused entry announced to the
// dialog's input line and information pane.
#pragma once
#include <string>
#include <vector>

#include "dialogs/filedialognames.h"
#include "views/listviewer.h"

namespace editor {

// Commands of the file dialog. cmFileFocused is a broadcast whose argument is the FileEntry.
enum : uint16_t {
    cmFileOpen = 800,
    cmFileReplace = 801,
    cmFileClear = 802,
    cmFileInit = 803,
    cmFileFocused = 806,
};

class FileListBox : public views::ListViewer {
public:
    FileListBox(const views::Rect& bounds, views::ScrollBar* bar);
    void draw() override;
    void handleEvent(views::Event& event) override;
    void setState(uint16_t aState, bool enable) override;   // selected: announces its entry
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;    // announces the entry with cmFileFocused
    void selectItem(int item) override;   // a double click: cmOK

    // Replaces the entries; the first one, if any, gets the focus.
    void newList(std::vector<FileEntry> list);
    // Reads a directory (disk form, ending with "/") for a wildcard; false when it could not
    // be listed. Running out of memory shows "Trop de fichiers." and keeps what was read.
    bool readDirectory(const std::string& dir, const std::string& wildcard);
    const FileEntry* entry(int item) const;

    std::vector<FileEntry> entries;
    std::string directory;      // of the entries, as on disk
    int searchPos = 0;          // characters typed for the search (0: none)
    uint8_t shiftState = 0;     // the shift keys held when the search began

private:
    bool search(views::Event& event);
    void announce(int item);
    int findKey(const std::string& text, bool directory) const;
    bool searching_ = false;
};

}  // namespace editor
