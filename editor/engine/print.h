// Printing a text: copied to "fimp.tmp", the printer tested with one empty line, the lines sent
// while a small "Impression" window shows the file's name, then three empty lines. No layout.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "views/window.h"

namespace editor {

class TextEditor;

// The temporary copy, in the current directory; set each time a text is printed.
extern std::string PrintTempFileName;
// "Le fichier " and the title, as the printing window shows it.
extern std::string PrintMessage;
// Shows an error box with a code page 437 text; the application installs it.
extern std::function<void(const std::string& text)> PrintErrorBox;

// The window shown while the lines go out: gray, 40 x 9, no abilities.
class PrintWindow : public views::Window {
public:
    PrintWindow();
};
// The printing window while it is shown, or nullptr.
extern PrintWindow* ThePrintWindow;

// Prints a text whose file is fileName (empty: untitled): its bytes in the file's form, code
// page 437 or UTF-8.
void PrintText(std::string_view text, const std::string& fileName, bool utf8 = false);
void PrintText(const TextEditor& editor, const std::string& fileName);

}  // namespace editor
