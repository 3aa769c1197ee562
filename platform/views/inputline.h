// Input lines: one line of text up to a maximum length, insert and overwrite, a selection, and
// scrolling with the ◄ ► marks.
#pragma once
#include <string>

#include "views/view.h"

namespace views {

class InputLine : public View {
public:
    InputLine(const Rect& bounds, int maxLen);
    InputLine() : InputLine(Rect(0, 0, 10, 1), 10) {}
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    size_t dataSize() override { return static_cast<size_t>(maxLen) + 1; }
    void getData(DataList& rec) override { rec.values.emplace_back(data); }
    void setData(DataList& rec) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeInputLine; }

    void setText(const std::string& s);
    void selectAll(bool enable);
    bool hasSelection() const { return selStart < selEnd; }

    std::string data;
    int maxLen;
    int curPos = 0, firstPos = 0, selStart = 0, selEnd = 0;
    static bool overwrite;   // shared insert/overwrite mode

private:
    void deleteSelection();
    void adjustFirst();
    int mousePos(const Event& e) const;
    void trackMouse(Event& event);
};

}  // namespace views
