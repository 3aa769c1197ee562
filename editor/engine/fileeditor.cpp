// The file editor: its growing buffer, loading, the close question and the stream form. Saving
// is in filesave.cpp, the emergency copies in emergency.cpp.
#include "engine/fileeditor.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/cp437.h"
#include "dialogs/msgbox.h"
#include "engine/print.h"
#include "system/names.h"
#include "views/program.h"
#include "views/stream.h"

namespace editor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A UTF-8 file takes at most four bytes for each byte of its code page 437 form.
constexpr size_t kMaxFileBytes = 4 * static_cast<size_t>(kMaxTextSize) + kByteOrderMark.size();

// Uses the installed dialog hook, or the default one when the hook is null. The result is the
// command chosen, which valid compares with cmYes, cmNo and cmCancel.
uint16_t ask(int16_t code, std::string* name) {
    return EditorDialog ? EditorDialog(code, name) : DefaultEditorDialog(code, name);
}

// Live file editors, for the emergency copies (read from a signal handler).
constexpr int kMaxLive = 256;
// Static storage starts as null, so the slots are empty before the first editor exists. They
// borrow the editors and own none.
std::atomic<FileEditor*> gLive[kMaxLive];

}  // namespace

std::atomic<FileEditor*>* detail::liveFileEditors(int& count) {
    count = kMaxLive;
    return gLive;
}

FileForm detectForm(std::string_view bytes) {
    FileForm f;
    // A mark alone is enough to make valid text UTF-8. Plain ASCII "abc" has no multi-byte
    // sequence and is kept byte for byte, while the same text after a mark counts as UTF-8.
    f.byteOrderMark = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    bool multiByte = false;
    bool valid = cp437::isUtf8(bytes.substr(f.byteOrderMark ? kByteOrderMark.size() : 0), &multiByte);
    f.utf8 = valid && (multiByte || f.byteOrderMark);
    // When the rest is not valid UTF-8, the three mark bytes stay in the text as ordinary
    // characters and go back to disk with it.
    if (!f.utf8) f.byteOrderMark = false;
    return f;
}

std::string textOfFile(std::string_view bytes, FileForm& form) {
    form = detectForm(bytes);
    form.lacking = 0;
    if (!form.utf8) return std::string(bytes);
    return cp437::textFromUtf8(bytes.substr(form.byteOrderMark ? kByteOrderMark.size() : 0), &form.lacking);
}

std::string fileBytesOf(std::string_view text, const FileForm& form) {
    if (!form.utf8) return std::string(text);
    std::string out(form.byteOrderMark ? kByteOrderMark : std::string_view());
    out += cp437::textToUtf8(text);
    return out;
}

// ---- Creation and the buffer -------------------------------------------------------------------

FileEditor::FileEditor(const views::Rect& bounds, views::ScrollBar* h, views::ScrollBar* v, PositionIndicator* ind,
                       const std::string& name)
    : TextEditor(bounds, h, v, ind, 0) {
    registerEditor();
    // The base is built with size 0; this gives the buffer its first step before any file is
    // loaded.
    if (isValid) ResizeBuffer(0);
    if (!name.empty()) {
        fileName = sys::expandPath(sys::slashes(name));
        // A failed load leaves isValid false, which is what valid answers to cmValid.
        if (isValid) isValid = LoadFromFile();
    }
}

FileEditor::FileEditor() { registerEditor(); }

FileEditor::~FileEditor() {
    for (auto& slot : gLive) {
        // A failed exchange overwrites self with the slot's content, so it is set again for each
        // slot. The slot is emptied before the base destructor runs, so a signal arriving then no
        // longer finds this editor.
        FileEditor* self = this;
        slot.compare_exchange_strong(self, nullptr);
    }
}

void FileEditor::registerEditor() {
    for (auto& slot : gLive) {
        FileEditor* empty = nullptr;
        // The exchange claims a slot only if it is still null. With all 256 taken, the editor is
        // left unregistered and gets no emergency copy.
        if (slot.compare_exchange_strong(empty, this)) return;
    }
}

void FileEditor::AllocBuffer() {
    bufferSize = static_cast<uint16_t>(kBufferStep);
    TextEditor::AllocBuffer();
}

void FileEditor::FreeBuffer() { TextEditor::FreeBuffer(); }

bool FileEditor::ResizeBuffer(uint32_t n) {
    // Rounds up to whole steps: 0 gives 4096, 4096 stays, 4097 gives 8192. Past the last whole
    // step within the limit the size is kMaxTextSize itself, since rounding up could exceed it.
    // Larger requests are clamped too, so LoadFromFile checks the limit before calling.
    uint32_t size = n == 0 ? kBufferStep
                   : n > kMaxTextSize - kMaxTextSize % kBufferStep ? kMaxTextSize
                   : (n + kBufferStep - 1) / kBufferStep * kBufferStep;
    if (size == bufferSize) return true;
    return setBufferSize(size);
}

void FileEditor::RefreshCommands() {
    TextEditor::RefreshCommands();
    // Printing needs a text too: without an active editor the menu item is greyed rather than
    // doing nothing.
    views::CommandSet save{cmSave, cmSaveAs, cmPrint};
    if (state & views::sfActive) enableCommands(save);
    else disableCommands(save);
}

// ---- Names -------------------------------------------------------------------------------------

std::string FileEditor::displayName() const {
    std::string shown = fileName;
    char cwd[PATH_MAX];
    if (!shown.empty() && getcwd(cwd, sizeof cwd)) {
        std::string dir(cwd);
        // The closing slash keeps the match to whole directory names: from /home/a, the file
        // /home/ab/x keeps its full path, while /home/a/x becomes x. The root already ends in a
        // slash.
        if (dir != "/") dir += '/';
        if (shown.size() > dir.size() && shown.compare(0, dir.size(), dir) == 0) shown.erase(0, dir.size());
    }
    // The result is for display; opening and saving need fileName, which is not converted.
    return cp437::fromUtf8(shown);
}

std::string backupNameOf(const std::string& path) {
    sys::PathParts parts = sys::splitPath(path);
    std::string backup = parts.dir + parts.name + ".BAK";
    // Case is ignored in the comparison, so notes.bak gets notes.bak.BAK, while notes.txt gets
    // notes.BAK.
    if (sys::equalsIgnoreCase(backup, path)) backup = path + ".BAK";
    return backup;
}

// ---- Loading -------------------------------------------------------------------------------------

bool FileEditor::LoadFromFile() {
    std::string shown = displayName();
    // Each failure goes through here: the user is told, the text is emptied and false is returned.
    // The out-of-memory question takes no name.
    auto fail = [&](int16_t code) {
        ask(code, code == dlgOutOfMemory ? nullptr : &shown);
        ResetText(0);
        return false;
    };
    auto existing = sys::findExisting(fileName);
    int fd = existing ? ::open(existing->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0) return fail(dlgReadError);
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read.
    // Directories and devices are refused.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(dlgReadError);
    }
    // A coarse bound that avoids reading a huge file into memory. The exact limit can be tested
    // only after conversion, as UTF-8 may shrink.
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return fail(dlgOutOfMemory);
    }
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // A read may return less than asked or be interrupted, so it is repeated until the expected
    // size is reached. Zero means the file became shorter after fstat, and the string is then cut
    // to what was read.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return fail(dlgReadError);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    // Takes the path that was actually opened, and only once reading has succeeded; a read error
    // leaves the name as given.
    fileName = *existing;
    std::string text = textOfFile(bytes, form);
    // The buffer must be large enough before setText fills it.
    if (text.size() > kMaxTextSize || !ResizeBuffer(static_cast<uint32_t>(text.size()))) return fail(dlgOutOfMemory);
    setText(text);
    // Cleared after setText, since freshly loaded text has nothing to save.
    modified = false;
    if (form.lacking > 0 && EditorInformation)
        EditorInformation(formatMessage(
            "%d caractère(s) de ce fichier ne peuvent pas s'afficher : ils apparaissent comme ?."_cp,
            {static_cast<long>(form.lacking)}));
    return true;
}

// ---- The close question --------------------------------------------------------------------------

bool FileEditor::valid(uint16_t command) {
    // Asks only whether creation and loading succeeded, so no question is put to the user.
    if (command == views::cmValid) return isValid;
    // Leaving for another window closes nothing: asking then, a "Non" would drop the changes.
    if (command == views::cmReleasedFocus) return true;
    if (!modified) return true;
    // The text asked about comes to the front: "Sauver fichier ?" names no file, and quitting
    // asks for every modified text in turn.
    if (owner && (owner->state & views::sfVisible) && owner->owner) owner->select();
    std::string shown = fileName.empty() ? std::string() : displayName();
    switch (ask(fileName.empty() ? dlgSaveUntitled : dlgSaveModified, &shown)) {
        // The close goes ahead only if the save succeeds; a failed save keeps the text open.
        case views::cmYes: return Save();
        // Clearing the flag keeps a later call from asking about the same changes again.
        case views::cmNo: modified = false; return true;
        case views::cmCancel: return false;
        default: return true;
    }
}

// ---- Commands ----------------------------------------------------------------------------------

void FileEditor::handleEvent(views::Event& event) {
    TextEditor::handleEvent(event);
    if (event.what != views::evCommand) return;
    switch (event.message.command) {
        case cmSave: Save(); break;
        case cmSaveAs: SaveAs(); break;
        case cmPrint: PrintText(); break;
        case views::cmPasteText:
            // The cast is unchecked: the sender must pass a std::string or null. Null inserts
            // nothing, but the command still counts as handled.
            if (auto* block = static_cast<const std::string*>(event.message.infoPtr)) insertBlock(*block);
            break;
        // Other commands leave before clearEvent, so they stay available to other views.
        default: return;
    }
    clearEvent(event);
}

// The text goes out as it is saved, so that a UTF-8 file prints its letters; its mark is no
// text to print.
void FileEditor::PrintText() {
    FileForm printed = form;
    printed.byteOrderMark = false;
    // The namespace is needed because the plain name would find this method instead of the free
    // function.
    editor::PrintText(fileBytesOf(text(), printed), displayName(), form.utf8);
}

// ---- Stream form ---------------------------------------------------------------------------------

void FileEditor::store(views::ObjectStream& s) const {
    TextEditor::store(s);
    // Adds the name and three positions, not the text: load reads that from the file again.
    s.writeString(fileName);
    s.writeU16(selectionStart);
    s.writeU16(selectionEnd);
    s.writeU16(cursorPos);
}

void FileEditor::load(views::ObjectStream& s) {
    TextEditor::load(s);
    if (isValid) ResizeBuffer(0);
    fileName = s.readString();
    if (isValid && !fileName.empty()) isValid = LoadFromFile();
    // Declarators are evaluated left to right, matching the order in store. The reads come before
    // the validity test so that the stream stays aligned even when the file could not be loaded.
    uint16_t start = s.readU16(), end = s.readU16(), cursor = s.readU16();
    // The file may have changed since it was stored, so a selection reaching past its present end
    // is dropped.
    if (isValid && start <= end && end <= textLength) {
        // The last argument tells at which end the cursor stood: stored values 10, 20 and 10 give
        // true, and 10, 20 and 20 give false.
        SetSelection(start, end, cursor == start);
        TrackCursor(true);
    }
}

}  // namespace editor
