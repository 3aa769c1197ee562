// Clusters of check boxes and radio buttons: items with hot letters, arrows and Space.
#pragma once
#include <string>
#include <vector>

#include "views/view.h"

namespace views {

// Base of the item groups: value is the data exchanged with a dialog, sel just the item the cursor
// is on. What value means is left to the derived class, which must keep mark, press and movedTo in
// agreement about it.
class Cluster : public View {
public:
    Cluster(const Rect& bounds, std::vector<std::string> strings);
    void draw() override;
    const Palette& getPalette() const override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    size_t dataSize() override { return 2; }
    void getData(DataList& rec) override { rec.values.emplace_back(value); }
    // sel stays where it was; just the marks follow the new value.
    void setData(DataList& rec) override { value = rec.take<uint16_t>(0); drawView(); }
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeCluster; }
    virtual bool mark(int item) = 0;
    virtual void press(int item) = 0;
    // By default the arrows move the cursor and leave value alone, as check boxes need.
    virtual void movedTo(int) {}
    virtual const char* icon() const = 0;   // e.g. " [ ] ", the mark goes at index 2
    virtual uint8_t markChar() const = 0;

    int itemAt(Point local) const;
    Point itemPos(int item) const;

    uint16_t value = 0;
    int sel = 0;
    std::vector<std::string> strings;

protected:
    int columnWidth(int col) const;
};

// One bit of value for each item, item 0 the lowest.
class CheckBoxes : public Cluster {
public:
    using Cluster::Cluster;
    CheckBoxes() : Cluster(Rect(0, 0, 10, 1), {}) {}
    // Value 5 marks items 0 and 2. Items from 16 on have no bit, so they are never marked and
    // press ignores them.
    bool mark(int item) override { return item < 16 && (value & (1u << item)); }
    // Flips the one bit: pressing item 2 turns 5 into 1, pressing it again gives 5.
    void press(int item) override { if (item < 16) value ^= static_cast<uint16_t>(1u << item); }
    const char* icon() const override { return " [ ] "; }
    uint8_t markChar() const override { return 'X'; }
    uint16_t streamType() const override { return kTypeCheckBoxes; }
};

// value is the index of the marked item, so choosing one unmarks the other without further work.
class RadioButtons : public Cluster {
public:
    using Cluster::Cluster;
    RadioButtons() : Cluster(Rect(0, 0, 10, 1), {}) {}
    bool mark(int item) override { return item == value; }
    void press(int item) override { value = static_cast<uint16_t>(item); }
    // Moving with the arrows chooses at once, without Space.
    void movedTo(int item) override { value = static_cast<uint16_t>(item); }
    const char* icon() const override { return " ( ) "; }
    uint8_t markChar() const override { return 0x07; }
    uint16_t streamType() const override { return kTypeRadioButtons; }
};

}  // namespace views
