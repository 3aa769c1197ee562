/*
 * Exchanges the whole text with a dialog's data record and with a stream. Both ways in end in
 * setText, which replaces the text and refuses more than bufferSize bytes.
 */
#include "engine/memo.h"

#include "console/events.h"
#include "views/stream.h"

namespace editor {

MemoEditor::MemoEditor(const views::Rect& bounds, views::ScrollBar* h, views::ScrollBar* v, PositionIndicator* ind,
                       uint16_t aBufferSize)
    : TextEditor(bounds, h, v, ind, aBufferSize) {}

size_t MemoEditor::dataSize() { return static_cast<size_t>(bufferSize) + 2; }

// The record holds the text (its length and its bytes).
void MemoEditor::getData(views::DataList& rec) { rec.values.emplace_back(text()); }

void MemoEditor::setData(views::DataList& rec) {
    std::string t = rec.take<std::string>(std::string());
    // Cut here because setText would refuse a longer text and leave the old one.
    if (t.size() > bufferSize) t.resize(bufferSize);
    setText(t);
}

const views::Palette& MemoEditor::getPalette() const {
    static const views::Palette p = "\x1A\x1B";
    return p;
}

void MemoEditor::handleEvent(views::Event& event) {
    // Returned without being cleared, so the event can still be used elsewhere.
    if (event.what == views::evKeyDown && event.key.code == console::keys::kTab) return;   // the dialog's
    TextEditor::handleEvent(event);
}

void MemoEditor::store(views::ObjectStream& s) const {
    TextEditor::store(s);
    std::string t = text();
    s.writeU16(static_cast<uint16_t>(t.size()));
    s.writeBytes(t);
}

void MemoEditor::load(views::ObjectStream& s) {
    TextEditor::load(s);
    uint16_t length = s.readU16();
    // Read even when it is not used, so that the stream stands at the next item.
    std::string t = s.readBytes(length);
    if (isValid && t.size() <= bufferSize) setText(t);
}

}  // namespace editor
