// List viewers (one or more columns, a focused item, keys and mouse, double click selects,
// a broadcast when the focus moves), list boxes on a list of strings, and sorted list boxes
// with incremental search.
#pragma once
#include <string>
#include <vector>

#include "views/view.h"

namespace views {

class ScrollBar;

class ListViewer : public View {
public:
    ListViewer(const Rect& bounds, int numCols, ScrollBar* h, ScrollBar* v);
    ListViewer() : ListViewer(Rect(0, 0, 10, 5), 1, nullptr, nullptr) {}
    void changeBounds(const Rect& bounds) override;
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeListViewer; }
    virtual std::string getText(int item, int maxLen);
    virtual bool isSelected(int item) { return item == focused; }
    virtual void selectItem(int item);   // broadcasts cmListItemSelected
    virtual void focusItem(int item);    // broadcasts cmListItemFocused

    void setRange(int aRange);
    void focusItemNum(int item);
    int perPage() const { return size.y * numCols; }

    ScrollBar* hScrollBar;
    ScrollBar* vScrollBar;
    int numCols;
    int topItem = 0, focused = 0, range = 0;
};

class ListBox : public ListViewer {
public:
    ListBox(const Rect& bounds, int numCols, ScrollBar* v);
    ListBox() : ListBox(Rect(0, 0, 10, 5), 1, nullptr) {}
    std::string getText(int item, int maxLen) override;
    size_t dataSize() override { return 4; }
    void getData(DataList& rec) override { rec.values.emplace_back(static_cast<int32_t>(focused)); }
    void setData(DataList& rec) override { focusItemNum(rec.take<int32_t>(0)); }
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeListBox; }
    virtual void newList(std::vector<std::string> items);

    std::vector<std::string> items;
};

class SortedListBox : public ListBox {
public:
    SortedListBox(const Rect& bounds, int numCols, ScrollBar* v);
    SortedListBox() : SortedListBox(Rect(0, 0, 10, 5), 1, nullptr) {}
    void handleEvent(Event& event) override;
    uint16_t streamType() const override { return kTypeSortedListBox; }
    void newList(std::vector<std::string> items) override;   // sorted ignoring ASCII case

    std::string searchText;
};

}  // namespace views
