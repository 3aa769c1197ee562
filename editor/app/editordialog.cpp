/*
 * Turns the engine's dialog codes into message boxes and returns the button pressed as a command,
 * passing the codes it has no box for to the search dialogs.
 */
#include "app/editordialog.h"

#include <string>

#include "app/finddialogs.h"
#include "console/cp437.h"
#include "dialogs/msgbox.h"
#include "engine/texteditor.h"

namespace editor {

uint16_t EditorDialogBox(int16_t dialog, void* info) {
    // Called only in the cases that name a file. For other codes info points to another type, such
    // as a search record or a cursor position, and must not be read as a string. A null pointer
    // gives an empty name.
    auto name = [info] { return info ? *static_cast<const std::string*>(info) : std::string(); };
    switch (dialog) {
        case dlgOutOfMemory:
            return ShowMessage("Pas assez de mémoire pour cette opération."_cp, {}, mfError | mfOKButton);
        case dlgReadError:
            return ShowMessage("Erreur de lecture de fichier %s."_cp, {name()}, mfError | mfOKButton);
        case dlgWriteError:
            return ShowMessage("Erreur d'écriture de fichier %s."_cp, {name()}, mfError | mfOKButton);
        case dlgCreateError:
            return ShowMessage("Erreur de création de fichier %s."_cp, {name()}, mfError | mfOKButton);
        case dlgSaveModified:
            return ShowMessage("%s a été modifié. Sauver?"_cp, {name()}, mfInformation | mfYesNoCancel);
        case dlgSaveUntitled:
            return ShowMessage("Sauver fichier ?", {}, mfInformation | mfYesNoCancel);
        default:
            return SearchEditorDialog(dialog, info);
    }
}

}  // namespace editor
