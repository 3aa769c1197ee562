/*
 * Owns a list of child views kept from back to front: drawing walks it forwards and hit testing
 * backwards. Insertion and removal keep owner links, list and current view in step, and the
 * current view receives the focused events. For a modal run, execView puts a view in place, runs
 * its execute loop until endModal supplies a command that valid accepts, and then restores the
 * earlier state.
 */
#include "views/group.h"

#include <algorithm>
#include <new>

#include "views/program.h"
#include "views/stream.h"

namespace views {

namespace {
std::vector<Group*> gTopViews;   // the views being executed modally, innermost last

// The event is tested again for each view, since an earlier one may have cleared it. A disabled
// view gets no mouse, key or command events but still hears broadcasts.
void doHandle(View* p, Event& e) {
    if (!p || e.what == evNothing) return;
    if ((p->state & sfDisabled) && (e.what & (kPositionalEvents | kFocusedEvents))) return;
    if (e.what & p->eventMask) p->handleEvent(e);
}
}  // namespace

bool Group::showShadows = true;
Point Group::shadowSize{2, 1};
uint8_t Group::shadowAttr = 0x08;

Group::Group(const Rect& bounds) : View(bounds) {
    options |= ofSelectable;
    eventMask = 0xFFFF;
}

Group::~Group() {
    current_ = nullptr;
    while (!children_.empty()) {
        // The child leaves the list and loses its owner before it is deleted, so its destructor
        // finds no link back to this half-destroyed group.
        View* p = children_.back();
        children_.pop_back();
        p->owner = nullptr;
        delete p;
    }
}

Group* Group::topView() {
    if (!gTopViews.empty()) return gTopViews.back();
    return theApp();
}
void Group::clearTopViews() { gTopViews.clear(); }

void Group::changeBounds(const Rect& bounds) {
    // The change in size, not the new size, is what each child's calcBounds works from. A pure
    // move gives zero and leaves the children's bounds alone.
    Point delta = (bounds.b - bounds.a) - size;
    setBounds(bounds);
    if (delta.x || delta.y) {
        for (View* p : std::vector<View*>(children_)) {
            Rect r;
            p->calcBounds(r, delta);
            p->changeBounds(r);
        }
    }
    drawView();
}

// Each shadow is drawn right after its view, so it falls on what lies behind and is covered by
// views further in front.
void Group::draw() {
    for (View* p : children_) {
        if (!(p->state & sfVisible)) continue;
        p->draw();
        if ((p->state & sfShadow) && showShadows) drawShadow(p);
    }
}

void Group::drawShadow(const View* p) {
    console::CellBuffer* scr = drawTarget();
    if (!scr) return;
    Rect clip = getClipRect();
    clip.intersect(Rect(0, 0, scr->width(), scr->height()));
    Rect b = p->getBounds();
    // A view at (10, 5, 30, 15) with shadow size 2, 1 gives the right strip (30, 6, 32, 16) and
    // the bottom strip (12, 15, 30, 16). Only attributes change there, so the characters
    // underneath stay.
    Rect strips[2] = {Rect(b.b.x, b.a.y + shadowSize.y, b.b.x + shadowSize.x, b.b.y + shadowSize.y),
                      Rect(b.a.x + shadowSize.x, b.b.y, b.b.x, b.b.y + shadowSize.y)};
    for (Rect r : strips) {
        Rect g(makeGlobal(r.a), makeGlobal(r.b));
        g.intersect(clip);
        for (int y = g.a.y; y < g.b.y; ++y)
            for (int x = g.a.x; x < g.b.x; ++x) scr->at(x, y).attr = shadowAttr;
    }
}

void Group::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == evNothing) return;
    // Keys and commands pass through three phases: views that asked to see them early, the current
    // view, then views that take what is left. Once one clears the event, doHandle skips the rest.
    if (event.what & kFocusedEvents) {
        phase = phPreProcess;
        for (View* p : std::vector<View*>(children_))
            if ((p->options & ofPreProcess) && indexOf(p) >= 0) doHandle(p, event);
        phase = phFocused;
        doHandle(current_, event);
        phase = phPostProcess;
        for (View* p : std::vector<View*>(children_))
            if ((p->options & ofPostProcess) && indexOf(p) >= 0) doHandle(p, event);
        phase = phFocused;
    } else if (event.what & kPositionalEvents) {
        phase = phFocused;
        // The search starts at the front, so where views overlap only the foremost one gets the
        // mouse event.
        View* target = firstThat([&](View* p) { return p->containsMouse(event); });
        doHandle(target, event);
    } else {
        phase = phFocused;
        // A handler may insert or remove views, so the walk uses a copy and checks that each view
        // is still a child before touching it.
        for (View* p : std::vector<View*>(children_))
            if (indexOf(p) >= 0) doHandle(p, event);
    }
}

void Group::setState(uint16_t aState, bool enable) {
    View::setState(aState, enable);
    // Active and dragging states spread to all the children, while focus goes down to the current
    // one alone.
    if (aState & (sfActive | sfDragging))
        for (View* p : std::vector<View*>(children_)) p->setState(aState & (sfActive | sfDragging), enable);
    if ((aState & sfFocused) && current_) current_->setState(sfFocused, enable);
}

bool Group::valid(uint16_t command) {
    // Moving the focus away concerns only the current view; for other commands the first child to
    // refuse settles the answer.
    if (command == cmReleasedFocus) return !current_ || current_->valid(command);
    for (View* p : std::vector<View*>(children_))
        if (indexOf(p) >= 0 && !p->valid(command)) return false;
    return true;
}

size_t Group::dataSize() {
    size_t n = 0;
    for (View* p : children_) n += p->dataSize();
    return n;
}
void Group::getData(DataList& rec) { for (View* p : children_) p->getData(rec); }
void Group::setData(DataList& rec) { for (View* p : children_) p->setData(rec); }

void Group::store(ObjectStream& s) const {
    View::store(s);
    s.writeU16(static_cast<uint16_t>(children_.size()));
    for (View* p : children_) s.writeObject(p);
    // Stored counting from 1, so that 0 can mean no current view.
    s.writeU16(static_cast<uint16_t>(current_ ? indexOf(current_) + 1 : 0));
}

void Group::load(ObjectStream& s) {
    // Cleared first, so that remove doesn't select another child that is about to be destroyed as
    // well.
    current_ = nullptr;
    for (View* p : std::vector<View*>(children_)) destroy(p);
    View::load(s);
    loadChildren(s);
}

void Group::loadChildren(ObjectStream& s) {
    s.beginPeers(this);
    uint16_t count = s.readU16();
    for (uint16_t i = 0; i < count && s.ok(); ++i) {
        View* p = s.readObject();
        if (!p) continue;
        // Attached directly: insert would centre the view again and could change the current one,
        // undoing the loaded state.
        children_.push_back(p);
        p->owner = this;
    }
    uint16_t cur = s.readU16();
    if (s.ok() && cur > 0 && cur <= children_.size()) {
        current_ = children_[cur - 1];
        current_->state |= sfSelected;
    }
    s.endPeers(this);
}

uint16_t Group::getHelpCtx() {
    uint16_t h = current_ ? current_->getHelpCtx() : hcNoContext;
    return h ? h : View::getHelpCtx();
}

uint16_t Group::execute() {
    do {
        // Reset on each round, so after valid refuses a command the loop reads events until
        // endModal is called again.
        endState = 0;
        do {
            Event e;
            getEvent(e);
            // The input has ended: the loop closes as cancelled, without asking its views.
            if (e.isEndOfScript()) return endState = cmCancel;
            try {
                handleEvent(e);
            } catch (const std::bad_alloc&) {
                // A view that could not be made: reported, and the program goes on.
                if (Application* app = theApp()) app->outOfMemory();
                // Dropped, so that a half-handled event isn't passed on to eventError.
                e.what = evNothing;
            }
            if (e.what != evNothing) eventError(e);
        } while (endState == 0);
    } while (!valid(endState));
    return endState;
}

void Group::endModal(uint16_t command) {
    if (state & sfModal) endState = command;
    else View::endModal(command);
}

void Group::insert(View* p) { insertBefore(p, nullptr); }

// Places p just behind target, or in front of all when target is null or not a child. A visible,
// selectable view leads to a new choice of current view, so inserting one at the front normally
// makes it current.
void Group::insertBefore(View* p, View* target) {
    if (!p) return;
    if (p->owner) p->owner->remove(p);
    if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
    if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
    int at = target ? indexOf(target) : -1;
    if (at < 0) children_.push_back(p);
    else children_.insert(children_.begin() + at, p);
    p->owner = this;
    if (state & sfActive) p->setState(sfActive, true);
    if ((p->state & sfVisible) && (p->options & ofSelectable)) resetCurrent();
    requestRedraw();
}

void Group::remove(View* p) {
    auto it = std::find(children_.begin(), children_.end(), p);
    if (it == children_.end()) return;
    bool wasCurrent = current_ == p;
    if (wasCurrent) {
        if (p->state & sfFocused) p->setState(sfFocused, false);
        current_ = nullptr;
        p->setState(sfSelected, false);
    }
    // Searched for again because the setState calls above may have changed the list and made the
    // iterator invalid.
    children_.erase(std::find(children_.begin(), children_.end(), p));
    p->owner = nullptr;
    if (wasCurrent) resetCurrent();
    requestRedraw();
}

void Group::moveInFront(View* p, View* target) {
    auto it = std::find(children_.begin(), children_.end(), p);
    if (it == children_.end() || p == target) return;
    children_.erase(it);
    // Looked up after the erase, which may have shifted the target. A null target means the very
    // front.
    int at = target ? indexOf(target) : -1;
    if (at < 0) children_.push_back(p);
    else children_.insert(children_.begin() + at + 1, p);
    requestRedraw();
}

void Group::destroy(View* p) {
    if (!p) return;
    if (p->owner) p->owner->remove(p);
    delete p;
}

int Group::indexOf(const View* p) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == p) return static_cast<int>(i);
    return -1;
}

View* Group::at(int index) const {
    return index >= 0 && index < static_cast<int>(children_.size()) ? children_[static_cast<size_t>(index)] : nullptr;
}

void Group::forEach(const std::function<void(View*)>& fn) {
    for (View* p : std::vector<View*>(children_))
        if (indexOf(p) >= 0) fn(p);
}

View* Group::firstThat(const std::function<bool(View*)>& fn) const {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (fn(*it)) return *it;
    return nullptr;
}

// Focus is taken away before selection and given after it, and the new view gets focus only if
// this group has it. current_ changes first, so code called from setState already sees the new
// view.
void Group::setCurrent(View* p) {
    if (current_ == p) return;
    View* old = current_;
    current_ = p;
    if (old) {
        if (old->state & sfFocused) old->setState(sfFocused, false);
        old->setState(sfSelected, false);
    }
    if (p) {
        p->setState(sfSelected, true);
        if (state & sfFocused) p->setState(sfFocused, true);
    }
}

void Group::resetCurrent() {
    setCurrent(firstThat([](View* p) { return (p->state & sfVisible) && (p->options & ofSelectable) && !(p->state & sfDisabled); }));
}

void Group::selectNext(bool forwards) {
    int n = static_cast<int>(children_.size());
    if (n == 0) return;
    // Without a current view the start is chosen so that the first step lands on child 0 going
    // forwards, or on the last one going backwards.
    int start = current_ ? indexOf(current_) : (forwards ? n - 1 : 0);
    for (int k = 1; k <= n; ++k) {
        // Adding n keeps the index from going negative: with 4 children, one step back from 0
        // gives (-1 + 4) % 4 = 3.
        int i = ((start + (forwards ? k : -k)) % n + n) % n;
        View* p = children_[static_cast<size_t>(i)];
        if ((p->state & sfVisible) && (p->options & ofSelectable) && !(p->state & sfDisabled)) {
            // A refusal ends the search; no other view is tried.
            if (current_ && current_ != p && !current_->valid(cmReleasedFocus)) return;
            setCurrent(p);
            return;
        }
    }
}

uint16_t Group::execView(View* p) {
    if (!p) return cmCancel;
    struct Saved {
        Group* self; View* view; Group* oldOwner; View* oldCurrent; uint16_t oldOptions;
        CommandSet commands;
        // Runs on a normal return and on an exception alike. The view is removed only if it was
        // inserted here, and the old current view is checked first because the run may have
        // removed it. Restoring the command set undoes any enabling or disabling done during the
        // run.
        ~Saved() {
            if (!oldOwner) self->remove(view);
            if (oldCurrent && self->indexOf(oldCurrent) >= 0) self->setCurrent(oldCurrent);
            view->setState(sfModal, false);
            view->options = oldOptions;
            if (!gTopViews.empty()) gTopViews.pop_back();
            View::setCommands(commands);
        }
    } saved{this, p, p->owner, current_, p->options, curCommandSet};
    // Keeps insert, resetCurrent and selectNext from picking the modal view by themselves;
    // setCurrent below selects it explicitly.
    p->options &= static_cast<uint16_t>(~ofSelectable);
    p->setState(sfModal, true);
    if (!saved.oldOwner) insert(p);
    setCurrent(p);
    if (Group* g = p->asGroup()) gTopViews.push_back(g);
    return p->execute();
}

}  // namespace views
