/*
 * Shows one help topic in a scrolling view, colours its cross references and moves between topics
 * through them. The topic's lines depend on the width of the view, so the width is set before
 * lines are counted or references placed. Following a reference puts the current topic, scroll
 * position and selection on a stack, and going back takes them off again. The view owns the
 * reader, so further topics come from the bytes already loaded.
 */
#include "dialogs/helpview.h"

#include "console/events.h"
#include "views/scrollbar.h"

namespace editor {

using views::Event;
using views::Rect;

namespace {
constexpr int kHorizontalLimit = 78;
}

HelpTextView::HelpTextView(const Rect& bounds, views::ScrollBar* h, views::ScrollBar* v,
                           std::unique_ptr<HelpFileReader> reader, uint16_t context)
    : Scroller(bounds, h, v), reader_(std::move(reader)), context_(context) {
    options |= views::ofSelectable;
    eventMask |= views::evMouseDown;
    topic_ = reader_->TopicFor(context);
    topic_->setWidth(size.x);
    setLimit(kHorizontalLimit, topic_->CountLines());
}

const views::Palette& HelpTextView::getPalette() const {
    // Normal text, cross reference, selected cross reference.
    static const views::Palette p = "\x06\x07\x08";
    return p;
}

const std::vector<CrossRefPlace>& HelpTextView::places() {
    topic_->setWidth(size.x);
    // The places are kept until the width changes. show() sets placesWidth_ to -1, which no topic
    // width equals because setWidth raises it to at least 1, so a new topic is measured even at
    // the same width.
    if (placesWidth_ != topic_->width()) {
        places_.clear();
        for (int i = 1; i <= topic_->numRefs(); ++i) places_.push_back(topic_->CrossRefPosition(i));
        placesWidth_ = topic_->width();
    }
    return places_;
}

void HelpTextView::changeBounds(const Rect& bounds) {
    setBounds(bounds);
    topic_->setWidth(size.x);
    setLimit(kHorizontalLimit, topic_->CountLines());
    drawView();
}

void HelpTextView::draw() {
    const uint8_t cNormal = static_cast<uint8_t>(getColor(1)), cRef = static_cast<uint8_t>(getColor(2)),
                  cSelected = static_cast<uint8_t>(getColor(3));
    const auto& refs = places();
    const int n = static_cast<int>(refs.size());
    // The first cross reference on a line below the top of the view (or the last one).
    int i = 0;
    while (i + 1 < n && refs[static_cast<size_t>(i)].line <= delta.y) ++i;
    for (int r = 1; r <= size.y; ++r) {
        const int lineNo = r + delta.y;
        std::string line = topic_->LineText(lineNo);
        views::DrawBuffer b(size.x);
        b.moveChar(0, ' ', cNormal, size.x);
        if (static_cast<int>(line.size()) > delta.x) b.moveStr(0, std::string_view(line).substr(static_cast<size_t>(delta.x)), cNormal);
        // The references are taken in one sweep along with the rows, so they must be stored in the
        // order of their lines; one out of order would hold up those after it.
        while (i < n && refs[static_cast<size_t>(i)].line == lineNo) {
            const CrossRefPlace& p = refs[static_cast<size_t>(i)];
            const uint8_t color = i + 1 == selected ? cSelected : cRef;
            int x = p.column - delta.x, len = p.length;
            // A reference that starts left of the view loses its hidden part: column 5, length 10
            // and delta.x 8 give x = -3, so 7 cells are coloured from 0.
            if (x < 0) { len += x; x = 0; }
            for (int k = 0; k < len && x + k < size.x; ++k) b.putAttribute(x + k, color);
            ++i;
        }
        writeLine(0, r - 1, size.x, 1, b);
    }
}

void HelpTextView::makeSelectVisible() {
    const auto& refs = places();
    if (selected < 1 || selected > static_cast<int>(refs.size())) return;
    const CrossRefPlace& p = refs[static_cast<size_t>(selected - 1)];
    views::Point d = delta;
    if (p.column < d.x) d.x = p.column;
    else if (p.column + p.length > d.x + size.x) d.x = p.column + p.length - size.x + 1;
    if (p.line <= d.y) d.y = p.line - 1;
    if (p.line > d.y + size.y) d.y = p.line - size.y;
    if (d != delta) scrollTo(d.x, d.y);
}

void HelpTextView::show(uint16_t context) {
    // A new topic starts at width 1, so the width is set before the lines are counted. Drawing is
    // left to the callers, as GoBack still has to restore the position.
    topic_ = reader_->TopicFor(context);
    context_ = context;
    placesWidth_ = -1;
    topic_->setWidth(size.x);
    scrollTo(0, 0);
    setLimit(kHorizontalLimit, topic_->CountLines());
    selected = 1;
}

void HelpTextView::FollowCrossRef(uint16_t context) {
    // Saved before show(), which overwrites the context, the scroll position and the selection.
    visited_.push_back({context_, delta, selected});
    show(context);
    drawView();
}

void HelpTextView::GoBack() {
    if (visited_.empty()) return;
    Visit v = visited_.back();
    visited_.pop_back();
    show(v.context);
    // Restored after show(), which has reset the selection and position and has set the scroll
    // limits for this topic.
    selected = v.selected;
    scrollTo(v.delta.x, v.delta.y);
    drawView();
}

void HelpTextView::handleEvent(Event& event) {
    Scroller::handleEvent(event);
    namespace k = console::keys;
    const int count = topic_->numRefs();
    switch (event.what) {
        case views::evKeyDown:
            switch (event.key.code) {
                case k::kTab:
                    if (count > 0) {
                        selected = selected >= count ? 1 : selected + 1;
                        makeSelectVisible();
                        drawView();
                    }
                    break;
                case k::kShiftTab:
                    if (count > 0) {
                        selected = selected <= 1 ? count : selected - 1;
                        makeSelectVisible();
                        drawView();
                    }
                    break;
                case k::kEnter:
                    if (selected >= 1 && selected <= count) FollowCrossRef(places()[static_cast<size_t>(selected - 1)].target);
                    break;
                case k::altF(1):
                case k::kBackspace:
                    GoBack();
                    break;
                case k::kEsc:
                    // Closing is posted as a command; the evCommand case below acts on it when the
                    // owner is modal and otherwise leaves it uncleared.
                    putEvent(Event::command(views::cmClose, nullptr));
                    drawView();
                    break;
                default:
                    return;
            }
            clearEvent(event);
            break;
        case views::evMouseDown: {
            if (event.mouse.buttons != views::mbLeftButton) return;
            // p is a 0-based place in the topic's text, while reference lines count from 1, hence
            // the + 1 in the comparison.
            views::Point p = makeLocal(event.mouse.where) + delta;
            const auto& refs = places();
            for (size_t i = 0; i < refs.size(); ++i) {
                if (refs[i].line == p.y + 1 && p.x >= refs[i].column && p.x < refs[i].column + refs[i].length) {
                    selected = static_cast<int>(i) + 1;
                    drawView();
                    if (event.mouse.doubleClick) FollowCrossRef(refs[i].target);
                    // Leaving the loop here is required after FollowCrossRef, whose redraw can
                    // refill the list behind refs with the new topic's places.
                    break;
                }
            }
            clearEvent(event);
            break;
        }
        case views::evCommand:
            if (event.message.command == views::cmClose && owner && (owner->state & views::sfModal)) {
                owner->endModal(views::cmClose);
                clearEvent(event);
            }
            break;
        default:
            break;
    }
}

HelpWindow::HelpWindow(std::unique_ptr<HelpFileReader> reader, uint16_t context)
    : Window(Rect(0, 0, 50, 18), "Help", views::wnNoNumber) {
    options |= views::ofCentered;
    auto* h = standardScrollBar(views::sbHorizontal | views::sbHandleKeyboard);
    auto* v = standardScrollBar(views::sbVertical | views::sbHandleKeyboard);
    view = new HelpTextView(Rect(2, 1, 48, 17), h, v, std::move(reader), context);
    view->growMode = views::gfGrowHiX | views::gfGrowHiY;
    insert(view);
    view->select();
}

const views::Palette& HelpWindow::getPalette() const {
    // Frame passive, active, icons, scroll bar page and icons, text, cross reference, selected.
    static const views::Palette p = "\x80\x81\x82\x83\x84\x85\x86\x87";
    return p;
}

views::Window* OpenHelpWindow(const std::string& helpFile, uint16_t context) {
    auto reader = std::make_unique<HelpFileReader>(helpFile);
    // A readable file without the signature still opens and shows the no-help topic; nullptr comes
    // from an unreadable file or a damaged index.
    if (!reader->ok()) return nullptr;
    return new HelpWindow(std::move(reader), context);
}

}  // namespace editor
