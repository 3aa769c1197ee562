// Places where the later parts of the editor plug in: edit windows and the clipboard, the
// the colour dialog, the engine's dialogs and
// the stream types of those parts. Each one is empty until its part is written.
#pragma once
#include <functional>
#include <string>

#include "views/window.h"

namespace editor {

struct EditorHooks {
    // An edit window over the bounds for the file name (empty: untitled), with no number.
    std::function<views::Window*(const views::Rect& bounds, const std::string& fileName)> makeEditWindow;
    // Makes the window's editor the engine's clipboard editor and switches its undo off.
    std::function<void(views::Window* clipboardWindow)> setupClipboard;
    // Installs the engine's dialog callback.
    std::function<void()> installEditorDialog;
    // Registers the stream types of the help viewer and of the editor engine.
    std::function<void()> registerHelpTypes;
    std::function<void()> registerEditorTypes;
};

EditorHooks& hooks();

}  // namespace editor
