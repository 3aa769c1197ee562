// The editor of a dialog: a text editor whose text is the dialog's data, and which leaves Tab to
// the dialog.
#pragma once
#include "engine/texteditor.h"

namespace editor {

inline constexpr uint16_t kTypeMemoEditor = 71;

class MemoEditor : public TextEditor {
public:
    MemoEditor(const views::Rect& bounds, views::ScrollBar* hScrollBar, views::ScrollBar* vScrollBar,
               PositionIndicator* indicator, uint16_t bufferSize);
    MemoEditor() = default;   // for loading from a stream

    // Operations replaced, in slot order.
    size_t dataSize() override;
    void getData(views::DataList& rec) override;
    const views::Palette& getPalette() const override;
    void handleEvent(views::Event& event) override;
    void setData(views::DataList& rec) override;
    void store(views::ObjectStream& s) const override;
    void load(views::ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeMemoEditor; }
};

}  // namespace editor
