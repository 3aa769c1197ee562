// The file dialog: an input line for the name with its history, a list of the files that match
// a wildcard and of the sub-directories, a column of buttons and an information pane. A
// wildcard or a directory confirmed in the input line changes the listing instead of closing.
#pragma once
#include <cstdint>
#include <string>

#include "dialogs/filedialoglist.h"
#include "dialogs/filedialogpanes.h"
#include "views/dialog.h"

namespace editor {

// Option bits of the dialog.
enum : uint16_t {
    fdOk = 0x0001,       // "OK" ends with cmFileOpen
    fdOpen = 0x0002,     // "Ouvrir" ends with cmFileOpen
    fdReplace = 0x0004,  // "Remplacer" ends with cmFileReplace
    fdClear = 0x0008,    // "Eclaircir" ends with cmFileClear
    fdNoRead = 0x0100,   // the directory is not read when the dialog is made
};

class FileDialog : public views::Dialog {
public:
    // wildcard and label in code page 437, e.g. "*.Alg" and "~N~om".
    FileDialog(const std::string& wildcard, const std::string& title, const std::string& label, uint16_t options,
               uint8_t historyId);
    void handleEvent(views::Event& event) override;
    bool valid(uint16_t command) override;
    size_t dataSize() override { return 80; }
    // The full name chosen, as spelled on disk.
    void getData(views::DataList& rec) override;
    // The text of the input line (code page 437); a wildcard is listed at once.
    void setData(views::DataList& rec) override;

    // The full name that the input line gives (name building), as spelled on disk.
    std::string getFileName();
    // Reads the dialog's directory for its wildcard; false when it cannot be listed.
    bool readDirectory();

    std::string wildCard;    // code page 437
    std::string directory;   // as on disk, ending with "/"
    FileNameInput* fileName = nullptr;
    FileListBox* fileList = nullptr;
    FileInfoPane* infoPane = nullptr;

private:
    bool moveTo(const std::string& dir, const std::string& newWildcard, uint16_t command);
};

// Runs a file dialog on the desktop with the name as its data; unless the result is cmCancel
// the name becomes the full name chosen.
uint16_t ExecuteFileDialog(const std::string& wildcard, const std::string& title, const std::string& label,
                           uint16_t options, uint8_t historyId, std::string& fileName);

}  // namespace editor
