/*
 * Builds the find and replace dialogs and answers the engine's questions that need more than a
 * fixed message. SearchEditorDialog copies the engine's record into a DataList, runs the dialog on
 * it through runDialog, and writes the values back unless the user cancels. The order of values in
 * that list must follow the order in which the Make functions insert the fields.
 */
#include "app/finddialogs.h"

#include <string>

#include "console/cp437.h"
#include "dialogs/filedialog.h"
#include "dialogs/msgbox.h"
#include "engine/texteditor.h"
#include "views/button.h"
#include "views/cluster.h"
#include "views/desktop.h"
#include "views/history.h"
#include "views/inputline.h"
#include "views/program.h"
#include "views/statictext.h"

namespace editor {

using views::Rect;

namespace {

// An input line with its label and history button.
views::InputLine* addInput(views::Dialog* d, int y, int right, const std::string& label, int labelRight,
                           uint8_t history) {
    // The label sits one row above the line and the history button takes the three columns after
    // it: with y 3 and right 32, the text is in columns 3 to 31 of row 3, the label in row 2 and
    // the button in columns 32 to 34.
    auto* in = new views::InputLine(Rect(3, y, right, y + 1), static_cast<int>(kMaxFindText));
    d->insert(in);
    d->insert(new views::Label(Rect(2, y - 1, labelRight, y), label, in));
    d->insert(new views::HistoryButton(Rect(right, y, right + 3, y + 1), in, history));
    return in;
}

// Runs a dialog on the record's values; they are copied back unless it is cancelled.
uint16_t runDialog(views::Dialog* d, views::DataList& data) {
    // This function owns the dialog it is given. With no application to run it, the dialog is
    // deleted and the answer is cancel, so the caller's record stays unchanged.
    views::Application* app = views::theApp();
    if (!app) {
        delete d;
        return views::cmCancel;
    }
    return app->executeDialog(d, &data);
}

}  // namespace

views::Dialog* MakeFindDialog() {
    auto* d = new views::Dialog(Rect(0, 0, 38, 12), "Trouver");
    d->options |= views::ofCentered;
    views::InputLine* in = addInput(d, 3, 32, "~T~exte à trouver"_cp, 15, 10);
    d->insert(new views::CheckBoxes(Rect(3, 5, 35, 7), {"Ma~j~uscules", "~M~ots entiers seulement"}));
    d->insert(new views::Button(Rect(14, 9, 24, 11), "O~K~", views::cmOK, views::bfDefault));
    d->insert(new views::Button(Rect(26, 9, 36, 11), "Annuler", views::cmCancel, views::bfNormal));
    // Selected after the other fields are in, so that typing starts in the search text.
    in->select();
    return d;
}

views::Dialog* MakeReplaceDialog() {
    auto* d = new views::Dialog(Rect(0, 0, 40, 16), "Remplacer");
    d->options |= views::ofCentered;
    // Only the first line is kept for the select below; both lines are limited to kMaxFindText.
    views::InputLine* in = addInput(d, 3, 34, "~T~exte à trouver"_cp, 15, 10);
    addInput(d, 6, 34, "~N~ouveau texte", 12, 11);
    // The first two boxes repeat those of the find dialog in the same order; a new option belongs
    // after them, to keep their places in the options word.
    d->insert(new views::CheckBoxes(Rect(3, 8, 37, 12), {"Ma~j~uscules", "~M~ots entiers seulement",
                                                         "~A~rrêt sur remplacement"_cp, "~R~emplacer tout"}));
    d->insert(new views::Button(Rect(17, 13, 27, 15), "O~K~", views::cmOK, views::bfDefault));
    d->insert(new views::Button(Rect(28, 13, 38, 15), "Annuler", views::cmCancel, views::bfNormal));
    in->select();
    return d;
}

// With no desktop the size is taken as 80 by 23: the box starts at columns 20 to 59, rows 1 to 7,
// and the threshold is 10. A cursor on screen row 10 or above moves the box down by 23 - 8 - 2 =
// 13, to rows 14 to 20; on row 11 it stays at the top.
Rect ReplacePromptBounds(const views::Point& cursor) {
    views::Application* app = views::theApp();
    views::Desktop* desk = app ? app->desktop : nullptr;
    views::Point deskSize = desk ? desk->size : views::Point{80, 23};
    Rect r(0, 1, 40, 8);
    r.move((deskSize.x - 40) / 2, 0);
    // The cursor is in screen rows and the box in desktop rows, so the box's lower edge is
    // converted before they are compared. Without a desktop, one row is added for the menu bar.
    int threshold = (desk ? desk->makeGlobal(r.b).y : r.b.y + 1) + 1;
    if (cursor.y <= threshold) r.move(0, deskSize.y - 8 - 2);
    return r;
}

// The code decides what info points to: a std::string for save as, a FindDialogData or
// ReplaceDialogData for the searches, a Point for the prompt. A wrong pairing is not detected. The
// find and replace cases answer cancel when it is null.
uint16_t SearchEditorDialog(int16_t dialog, void* info) {
    switch (dialog) {
        case dlgSaveAs: {
            auto* name = static_cast<std::string*>(info);
            // Works on a copy holding at most the first 79 characters, so cancelling leaves the
            // engine's name as it was.
            std::string chosen = name ? name->substr(0, 79) : std::string();
            uint16_t r = ExecuteFileDialog("*.alg", "Sauver fichier sous", "~N~om", fdOk, 101, chosen);
            if (r != views::cmCancel && name) *name = chosen;
            return r;
        }
        case dlgFind: {
            auto* rec = static_cast<FindDialogData*>(info);
            if (!rec) return views::cmCancel;
            views::DataList data;
            // Cut to the length that the input line accepts.
            data.values = {rec->find.substr(0, kMaxFindText), rec->options};
            uint16_t r = runDialog(MakeFindDialog(), data);
            if (r != views::cmCancel) {
                // Values are taken in the order they were put in: the text, then the options.
                rec->find = data.take<std::string>(rec->find);
                rec->options = data.take<uint16_t>(rec->options);
            }
            return r;
        }
        case dlgNotFound:
            return ShowMessage("Chaîne non trouvée."_cp, {}, mfError | mfOKButton);
        case dlgReplace: {
            auto* rec = static_cast<ReplaceDialogData*>(info);
            if (!rec) return views::cmCancel;
            views::DataList data;
            // The order matches MakeReplaceDialog: search text, new text, check boxes.
            data.values = {rec->find.substr(0, kMaxFindText), rec->replace.substr(0, kMaxFindText), rec->options};
            uint16_t r = runDialog(MakeReplaceDialog(), data);
            if (r != views::cmCancel) {
                rec->find = data.take<std::string>(rec->find);
                rec->replace = data.take<std::string>(rec->replace);
                rec->options = data.take<uint16_t>(rec->options);
            }
            return r;
        }
        case dlgReplacePrompt: {
            // Without a position the cursor counts as row 0, which puts the prompt near the bottom
            // of the desktop.
            views::Point cursor = info ? *static_cast<views::Point*>(info) : views::Point{0, 0};
            return ShowMessageInRect(ReplacePromptBounds(cursor), "Remplacer cette occurrence?", {},
                                     mfInformation | mfYesNoCancel);
        }
        default:
            return views::cmCancel;
    }
}

}  // namespace editor
