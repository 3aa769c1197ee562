// A group owns its sub-views (kept back to front, in insertion order) and one current sub-view.
#pragma once
#include <functional>
#include <vector>

#include "views/view.h"

namespace views {

class Group : public View {
public:
    explicit Group(const Rect& bounds);
    ~Group() override;

    void changeBounds(const Rect& bounds) override;
    void draw() override;
    void handleEvent(Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    bool valid(uint16_t command) override;
    size_t dataSize() override;
    void getData(DataList& rec) override;
    void setData(DataList& rec) override;
    void store(ObjectStream& s) const override;
    void load(ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeGroup; }
    uint16_t getHelpCtx() override;
    uint16_t execute() override;
    void endModal(uint16_t command) override;
    Group* asGroup() override { return this; }
    virtual void eventError(Event&) {}

    // Sub-views. insert puts the view in front of all others.
    void insert(View* p);
    void insertBefore(View* p, View* target);   // p goes just behind target
    void remove(View* p);                       // the view is not destroyed
    void moveInFront(View* p, View* target);    // p in front of target (nullptr: in front of all)
    static void destroy(View* p);               // removes and deletes
    const std::vector<View*>& children() const { return children_; }
    View* first() const { return children_.empty() ? nullptr : children_.back(); }  // front-most
    int indexOf(const View* p) const;
    View* at(int index) const;
    void forEach(const std::function<void(View*)>& fn);
    View* firstThat(const std::function<bool(View*)>& fn) const;   // from the front

    View* current() const { return current_; }
    void setCurrent(View* p);
    void resetCurrent();
    void selectNext(bool forwards);
    bool focusNext(bool forwards) { selectNext(forwards); return true; }

    // Modal execution of a sub-view (inserted for the time if it has no owner).
    uint16_t execView(View* p);
    static Group* topView();
    // A new application starts with no modal view running.
    static void clearTopViews();

    // Shadows of views with sfShadow, drawn on what lies behind them.
    static bool showShadows;
    static Point shadowSize;
    static uint8_t shadowAttr;

    enum Phase { phFocused, phPreProcess, phPostProcess };
    Phase phase = phFocused;
    uint16_t endState = 0;

protected:
    void drawShadow(const View* p);
    void loadChildren(ObjectStream& s);

    std::vector<View*> children_;
    View* current_ = nullptr;
};

}  // namespace views
