// Find, replace and search again. Not written yet: each command says so in an information box.
#include "engine/texteditor.h"

namespace editor {

static void notAvailable() {
    if (EditorInformation) EditorInformation("Fonction pas encore disponible.");
}

void TextEditor::find() { notAvailable(); }
void TextEditor::replace() { notAvailable(); }
void TextEditor::searchAgain() { notAvailable(); }
void TextEditor::doSearchReplace() { notAvailable(); }
bool TextEditor::search(const std::string&, uint16_t) { return false; }

}  // namespace editor
