/*
 * Edits the attribute bytes of a palette through a dialog whose views talk by broadcasts. Focusing
 * a group makes the item list show that group's items; focusing an item makes ColorDialog point
 * the sample at the item's palette byte. The sample then broadcasts the attribute, and the
 * selectors adopt it. In the other direction, a selector broadcasts the picked colour and the
 * sample writes it into the palette copy. getData returns that copy and records the focused group
 * and items in ColorSelection, which setData restores the next time.
 */
#include "dialogs/colors.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/events.h"
#include "views/button.h"
#include "views/program.h"
#include "views/scrollbar.h"
#include "views/statictext.h"

namespace editor {

using views::Event;
using views::Rect;

// Empty until a dialog or a block of bytes fills it. Items are matched to groups by position.
std::optional<ColorSelectionData> ColorSelection;

namespace {

// Broadcasts a number to the owner's views.
void announce(views::View* from, uint16_t command, intptr_t value) {
    // The value is packed into the info pointer itself, so a receiver must read it with valueOf
    // and never dereference it. cmGroupFocused is different: it carries a real ColorGroup address
    // and is not sent from here.
    views::message(from->owner, views::evBroadcast, command, reinterpret_cast<void*>(value));
}
intptr_t valueOf(const Event& e) { return reinterpret_cast<intptr_t>(e.message.infoPtr); }

// Gives consecutive palette entries to the names in list order, so inserting a name shifts the
// entry of each one after it.
std::vector<ColorItem> numbered(std::initializer_list<const char*> names, int first) {
    std::vector<ColorItem> items;
    for (const char* n : names) items.push_back({cp437::fromUtf8(n), static_cast<uint8_t>(first++)});
    return items;
}

}  // namespace

// Groups and items.

std::vector<ColorItem> DesktopColorItems() { return numbered({"Couleur"}, 1); }

std::vector<ColorItem> MenuColorItems() {
    // Entries 2 to 7, between the desktop's entry 1 and the first window palette at 8.
    return numbered({"Normal", "Inhibé", "Raccourci", "Sélection", "Sélection inhibée", "Raccourci inhibé"}, 2);
}

std::vector<ColorItem> DialogColorItems(int base) {
    // The first name is at base + 1: base 32 gives entries 33 to 61 for the 29 names.
    return numbered({"Cadre/fond", "Cadre icône", "Barre défil. page", "Barre défil. icône", "Texte statique",
                     "Label normal", "Label sélectionné", "Label raccourci", "Boutton normal", "Boutton implicite",
                     "Boutton sélectionné", "Boutton inhibé", "Boutton raccourci", "Boutton ombre",
                     "Agrégat normal", "Agrégat sélectionné", "Agrégat raccourci", "Saisie normale",
                     "Saisie sélection", "Saisie flèche", "Historique boutton", "Historique bords",
                     "Historique barre page", "Historique barre icône", "Liste normale", "Liste ciblée",
                     "Liste sélectionnée", "Liste séparateur", "Volet Information"},
                    base + 1);
}

std::vector<ColorItem> WindowColorItems(int base) {
    // Here the first name is at base itself: base 8 gives entries 8 to 13.
    return numbered({"Cadre passif", "Cadre actif", "Cadre icône", "Barre défil. page", "Barre défil. icône",
                     "Texte normal"},
                    base);
}

std::vector<ColorGroup> EditorColorGroups() {
    // ColorSelection stores positions in this list. Reordering the groups would apply a remembered
    // item to another group, since setData compares just the number of groups.
    return {{"Bureau", DesktopColorItems()},
            {"Menus", MenuColorItems()},
            {"Dialogues", DialogColorItems(32)},
            {"Editeur", WindowColorItems(8)},
            {"Table ASCII", WindowColorItems(24)}};
}

// Group 1 with items 0, 2, 0, 0, 0 becomes the seven bytes 1, 5, 0, 2, 0, 0, 0. The count has a
// single byte, so the format holds at most 255 groups.
std::string ColorSelectionBytes() {
    if (!ColorSelection) return {};
    std::string s;
    s.push_back(static_cast<char>(ColorSelection->group));
    s.push_back(static_cast<char>(ColorSelection->items.size()));
    for (uint8_t i : ColorSelection->items) s.push_back(static_cast<char>(i));
    return s;
}

bool SetColorSelectionBytes(const std::string& bytes) {
    // A count of 5 needs exactly 7 bytes. The cast keeps a count above 127 from turning negative
    // where char is signed.
    if (bytes.size() < 2 || static_cast<uint8_t>(bytes[1]) + 2u != bytes.size()) return false;
    ColorSelectionData d;
    d.group = static_cast<uint8_t>(bytes[0]);
    for (size_t i = 2; i < bytes.size(); ++i) d.items.push_back(static_cast<uint8_t>(bytes[i]));
    ColorSelection = std::move(d);
    return true;
}

// Selectors.

ColorSelector::ColorSelector(const Rect& bounds, Kind aKind) : View(bounds), kind(aKind) {
    options |= views::ofSelectable | views::ofFirstClick | views::ofFramed;
    eventMask |= views::evBroadcast;
}

void ColorSelector::draw() {
    // Swatches are three columns wide, four to a row: 16 foreground colours fill four rows, 8
    // background colours two.
    for (int row = 0; row < size.y; ++row) {
        views::DrawBuffer b(size.x);
        b.moveChar(0, ' ', 0x70, size.x);
        for (int col = 0; col < 4 && row < 4; ++col) {
            int c = row * 4 + col;
            if (c > maxColor()) break;
            b.moveChar(3 * col, 0xDB, static_cast<uint8_t>(c), 3);
            // The marker is drawn in the swatch's own colour, except on black, where it would be
            // black on black; 0x70 puts it on light gray.
            if (c == color) b.moveChar(3 * col + 1, 0x08, c == 0 ? 0x70 : static_cast<uint8_t>(c), 1);
        }
        writeLine(0, row, size.x, 1, b);
    }
}

// Left and right step by one and wrap. Up and down step by a row of four; past an edge they
// continue in the neighbouring column. With m = 15, down from 12 gives 1 and up from 1 gives 12,
// while the corners 0 and 15 wrap to each other.
int ColorSelector::keyColor(int c, int m, uint16_t key) {
    namespace k = console::keys;
    c = std::clamp(c, 0, m);
    switch (key) {
        case k::kLeft: case k::kCtrlLeft: return c == 0 ? m : c - 1;
        case k::kRight: case k::kCtrlRight: return c == m ? 0 : c + 1;
        case k::kUp: case k::kCtrlUp:
            if (c >= 4) return c - 4;
            return c == 0 ? m : c + m - 4;
        case k::kDown: case k::kCtrlDown:
            if (c < m - 3) return c + 4;
            return c == m ? 0 : c + 4 - m;
        default: return -1;
    }
}

void ColorSelector::colorChanged() {
    drawView();
    announce(this, kind == csForeground ? cmForegroundChanged : cmBackgroundChanged, color);
}

void ColorSelector::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == views::evMouseDown) {
        // Dragging off the swatches goes back to the colour held when the button was pressed.
        const uint8_t old = color;
        do {
            views::Point p = makeLocal(event.mouse.where);
            int c = old;
            if (getExtent().contains(p) && p.x < 12) {
                // Point (7, 2) picks 2 * 4 + 7 / 3 = 10.
                int pick = p.y * 4 + p.x / 3;
                if (pick <= maxColor()) c = pick;
            }
            if (c != color) {
                color = static_cast<uint8_t>(c);
                colorChanged();
            }
        } while (mouseEvent(event, views::evMouseMove | views::evMouseAuto));
        clearEvent(event);
    } else if (event.what == views::evKeyDown && (state & views::sfFocused)) {
        int c = keyColor(color, maxColor(), event.key.code);
        // Returns with the event uncleared, so that a key the selector does not use stays
        // available to other views.
        if (c < 0) return;
        color = static_cast<uint8_t>(c);
        colorChanged();
        clearEvent(event);
    } else if (event.what == views::evBroadcast && event.message.command == cmColorSet) {
        // Adopts the sample's attribute without calling colorChanged; announcing it would send the
        // value straight back to the sample. Attribute 0xCF gives foreground 15 and background 4,
        // as bit 7 is dropped.
        uint8_t attr = static_cast<uint8_t>(valueOf(event));
        color = kind == csForeground ? attr & 0x0F : (attr >> 4) & 0x07;
        drawView();
    }
}

MonoSelector::MonoSelector(const Rect& bounds)
    : RadioButtons(bounds, {"Normal", "Surbrillance", "Souligné"_cp, "Inverse"}) {
    eventMask |= views::evBroadcast;
}

void MonoSelector::newColor() {
    // The button's position indexes kAttributes, so the captions and that array must keep the same
    // order. Inverse, 0x70, is announced as foreground 0 and background 7.
    uint8_t attr = kAttributes[std::min<size_t>(value, 3)];
    announce(this, cmForegroundChanged, attr & 0x0F);
    announce(this, cmBackgroundChanged, (attr >> 4) & 0x0F);
}

void MonoSelector::press(int item) {
    // The base class goes first because newColor reads the value it updates.
    RadioButtons::press(item);
    newColor();
}

void MonoSelector::movedTo(int item) {
    RadioButtons::movedTo(item);
    newColor();
}

void MonoSelector::handleEvent(Event& event) {
    RadioButtons::handleEvent(event);
    if (event.what == views::evBroadcast && event.message.command == cmColorSet) {
        uint8_t attr = static_cast<uint8_t>(valueOf(event));
        // When no attribute matches, the previous choice stays.
        for (int i = 0; i < 4; ++i)
            if (kAttributes[i] == attr) { value = static_cast<uint16_t>(i); sel = i; }
        drawView();
    }
}

// Sample.

ColorDisplay::ColorDisplay(const Rect& bounds, std::string aText) : View(bounds), text(std::move(aText)) {
    eventMask |= views::evBroadcast;
}

void ColorDisplay::draw() {
    uint8_t attr = color ? *color : 0;
    if (attr == 0) attr = 0xCF;   // an attribute of nothing would show nothing
    views::DrawBuffer b(size.x);
    // The text repeats across the width: six characters in 14 columns start at 0, 6 and 12. An
    // empty text must skip the loop, since its step would be zero.
    for (int x = 0; x < size.x && !text.empty(); x += static_cast<int>(text.size())) b.moveStr(x, text, attr);
    for (int y = 0; y < size.y; ++y) writeLine(0, y, size.x, 1, b);
}

void ColorDisplay::setColor(uint8_t* entry) {
    // The pointer is borrowed from the dialog's palette string and must be reset when that string
    // is replaced. With no entry, 0 is broadcast.
    color = entry;
    announce(this, cmColorSet, color ? *color : 0);
    drawView();
}

void ColorDisplay::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what != views::evBroadcast || !color) return;
    uint8_t c = static_cast<uint8_t>(valueOf(event)) & 0x0F;
    // Each half of the byte is replaced on its own: 0x31 with foreground 15 becomes 0x3F, and with
    // background 2 then 0x2F.
    if (event.message.command == cmForegroundChanged) {
        *color = static_cast<uint8_t>((*color & 0xF0) | c);
        drawView();
    } else if (event.message.command == cmBackgroundChanged) {
        *color = static_cast<uint8_t>((*color & 0x0F) | (c << 4));
        drawView();
    }
}

// Lists.

ColorGroupList::ColorGroupList(const Rect& bounds, views::ScrollBar* v, std::vector<ColorGroup>* aGroups)
    : ListViewer(bounds, 1, nullptr, v), groups(aGroups) {
    setRange(static_cast<int>(groups->size()));
}

std::string ColorGroupList::getText(int item, int maxLen) {
    if (item < 0 || item >= static_cast<int>(groups->size())) return {};
    return (*groups)[static_cast<size_t>(item)].name.substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void ColorGroupList::focusItem(int item) {
    // Must precede the broadcast. The item list answers cmGroupFocused by sending cmRememberItem,
    // which handleEvent files under the focused group; that has to be the new group by then.
    ListViewer::focusItem(item);
    if (item >= 0 && item < static_cast<int>(groups->size()))
        views::message(owner, views::evBroadcast, cmGroupFocused, &(*groups)[static_cast<size_t>(item)]);
}

void ColorGroupList::handleEvent(Event& event) {
    ListViewer::handleEvent(event);
    if (event.what == views::evBroadcast && event.message.command == cmRememberItem &&
        focused < static_cast<int>(groups->size()))
        (*groups)[static_cast<size_t>(focused)].index = static_cast<uint8_t>(valueOf(event));
}

ColorItemList::ColorItemList(const Rect& bounds, views::ScrollBar* v) : ListViewer(bounds, 1, nullptr, v) {
    eventMask |= views::evBroadcast;
}

std::string ColorItemList::getText(int item, int maxLen) {
    if (!group || item < 0 || item >= static_cast<int>(group->items.size())) return {};
    return group->items[static_cast<size_t>(item)].name.substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void ColorItemList::focusItem(int item) {
    ListViewer::focusItem(item);
    // An empty group ends here, so the sample keeps its former entry.
    if (!group || item < 0 || item >= static_cast<int>(group->items.size())) return;
    // The item's position goes to the group list for remembering, its palette entry to the dialog
    // for display.
    announce(this, cmRememberItem, item);
    announce(this, cmItemFocused, group->items[static_cast<size_t>(item)].index);
}

void ColorItemList::handleEvent(Event& event) {
    ListViewer::handleEvent(event);
    if (event.what == views::evBroadcast && event.message.command == cmGroupFocused) {
        group = static_cast<ColorGroup*>(event.message.infoPtr);
        // Cleared before the range changes, as the old position may lie past the end of a shorter
        // group. The remembered item is focused afterwards.
        topItem = focused = 0;
        setRange(static_cast<int>(group->items.size()));
        focusItemNum(group->index);
        drawView();
    }
}

// Dialog.

ColorDialog::ColorDialog(std::string palette, std::vector<ColorGroup> aGroups)
    : Dialog(Rect(0, 0, 61, 18), "Couleurs"), pal(std::move(palette)), groups(std::move(aGroups)) {
    options |= views::ofCentered;
    // The labels are as wide as their French texts (with the blank before them).
    auto* sb = new views::ScrollBar(Rect(18, 3, 19, 14));
    insert(sb);
    // The list keeps a pointer to the groups member, and the item list later points at single
    // elements, so the vector must not be resized while the dialog lives.
    groupList = new ColorGroupList(Rect(3, 3, 18, 14), sb, &groups);
    insert(groupList);
    insert(new views::Label(Rect(2, 2, 9, 3), "~G~roupe", groupList));
    sb = new views::ScrollBar(Rect(41, 3, 42, 14));
    insert(sb);
    itemList = new ColorItemList(Rect(21, 3, 41, 14), sb);
    insert(itemList);
    insert(new views::Label(Rect(20, 2, 28, 3), "~E~lément"_cp, itemList));
    forSel = new ColorSelector(Rect(45, 3, 57, 7), ColorSelector::csForeground);
    insert(forSel);
    forLabel = new views::Label(Rect(45, 2, 57, 3), "~A~vant-plan", forSel);
    insert(forLabel);
    bakSel = new ColorSelector(Rect(45, 9, 57, 11), ColorSelector::csBackground);
    insert(bakSel);
    bakLabel = new views::Label(Rect(45, 8, 57, 9), "~F~ond", bakSel);
    insert(bakLabel);
    display = new ColorDisplay(Rect(44, 12, 58, 14), "Texte ");
    insert(display);
    // Lies over the two colour selectors and stays hidden until setData finds a monochrome palette
    // and swaps them.
    monoSel = new MonoSelector(Rect(44, 3, 59, 8));
    monoSel->hide();
    insert(monoSel);
    monoLabel = new views::Label(Rect(43, 2, 52, 3), "~C~ouleur", monoSel);
    monoLabel->hide();
    insert(monoLabel);
    insert(new views::Button(Rect(36, 15, 46, 17), "O~K~", views::cmOK, views::bfDefault));
    insert(new views::Button(Rect(48, 15, 58, 17), "Annuler", views::cmCancel, views::bfNormal));
    if (!groups.empty() && !groups.front().items.empty()) {
        size_t entry = groups.front().items.front().index;
        // Entries count from 1, so entry 1 is pal[0]. This sets the pointer directly, with no
        // broadcast.
        display->color = entry >= 1 && entry <= pal.size() ? reinterpret_cast<uint8_t*>(&pal[entry - 1]) : nullptr;
    }
    groupList->select();
}

void ColorDialog::handleEvent(Event& event) {
    Dialog::handleEvent(event);
    if (event.what != views::evBroadcast) return;
    if (event.message.command == cmGroupFocused) {
        // The broadcast carries the group's address; comparing addresses recovers its position for
        // getData.
        for (size_t i = 0; i < groups.size(); ++i)
            if (&groups[i] == event.message.infoPtr) groupIndex = static_cast<int>(i);
    } else if (event.message.command == cmItemFocused) {
        size_t entry = static_cast<size_t>(valueOf(event));
        // Entry 33 edits pal[32]. Entry 0 or one past the palette's end gives null, and the sample
        // then ignores colour changes.
        display->setColor(entry >= 1 && entry <= pal.size() ? reinterpret_cast<uint8_t*>(&pal[entry - 1]) : nullptr);
    }
}

void ColorDialog::setData(views::DataList& rec) {
    pal = rec.take<std::string>(std::string()).substr(0, 255);
    display->color = nullptr;   // it pointed into the palette that was replaced
    if (views::Application* app = views::theApp(); app && app->paletteKind() == views::apMonochrome) {
        for (views::View* v : {static_cast<views::View*>(forSel), static_cast<views::View*>(forLabel),
                               static_cast<views::View*>(bakSel), static_cast<views::View*>(bakLabel)})
            v->hide();
        monoSel->show();
        monoLabel->show();
    }
    // The selection remembered from the last time, made on first use.
    if (ColorSelection && ColorSelection->items.size() != groups.size()) ColorSelection.reset();
    // A selection with another group count was dropped just above, so items[i] exists for each
    // group in the loop below.
    if (!ColorSelection) ColorSelection = ColorSelectionData{0, std::vector<uint8_t>(groups.size(), 0)};
    // Restored before a group is focused, because the item list reads the group's index as soon as
    // cmGroupFocused arrives.
    for (size_t i = 0; i < groups.size(); ++i) groups[i].index = ColorSelection->items[i];
    if (!groups.empty()) groupList->focusItemNum(ColorSelection->group);
    groupList->select();
}

void ColorDialog::getData(views::DataList& rec) {
    if (!ColorSelection) ColorSelection = ColorSelectionData{};
    ColorSelection->group = static_cast<uint8_t>(groupIndex);
    ColorSelection->items.clear();
    for (const ColorGroup& g : groups) ColorSelection->items.push_back(g.index);
    // The palette is the one value exchanged, mirroring the single take in setData.
    rec.values.emplace_back(pal);
}

}  // namespace editor
