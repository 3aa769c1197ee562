/*
 * Shows the entries read for a directory, moves the focus by typed characters and broadcasts the
 * entry in focus. The path runs from readDirectory through newList to focusItem, which announces
 * the entry after completing its time and size. A typed key goes from handleEvent to search, which
 * looks up a prefix by binary search and so depends on the entries being sorted by entryLess. The
 * prefix itself is not stored: it is the first searchPos characters of the focused entry's text.
 */
#include "dialogs/filedialoglist.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/events.h"
#include "dialogs/msgbox.h"
#include "views/group.h"

namespace editor {

using views::Event;

namespace {
// Codes beyond ASCII stay as they are, the same folding that the list's order uses.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

bool sameStart(const std::string& a, const std::string& b, size_t n) {
    // A text shorter than the prefix cannot match, while a prefix of length 0 matches any text.
    if (a.size() < n || b.size() < n) return false;
    return upperAscii(a.substr(0, n)) == upperAscii(b.substr(0, n));
}

bool isLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

FileListBox::FileListBox(const views::Rect& bounds, views::ScrollBar* bar) : ListViewer(bounds, 2, nullptr, bar) {
    state |= views::sfCursorVis;
    setRange(0);
}

const FileEntry* FileListBox::entry(int item) const {
    if (item < 0 || item >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<size_t>(item)];
}

std::string FileListBox::getText(int item, int maxLen) {
    const FileEntry* e = entry(item);
    if (!e) return {};
    std::string s = e->isDirectory() ? e->shown + "/" : e->shown;
    return s.substr(0, static_cast<size_t>(std::max(0, maxLen)));
}

void FileListBox::draw() {
    ListViewer::draw();
    // The cursor stands after the typed part of the search.
    int colWidth = size.x / numCols + 1;
    // The shift is capped to stay inside the column: a width of 31 in two columns gives colWidth
    // 16, so at most 14.
    cursor.x += std::min(searchPos, std::max(0, colWidth - 2));
}

void FileListBox::focusItem(int item) {
    ListViewer::focusItem(item);
    // Moving the bar by other means ends the search; searching_ is set while search itself moves
    // it.
    if (!searching_) searchPos = 0;
    announce(item);
}

void FileListBox::announce(int item) {
    if (item < 0 || item >= static_cast<int>(entries.size())) return;
    FileEntry& e = entries[static_cast<size_t>(item)];
    // Time and size are read here, on first focus, which keeps the listing of a large directory
    // quick.
    completeEntry(directory, e);
    // The pointer leads into entries and is good until the list is replaced, so a receiver that
    // keeps the entry must copy it.
    views::message(owner, views::evBroadcast, cmFileFocused, &e);
}

void FileListBox::setState(uint16_t aState, bool enable) {
    ListViewer::setState(aState, enable);
    // The input line shows the entry under the bar as soon as the list is entered, so that
    // Enter opens what the bar shows.
    if ((aState & views::sfSelected) && enable) announce(focused);
}

void FileListBox::selectItem(int) { putEvent(Event::command(views::cmOK)); }

void FileListBox::newList(std::vector<FileEntry> list) {
    entries = std::move(list);
    focused = topItem = 0;
    searchPos = 0;
    setRange(static_cast<int>(entries.size()));
    if (range > 0) focusItem(0);
    drawView();
}

bool FileListBox::readDirectory(const std::string& dir, const std::string& wildcard) {
    DirectoryListing listing = editor::readDirectory(dir, wildcard);
    // Must be set before newList, which focuses the first entry and completes it by a path under
    // this directory.
    directory = dir;
    if (listing.tooMany) ShowMessage("Trop de fichiers."_cp, {}, mfWarning | mfOKButton);
    newList(std::move(listing.entries));
    return listing.readable;
}

// The first entry at or after the key in the list's order.
int FileListBox::findKey(const std::string& text, bool directory) const {
    FileEntry key;
    key.attr = directory ? faDirectory : 0;
    std::string name = upperAscii(text);
    // getText adds "/" to directories but the stored names lack it, so it is removed from the key.
    if (directory && name.size() > 1 && name.back() == '/') name.pop_back();
    key.name = key.shown = name;
    auto it = std::lower_bound(entries.begin(), entries.end(), key, entryLess);
    return static_cast<int>(it - entries.begin());
}

bool FileListBox::search(Event& event) {
    uint8_t ch = event.key.charCode();
    std::string text = range > 0 ? getText(focused, 255) : std::string();
    int oldPos = searchPos;
    if (event.key.code == console::keys::kBackspace) {
        if (searchPos == 0) return false;
        // The prefix shrinks by one: "TRI" at position 3 becomes "TR", and the first entry
        // starting so is sought.
        --searchPos;
        if (searchPos == 0) shiftState = event.key.shift;
        text.resize(std::min(text.size(), static_cast<size_t>(searchPos)));
    } else if (ch == '.') {
        size_t dot = text.find('.');
        // A dot jumps past the extension's dot: on "TRI.ALG" the position becomes 4, and a
        // following "x" searches for "TRI.x".
        searchPos = dot == std::string::npos ? 0 : static_cast<int>(dot) + 1;
    } else {
        ++searchPos;
        if (searchPos == 1) shiftState = event.key.shift;
        // The new character replaces what follows the prefix: on "TRI.ALG" at position 2, "x"
        // gives "TRx".
        text.resize(std::min(text.size(), static_cast<size_t>(searchPos - 1)));
        text.push_back(static_cast<char>(ch));
    }
    bool directory = (shiftState & console::kShift) || (!text.empty() && text[0] == '.');
    auto fits = [&](int i) { return i < range && sameStart(getText(i, 255), text, static_cast<size_t>(searchPos)); };
    int value = findKey(text, directory);
    // No terminal reports Shift with a typed letter: a name found among no file is looked for
    // among the directories.
    if (!fits(value) && !directory) value = findKey(text, true);
    if (fits(value)) {
        if (value != focused) {
            // Keeps focusItem from resetting the position that was just advanced.
            searching_ = true;
            focusItemNum(value);
            searching_ = false;
        }
        // Needed even when the bar stays, since the cursor follows searchPos.
        drawView();
    } else {
        // Without a match the character is dropped and the earlier prefix stands.
        searchPos = oldPos;
    }
    // A letter is consumed even when nothing matches; another character that leaves the position
    // unchanged is passed on.
    return searchPos != oldPos || isLetter(ch);
}

void FileListBox::handleEvent(Event& event) {
    ListViewer::handleEvent(event);
    // A key already consumed by the base class is no longer evKeyDown and does not reach the
    // search.
    if (event.what != views::evKeyDown) return;
    uint8_t ch = event.key.charCode();
    if (event.key.code != console::keys::kBackspace && ch < 0x20) return;
    if (search(event)) clearEvent(event);
}

}  // namespace editor
