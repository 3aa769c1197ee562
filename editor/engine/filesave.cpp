// Saving a file editor's text: under its name, under a new one, with the backup NAME.BAK.
//
// A save never leaves a half-written file: the text goes to a temporary file in the same
// directory, is flushed to disk, and is renamed over the file only when complete, after NAME.BAK
// holds the old contents (sys::ReplacingFile). A failure leaves the file and an earlier NAME.BAK
// as they were, and the text stays modified. A symbolic link stays a link; a device is written
// in place, without a backup.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/cp437.h"
#include "dialogs/msgbox.h"
#include "engine/editcommands.h"
#include "engine/fileeditor.h"
#include "system/files.h"
#include "system/names.h"
#include "system/replace.h"
#include "views/group.h"

namespace editor {

namespace {

uint16_t ask(int16_t code, std::string* name) {
    return EditorDialog ? EditorDialog(code, name) : DefaultEditorDialog(code, name);
}

// NAME.BAK takes the file's present contents (an empty NAME.BAK for a file not saved before);
// an earlier backup goes. Failures are ignored: the save goes on without a backup.
void makeBackup(const std::string& target, bool exists) {
    std::string backup = sys::pathForCreate(backupNameOf(target));
    ::unlink(backup.c_str());
    if (exists) {
        if (::link(target.c_str(), backup.c_str()) == 0) return;
        if (auto old = sys::readFile(target)) sys::writeFile(backup, *old);   // no hard links here
        return;
    }
    int fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
}

}  // namespace

bool FileEditor::Save() { return fileName.empty() ? SaveAs() : SaveToFile(); }

bool FileEditor::SaveAs() {
    std::string name;
    if (ask(dlgSaveAs, &name) == views::cmCancel) return false;
    name = sys::expandPath(sys::slashes(name));
    bool ok = false;
    bool found = false;
    if (auto existing = sys::findExisting(name)) {
        struct stat st {};
        found = ::stat(existing->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    }
    if (!found || ShowMessage("\x03" "Le  fichier existe.l'ecraser?", {}, mfInformation | mfYesNoCancel) == views::cmYes) {
        fileName = name;
        if (owner) views::message(owner, views::evBroadcast, cmTitleChanged, this);
        ok = SaveToFile();
    }
    if (isClipboard()) fileName.clear();
    return ok;
}

bool FileEditor::SaveToFile() {
    std::string shown = displayName();
    if (form.utf8 && form.lacking > 0 &&
        ShowMessage("Enregistrer %s ? Les caractères affichés ? seront perdus."_cp, {shown},
                    mfInformation | mfYesButton | mfNoButton) != views::cmYes)
        return false;
    std::string target = sys::findExisting(fileName).value_or(sys::pathForCreate(fileName));
    // A symbolic link stays a link: the file it names is replaced.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool exists = ::stat(target.c_str(), &st) == 0;
    bool device = exists && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
    // A directory, a pipe, a socket; or a file its owner made read-only, which the rename would
    // replace all the same where the directory may be written.
    bool readOnly = exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0;
    if ((exists && !S_ISREG(st.st_mode) && !device) || readOnly) {
        ask(dlgCreateError, &shown);
        return false;
    }
    sys::ReplacingFile out(target);
    FILE* file = out.open();
    if (!file) {
        ask(dlgCreateError, &shown);
        return false;
    }
    std::string bytes = fileBytesOf(text(), form);
    std::fwrite(bytes.data(), 1, bytes.size(), file);   // an error shows at the commit
    bool backup = (EditorOptions & backupOnSave) && !device;
    if (out.commit([&] { if (backup) makeBackup(target, exists); }) != 0) {
        ask(dlgWriteError, &shown);
        return false;
    }
    modified = false;
    form.lacking = 0;
    update(ufUpdate);
    return true;
}

}  // namespace editor
