#include "app/desktop.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/editorapp.h"
#include "console/cp437.h"
#include "dialogs/colors.h"
#include "dialogs/msgbox.h"
#include "engine/editwindow.h"
#include "engine/fileeditor.h"
#include "system/names.h"
#include "system/replace.h"
#include "views/desktop.h"
#include "views/history.h"
#include "views/stream.h"

namespace editor {

namespace {

constexpr size_t kPaletteEntries = 135;
constexpr size_t kMaxFileSize = 16u << 20;   // far more than any desktop; a bigger file is not one

void errorBox(const char* utf8) { ShowMessage(cp437::fromUtf8(utf8), {}, mfError | mfOKButton); }

// The history block as the file holds it: a 0 byte, then per entry a 0 byte, the list number,
// the length and the text, the newest first.
std::string historyBytes() {
    std::string b = views::history::block(), out(1, '\0');
    for (size_t i = 0; i + 2 <= b.size();) {
        size_t len = static_cast<uint8_t>(b[i + 1]);
        out.push_back('\0');
        out += b.substr(i, 2 + len);
        i += 2 + len;
    }
    return out;
}

bool setHistoryBytes(const std::string& bytes) {
    if (bytes.empty()) { views::history::clear(); return true; }
    if (bytes.size() > views::history::kBlockSize || bytes[0] != '\0') return false;
    std::string block;
    for (size_t i = 1; i < bytes.size();) {
        if (i + 3 > bytes.size() || bytes[i] != '\0') return false;
        size_t len = static_cast<uint8_t>(bytes[i + 2]);
        if (i + 3 + len > bytes.size()) return false;
        block += bytes.substr(i + 1, 2 + len);
        i += 3 + len;
    }
    return views::history::setBlock(block);
}

// The stored copy of the clipboard window: an edit window with no file whose editor has undo
// off, as only the clipboard's has.
bool isStoredClipboard(views::View* p) {
    auto* w = dynamic_cast<EditWindow*>(p);
    return w && w->editor && w->editor->fileName.empty() && !w->editor->undoAllowed;
}

std::string existingName() { return sys::findExisting(kDesktopFileName).value_or(kDesktopFileName); }

}  // namespace

std::string DesktopFileBytes(EditorApplication& app) {
    views::ObjectStream s;
    s.writeBytes(DesktopSignature);
    const auto& views = app.desktop->children();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (*it != app.desktop->background) s.writeObject(*it);
    s.writeU16(0);
    s.writeString(app.palette());
    std::string selection = ColorSelectionBytes();
    s.writeU8(static_cast<uint8_t>(selection.size()));
    s.writeBytes(selection);
    std::string hist = historyBytes();
    s.writeU16(static_cast<uint16_t>(hist.size()));
    s.writeBytes(hist);
    return s.data();
}

void WriteDesktopFile(EditorApplication& app) {
    // A failed write leaves the desktop saved before as it was.
    if (sys::replaceFile(existingName(), DesktopFileBytes(app)) != 0)
        errorBox("Ne peut créer le fichier \"desktop\" (Scrivel.DSK).");
}

DesktopRead LoadDesktopBytes(EditorApplication& app, const std::string& bytes) {
    views::ObjectStream s(bytes);
    if (s.readBytes(DesktopSignature.size()) != DesktopSignature || !s.ok()) return DesktopRead::invalid;
    views::Desktop* desk = app.desktop;
    if (!desk->valid(views::cmClose)) return DesktopRead::refused;
    std::vector<views::View*> open(desk->children().begin(), desk->children().end());
    for (views::View* v : open)
        if (v != desk->background && desk->indexOf(v) >= 0) views::message(v, views::evCommand, views::cmClose, v);
    // Each view goes directly in front of the background: the stored front-to-back order.
    while (s.ok()) {
        views::View* p = s.readObject();
        if (!p) break;
        if (!app.validView(p)) continue;
        // The clipboard stays the window made at start-up: it takes the place, the size and the
        // shown or hidden state of its stored copy, which goes (kept, each save and retrieve
        // would add one more hidden empty window).
        views::View* clip = app.ClipboardWindow;
        if (clip && clip != p && desk->indexOf(clip) >= 0 && isStoredClipboard(p)) {
            views::Rect bounds = p->getBounds();
            bool shown = p->getState(views::sfVisible);
            views::Group::destroy(p);
            clip->hide();
            clip->locate(bounds);
            desk->remove(clip);
            p = clip;
            if (shown) p->state |= views::sfVisible;
        }
        int at = desk->indexOf(desk->background);
        views::View* above = desk->at(at + 1);
        if (above) desk->insertBefore(p, above);
        else desk->insert(p);
    }
    std::string pal = s.readString();
    if (s.ok()) {
        std::copy_n(pal.begin(), std::min({pal.size(), kPaletteEntries, app.palette().size()}), app.palette().begin());
        app.redrawAll();
    }
    uint8_t length = s.readU8();
    if (s.ok() && length > 0) {
        std::string selection = s.readBytes(length);
        if (s.ok() && !SetColorSelectionBytes(selection)) s.setError(views::ObjectStream::stReadError);
    }
    uint16_t count = s.readU16();
    std::string hist = s.readBytes(count);
    if (s.ok() && !setHistoryBytes(hist)) s.setError(views::ObjectStream::stReadError);
    return s.ok() ? DesktopRead::ok : DesktopRead::damaged;
}

void ReadDesktopFile(EditorApplication& app, bool atStartup) {
    auto found = sys::findExisting(kDesktopFileName);
    std::ifstream in;
    if (found) in.open(*found, std::ios::binary);
    if (!found || !in) {
        if (!atStartup || found) errorBox("Ne peut ouvrir le fichier \"Desktop\" ");
        return;
    }
    std::string bytes;
    char buf[4096];
    while (in && bytes.size() <= kMaxFileSize) {
        in.read(buf, sizeof buf);
        bytes.append(buf, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        errorBox("Erreur pendant la lecture du fichier \"Desktop\" ");
        return;
    }
    switch (LoadDesktopBytes(app, bytes.size() > kMaxFileSize ? std::string() : bytes)) {
        case DesktopRead::invalid: errorBox("Erreur: Fichier \"Desktop\" invalide."); break;
        case DesktopRead::damaged: errorBox("Erreur pendant la lecture du fichier \"Desktop\" "); break;
        case DesktopRead::refused:
        case DesktopRead::ok: break;
    }
}

}  // namespace editor
