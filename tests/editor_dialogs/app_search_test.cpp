// Find and replace in the running editor: Ctrl+Q F, Ctrl+Q A with its question placed off the
// cursor's line, Ctrl+L, and the not-found message, through the dialogs the application installs.
#include "app/commands.h"
#include "engine/texteditor.h"
#include "tests/editor_dialogs/support.h"
#include "views/window.h"

using namespace editor;

namespace {

// A window over the desktop holding one text editor.
struct EditorWindow {
    TextEditor* editor = nullptr;
    explicit EditorWindow(et::Editor& e, const std::string& text) {
        auto* w = new views::Window(e.app->desktop->getExtent(), "Essai", views::wnNoNumber);
        editor = new TextEditor(views::Rect(1, 1, w->size.x - 1, w->size.y - 1), nullptr, nullptr, nullptr, 8192);
        editor->setText(text);
        w->insert(editor);
        editor->select();
        e.app->desktop->insert(w);
        FindText.clear();
        ReplaceText.clear();
        EditorOptions = kDefaultEditorOptions;
    }
    ~EditorWindow() {
        FindText.clear();
        ReplaceText.clear();
        EditorOptions = kDefaultEditorOptions;
    }
};

std::string lines(int n, const std::string& word) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "ligne " + std::to_string(i) + (i % 5 == 0 ? " " + word : std::string()) + "\r\n";
    return t;
}

// The top row of the question box on screen, or -1.
int promptTop(const et::Editor& e) {
    for (int y = 0; y < 25; ++y)
        if (e.cells(y, 20, 40).find(" Information ") != std::string::npos) return y;
    return -1;
}

TEST(EditorSearch, ReplaceWithTheQuestionPlacedOffTheCursorLine) {
    et::Editor e;
    EditorWindow w(e, lines(20, "abc"));   // abc on lines 0, 5, 10 and 15: screen rows 2, 7, 12, 17
    std::vector<int> tops;
    std::vector<int> cursorRows;
    e.steps({"<Ctrl+Q>a", "abc<Tab>XYZ<Alt+R><Enter>", "o", "n", "o", "<Esc>"}, [&](size_t i) {
        if (i >= 1) {
            tops.push_back(promptTop(e));
            cursorRows.push_back(2 + w.editor->cursorLine - w.editor->scrollLine);
        }
    });
    // The cursor on screen rows 2 and 7 puts the box at the bottom (rows 15 to 21); on rows 12
    // and 17 at the top (rows 2 to 8).
    EXPECT_EQ(cursorRows, (std::vector<int>{2, 7, 12, 17, 17}));
    EXPECT_EQ(tops, (std::vector<int>{15, 15, 2, 2, -1}));
    std::string t = w.editor->text();
    EXPECT_EQ(t, lines(20, "abc").replace(t.find("ligne 0 ") + 8, 3, "XYZ").replace(t.find("ligne 10 ") + 9, 3, "XYZ"));
}

TEST(EditorSearch, FindThenSearchAgainUntilNotFound) {
    et::Editor e;
    EditorWindow w(e, "un mot, deux MOTS\r\n");
    std::vector<int> at;
    std::string screen;
    e.steps({"<Ctrl+Q>f", "mot<Enter>", "<Ctrl+L>", "<Ctrl+L>", "<Enter>"}, [&](size_t i) {
        at.push_back(w.editor->selectionStart);
        if (i == 3) screen = e.dev.screenText();
    });
    EXPECT_EQ(at, (std::vector<int>{0, 3, 13, 13, 13}));
    EXPECT_NE(screen.find("Chaîne non trouvée."), std::string::npos);
    EXPECT_EQ(FindText, "mot");
}

TEST(EditorSearch, ReplaceAllWithoutQuestionsDrawsOnce) {
    et::Editor e;
    EditorWindow w(e, lines(200, "abc"));   // 40 occurrences
    int before = 0, after = 0;
    e.steps({"<Ctrl+Q>a", "abc<Tab>XYZ<Alt+A><Alt+R>", "<Enter>"}, [&](size_t i) {
        if (i == 1) before = e.dev.presents();
        if (i == 2) after = e.dev.presents();
    });
    EXPECT_EQ(w.editor->text().find("abc"), std::string::npos);
    // The dialog closing and the replaced text: one frame, not one per occurrence.
    EXPECT_LE(after - before, 2);
}

}  // namespace
