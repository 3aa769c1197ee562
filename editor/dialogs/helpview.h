// The help viewer: a scrolling view of one topic with highlighted cross references (Tab and
// Shift+Tab move between them, Enter or a double click follows one, Alt+F1 or Backspace goes
// back, Esc closes), and its window.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialogs/helpfile.h"
#include "views/scroller.h"
#include "views/window.h"

namespace editor {

class HelpTextView : public views::Scroller {
public:
    HelpTextView(const views::Rect& bounds, views::ScrollBar* h, views::ScrollBar* v,
                 std::unique_ptr<HelpFileReader> reader, uint16_t context);
    void changeBounds(const views::Rect& bounds) override;
    void draw() override;
    const views::Palette& getPalette() const override;
    void handleEvent(views::Event& event) override;

    void FollowCrossRef(uint16_t context);
    // Back to the topic that the last followed cross reference left, as it was shown.
    void GoBack();
    TopicRecord& topic() { return *topic_; }
    int selected = 1;   // 1-based number of the selected cross reference

private:
    const std::vector<CrossRefPlace>& places();
    void makeSelectVisible();

    void show(uint16_t context);

    struct Visit {
        uint16_t context;
        views::Point delta;
        int selected;
    };
    std::unique_ptr<HelpFileReader> reader_;
    std::unique_ptr<TopicRecord> topic_;
    uint16_t context_ = 0;
    std::vector<Visit> visited_;   // the topics left by cross references, the last one at the back
    std::vector<CrossRefPlace> places_;   // for placesWidth_
    int placesWidth_ = -1;
};

class HelpWindow : public views::Window {
public:
    HelpWindow(std::unique_ptr<HelpFileReader> reader, uint16_t context);
    const views::Palette& getPalette() const override;
    HelpTextView* view = nullptr;
};

// The help window on the file for a context, or nullptr when the file cannot be read.
views::Window* OpenHelpWindow(const std::string& helpFile, uint16_t context);

}  // namespace editor
