// Find, replace and search again: a forward search from the cursor to the end of the text
// (it never wraps around), with or without a question before each replacement.
#include <algorithm>

#include "engine/texteditor.h"

namespace editor {

namespace {

uint16_t dialog(int16_t code, void* info) {
    return EditorDialog ? EditorDialog(code, info) : DefaultEditorDialog(code, info);
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

void TextEditor::find() {
    FindDialogData data{FindText, EditorOptions};
    if (dialog(dlgFind, &data) == views::cmCancel) return;
    FindText = data.find.substr(0, kMaxFindText);
    EditorOptions = static_cast<uint16_t>(data.options & ~findDoReplace);
    doSearchReplace();
}

void TextEditor::replace() {
    ReplaceDialogData data{FindText, ReplaceText, EditorOptions};
    if (dialog(dlgReplace, &data) == views::cmCancel) return;
    FindText = data.find.substr(0, kMaxFindText);
    ReplaceText = data.replace.substr(0, kMaxFindText);
    EditorOptions = static_cast<uint16_t>(data.options | findDoReplace);
    doSearchReplace();
}

void TextEditor::searchAgain() { doSearchReplace(); }

void TextEditor::doSearchReplace() {
    const uint16_t options = EditorOptions;
    bool all = (options & findReplaceAll) && (options & findDoReplace);
    bool prompt = options & findPromptOnReplace;
    // Without questions a replace-all updates the view once, at its end.
    bool batched = all && !prompt;
    if (batched) lock();
    uint16_t answer;
    do {
        answer = views::cmCancel;
        if (!search(FindText, options)) {
            if (!all) dialog(dlgNotFound, nullptr);
        } else if (options & findDoReplace) {
            answer = views::cmYes;
            if (prompt) {
                // The cursor stands at the end of the match.
                views::Point at = makeGlobal({cursorColumn - scrollColumn, cursorLine - scrollLine});
                answer = dialog(dlgReplacePrompt, &at);
            }
            if (answer == views::cmYes) {
                lock();
                // A replacement that does not fit ends a replace-all: going on would bring the
                // same report again for every later occurrence.
                if (!insertText(ReplaceText.data(), static_cast<uint32_t>(ReplaceText.size()), false))
                    answer = views::cmCancel;
                TrackCursor(false);
                unlock();
            }
        }
    } while (answer != views::cmCancel && (options & findReplaceAll));
    if (batched) unlock();
}

bool TextEditor::search(const std::string& findStr, uint16_t options) {
    if (findStr.empty()) return false;
    const bool exact = options & findCaseSensitive;
    std::string key = findStr;
    if (!exact) std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(upper(static_cast<uint8_t>(c))); });
    const uint32_t n = static_cast<uint32_t>(key.size());
    const uint32_t length = textLength;
    if (n > length) return false;
    auto matchesAt = [&](uint32_t i) {
        for (uint32_t k = 0; k < n; ++k) {
            uint8_t t = charAt(i + k), s = static_cast<uint8_t>(key[k]);
            if (t != s && (exact || upper(t) != s || t < 'a' || t > 'z')) return false;
        }
        return true;
    };
    for (uint32_t i = cursorPos; i + n <= length; ++i) {
        if (!matchesAt(i)) continue;
        if (options & findWholeWords) {
            bool before = i > 0 && WordCharacters.contains(charAt(i - 1));
            bool after = i + n != length && WordCharacters.contains(charAt(i + n));
            if (before || after) continue;
        }
        lock();
        SetSelection(i, i + n, false);
        TrackCursor(!inView(cursorLine));
        unlock();
        return true;
    }
    return false;
}

}  // namespace editor
