// Static texts (wrapped at word boundaries; a line that begins with 0x03 is centred) and labels
// (linked to a control, whose hot letter focuses it).
#pragma once
#include <string>
#include <vector>

#include "views/view.h"

namespace views {

class StaticText : public View {
public:
    StaticText(const Rect& bounds, std::string text);
    StaticText() : StaticText(Rect(0, 0, 1, 1), "") {}
    void draw() override;
    const Palette& getPalette() const override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeStaticText; }
    virtual std::string getText() const { return text; }

    // The lines the text shows in a width: each with its column.
    struct Line { int x; std::string text; };
    static std::vector<Line> layout(const std::string& text, int width);

    std::string text;
};

class Label : public StaticText {
public:
    Label(const Rect& bounds, std::string text, View* link);
    Label() : Label(Rect(0, 0, 1, 1), "", nullptr) {}
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeLabel; }

    View* link;
    bool light = false;
};

}  // namespace views
