// The colour dialog: groups of named palette entries, a foreground and a background selector
// (or the monochrome attributes), a sample; it remembers the group and items last focused.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "views/cluster.h"
#include "views/dialog.h"
#include "views/listviewer.h"
#include "views/statictext.h"

namespace editor {

// Broadcasts between the dialog's views.
enum : uint16_t {
    cmForegroundChanged = 71, cmBackgroundChanged = 72, cmColorSet = 73,
    cmGroupFocused = 74, cmItemFocused = 75, cmRememberItem = 76,
};

struct ColorItem {
    std::string name;
    uint8_t index;   // 1-based entry of the application palette
};

struct ColorGroup {
    std::string name;
    std::vector<ColorItem> items;
    uint8_t index = 0;   // the remembered item, 0-based
};

// The item lists, by their base in the application palette.
std::vector<ColorItem> DesktopColorItems();
std::vector<ColorItem> MenuColorItems();
std::vector<ColorItem> DialogColorItems(int base);   // 32 gray, 64 blue, 96 cyan
std::vector<ColorItem> WindowColorItems(int base);   // 8 blue, 16 cyan, 24 gray
// "Bureau", "Menus", "Dialogues", "Editeur" and "Table ASCII".
std::vector<ColorGroup> EditorColorGroups();

// The group focused last and each group's remembered item: for the whole run, and in the
// desktop file.
struct ColorSelectionData {
    uint8_t group = 0;
    std::vector<uint8_t> items;   // one per group
};
extern std::optional<ColorSelectionData> ColorSelection;
// As the desktop file holds it: group index, group count, the items (its length byte excluded).
std::string ColorSelectionBytes();
// Takes a block read from the desktop file; false (and nothing changed) when its length does
// not match its own group count.
bool SetColorSelectionBytes(const std::string& bytes);

class ColorSelector : public views::View {
public:
    enum Kind { csForeground, csBackground };
    ColorSelector(const views::Rect& bounds, Kind kind);
    void draw() override;
    void handleEvent(views::Event& event) override;
    int maxColor() const { return kind == csForeground ? 15 : 7; }
    static int keyColor(int color, int maxColor, uint16_t key);   // -1: not a selector key

    Kind kind;
    uint8_t color = 0;

private:
    void colorChanged();
};

class MonoSelector : public views::RadioButtons {
public:
    explicit MonoSelector(const views::Rect& bounds);
    void handleEvent(views::Event& event) override;
    void press(int item) override;
    void movedTo(int item) override;
    static constexpr uint8_t kAttributes[4] = {0x07, 0x0F, 0x01, 0x70};

private:
    void newColor();
};

class ColorDisplay : public views::View {
public:
    ColorDisplay(const views::Rect& bounds, std::string text);
    void draw() override;
    void handleEvent(views::Event& event) override;
    void setColor(uint8_t* entry);   // broadcasts cmColorSet with the entry's attribute

    uint8_t* color = nullptr;
    std::string text;
};

class ColorGroupList : public views::ListViewer {
public:
    ColorGroupList(const views::Rect& bounds, views::ScrollBar* v, std::vector<ColorGroup>* groups);
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;
    void handleEvent(views::Event& event) override;

    std::vector<ColorGroup>* groups;
};

class ColorItemList : public views::ListViewer {
public:
    ColorItemList(const views::Rect& bounds, views::ScrollBar* v);
    std::string getText(int item, int maxLen) override;
    void focusItem(int item) override;
    void handleEvent(views::Event& event) override;

    ColorGroup* group = nullptr;
};

class ColorDialog : public views::Dialog {
public:
    ColorDialog(std::string palette, std::vector<ColorGroup> groups);
    void handleEvent(views::Event& event) override;
    size_t dataSize() override { return 256; }
    void getData(views::DataList& rec) override;
    void setData(views::DataList& rec) override;

    std::string pal;   // the palette being edited
    std::vector<ColorGroup> groups;
    int groupIndex = 0;   // the group focused last
    ColorDisplay* display = nullptr;
    ColorGroupList* groupList = nullptr;
    ColorItemList* itemList = nullptr;
    ColorSelector* forSel = nullptr;
    ColorSelector* bakSel = nullptr;
    views::Label* forLabel = nullptr;
    views::Label* bakLabel = nullptr;
    MonoSelector* monoSel = nullptr;
    views::Label* monoLabel = nullptr;
};

}  // namespace editor
