// The engine's questions and reports, as the application answers them: message boxes for the
// reports and the save questions, the dialogs of find, replace and save as.
#pragma once
#include <cstdint>

namespace editor {

// Codes dlgOutOfMemory (0) to dlgSaveUntitled (5) through message boxes; the others through the
// search and file dialogs; cmCancel for a code the engine does not use.
uint16_t EditorDialogBox(int16_t dialog, void* info);

}  // namespace editor
