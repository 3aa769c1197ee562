// The find and replace dialogs, and the engine's questions that take a dialog: save as, find,
// not found, replace, and the question before each replacement.
#pragma once
#include <cstdint>

#include "views/dialog.h"

namespace editor {

// "Trouver": the search text (history list 10) and two check boxes; its data is a
// FindDialogData (the text, then the whole options word).
views::Dialog* MakeFindDialog();
// "Remplacer": the search text (history 10), the new text (history 11) and four check boxes;
// its data is a ReplaceDialogData.
views::Dialog* MakeReplaceDialog();

// Where the question before a replacement goes (desktop coordinates): centred at the top of
// the desktop, or near its bottom when the cursor's screen row is in the rows it would cover.
views::Rect ReplacePromptBounds(const views::Point& cursor);

// EditorDialog for the codes dlgSaveAs (6) to dlgReplacePrompt (10); cmCancel for any other.
uint16_t SearchEditorDialog(int16_t dialog, void* info);

}  // namespace editor
