// Helpers of the editor engine's tests: an editor over a given text, outside any window.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/texteditor.h"
#include "tests/editor_engine/text_model.h"

namespace eng {

// A free-standing editor of the given size holding text, cursor at its start.
inline std::unique_ptr<editor::TextEditor> makeEditor(const std::string& text, uint16_t bufferSize = 1024,
                                                      int width = 40, int height = 10) {
    auto e = std::make_unique<editor::TextEditor>(views::Rect(0, 0, width, height), nullptr, nullptr, nullptr, bufferSize);
    if (!text.empty()) e->setText(text);
    return e;
}

// Records every EditorDialog call while alive and answers cmCancel.
struct DialogLog {
    std::vector<int16_t> codes;
    DialogLog() {
        editor::EditorDialog = [this](int16_t code, void*) -> uint16_t {
            codes.push_back(code);
            return views::cmCancel;
        };
    }
    ~DialogLog() { editor::EditorDialog = editor::DefaultEditorDialog; }
};

// The editor's fields agree with each other and with its text.
inline void expectConsistent(const editor::TextEditor& e) {
    std::string t = e.text();
    ASSERT_EQ(t.size(), e.textLength);
    EXPECT_EQ(e.gapLength, e.bufferSize - e.textLength);
    EXPECT_LE(e.selectionStart, e.selectionEnd);
    EXPECT_LE(e.selectionEnd, e.textLength);
    EXPECT_TRUE(e.cursorPos == e.selectionStart || e.cursorPos == e.selectionEnd);
    EXPECT_GE(e.gapLength, e.deletedCount);
    auto [line, col] = lineColOf(t, e.cursorPos);
    EXPECT_EQ(e.cursorLine, line);
    EXPECT_EQ(e.cursorColumn, col);
    EXPECT_EQ(e.lineLimit, linesOf(t));
}

}  // namespace eng
