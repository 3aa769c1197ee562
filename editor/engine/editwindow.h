// The edit window: a window holding one file editor with its two scroll bars and its position
// indicator; and the registration of the editor's stream types.
#pragma once
#include <string>

#include "engine/fileeditor.h"
#include "views/window.h"

namespace editor {

inline constexpr uint16_t kTypeEditWindow = 74;

class EditWindow : public views::Window {
public:
    EditWindow(const views::Rect& bounds, const std::string& fileName, int number);
    EditWindow();   // for loading from a stream

    // Operations replaced, in slot order.
    void handleEvent(views::Event& event) override;
    void sizeLimits(views::Point& min, views::Point& max) override;
    void store(views::ObjectStream& s) const override;
    void load(views::ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeEditWindow; }
    void close() override;
    std::string getTitle(int maxSize) override;

    FileEditor* editor = nullptr;
};

// Registers the stream types of the text editor, the memo, the file editor, the indicator and
// the edit window (idempotent).
void registerEditorTypes();

}  // namespace editor
