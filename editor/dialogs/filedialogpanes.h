// The file dialog's input line, which follows the focused entry of the list while it is not
// selected itself, and its information pane on the focused entry.
#pragma once
#include <string>

#include "dialogs/filedialognames.h"
#include "views/inputline.h"

namespace editor {

class FileNameInput : public views::InputLine {
public:
    FileNameInput(const views::Rect& bounds, int maxLen);
    void handleEvent(views::Event& event) override;
    // The text that the last focused entry put in the line, and the same on disk, so that a
    // name shown through code page 437 still opens its own file.
    std::string shownText, diskText;
};

class FileInfoPane : public views::View {
public:
    explicit FileInfoPane(const views::Rect& bounds);
    void draw() override;
    const views::Palette& getPalette() const override;
    void handleEvent(views::Event& event) override;

    FileEntry entry;
    bool hasEntry = false;
};

}  // namespace editor
