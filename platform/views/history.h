// History lists: strings by list number in one shared block of 1,024 bytes, newest first, the
// oldest dropped when the block is full, a string added again moved to the front. The history
// button next to an input line opens a window listing them.
#pragma once
#include <string>
#include <vector>

#include "views/listviewer.h"
#include "views/window.h"

namespace views {

class InputLine;

namespace history {
inline constexpr size_t kBlockSize = 1024;
void add(uint8_t id, const std::string& s);
int count(uint8_t id);
std::string at(uint8_t id, int index);   // 0: the newest
void clear();
size_t used();                             // bytes of the block in use
// The block as bytes (entries: list number, length, text), for the desktop file.
std::string block();
bool setBlock(const std::string& bytes);   // false (and nothing changed) when damaged
}  // namespace history

class HistoryViewer : public ListViewer {
public:
    HistoryViewer(const Rect& bounds, ScrollBar* h, ScrollBar* v, uint8_t id);
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    std::string getText(int item, int maxLen) override;
    uint8_t historyId;
};

class HistoryWindow : public Window {
public:
    HistoryWindow(const Rect& bounds, uint8_t id);
    const Palette& getPalette() const override;
    std::string selection();
    HistoryViewer* viewer = nullptr;
};

class HistoryButton : public View {
public:
    HistoryButton(const Rect& bounds, InputLine* link, uint8_t id);
    HistoryButton() : HistoryButton(Rect(0, 0, 3, 1), nullptr, 0) {}
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeHistory; }
    void open();   // the list below the input line; a choice replaces its text

    View* link;
    uint8_t historyId;
};

}  // namespace views
