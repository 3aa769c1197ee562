/*
 * Builds the editor's screen, connects the engine to its message boxes and clipboard, and carries
 * out the application's own commands. Key codes are adjusted in filterEvent, cmHelp is taken in
 * getEvent, and the other commands are dispatched in handleEvent after the base class has had its
 * turn. Edit windows, the hidden clipboard window included, are made in OpenEditWindow. The flags
 * HelpShowing and WindowDragging are held only while a help window or a window move runs, and
 * change what the event and help context methods do.
 */
#include "app/editorapp.h"

#include <algorithm>
#include <sys/stat.h>

#include "dialogs/asciichart.h"
#include "views/button.h"
#include "dialogs/clock.h"
#include "dialogs/colors.h"
#include "dialogs/filedialog.h"
#include "dialogs/helpview.h"
#include "app/commands.h"
#include "app/desktop.h"
#include "app/finddialogs.h"
#include "console/cp437.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "system/files.h"
#include "system/names.h"
#include "app/editordialog.h"
#include "app/menus.h"
#include "engine/print.h"
#include "dialogs/mousedlg.h"
#include "dialogs/msgbox.h"
#include "engine/editwindow.h"
#include "engine/texteditor.h"
#include "views/statictext.h"
#include "views/stream.h"

namespace editor {

// Set by the constructor before anything else in its body, and read again at its end to open the
// file.
std::string StartFileName;


using views::Event;
using views::Rect;

// The order matters. Stream types are registered and the clipboard window is made before the
// desktop file is read, because LoadDesktopBytes creates objects from the stream and puts the
// existing ClipboardWindow in the place of its stored copy. The start file comes last, so that
// OpenEditWindow can find it among the restored windows and select that one instead of opening it
// twice.
EditorApplication::EditorApplication(console::Backend& backend, const std::vector<std::string>& args,
                                     EditWindowMaker* windowMaker)
    : Application(backend), windowMaker_(windowMaker) {
    StartFileName = args.empty() ? std::string() : args.front();
    initViews();
    views::registerViewsTypes();
    registerAsciiChartTypes();
    registerEditorTypes();
    // The clock takes the last nine columns of the top row: on a screen 80 wide, columns 71 to 79.
    Clock = new ClockView(Rect(size.x - 9, 0, size.x, 1));
    insert(Clock);
    // Switched off here, before the first edit window exists to act on them.
    views::CommandSet editing{cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmSave, cmSaveAs, cmPrint, cmFind, cmReplace, cmSearchAgain};
    disableCommands(editing);
    EditorDialog = EditorDialogBox;
    EditorInformation = [](std::string_view text) { ShowMessage(std::string(text), {}, mfInformation | mfOKButton); };
    PrintErrorBox = [](const std::string& text) { ShowMessage(text, {}, mfError | mfOKButton); };
    // An empty name and visible = false give an untitled window that is on the desktop but hidden.
    ClipboardWindow = OpenEditWindow("", false);
    if (auto* w = dynamic_cast<EditWindow*>(ClipboardWindow)) {
        ClipboardEditor = w->editor;
        // Besides stopping undo in the clipboard, this is the mark by which isStoredClipboard
        // tells a saved clipboard window from an ordinary untitled one.
        w->editor->undoAllowed = false;
    }
    ReadDesktopFile(*this, true);
    if (!StartFileName.empty()) OpenEditWindow(StartFileName, true);
}

EditorApplication::~EditorApplication() {
    // The windows go with the application: the engine's references to them go first.
    ClipboardEditor = nullptr;
    ClipboardWindow = nullptr;
    // The engine goes back to its default answers, so that a question asked after this point does
    // not try to open a box in an application being destroyed.
    EditorDialog = DefaultEditorDialog;
    EditorInformation = nullptr;
}

// The rectangle is a copy, so it can be cut down to its top row here without changing the
// caller's.
views::MenuBar* EditorApplication::makeMenuBar(Rect r) {
    r.b.y = r.a.y + 1;
    return new views::MenuBar(r, editorMenu());
}

// Keeps only the bottom row of the rectangle.
views::StatusLine* EditorApplication::makeStatusLine(Rect r) {
    r.a.y = r.b.y - 1;
    return new ContextStatusLine(r);
}

void EditorApplication::outOfMemory() { ShowMessage("Pas assez de mémoire pour cette opération."_cp, {}, mfError | mfOKButton); }

// Rewrites the event in place, so that the code compared later is the one used by the tables: kIns
// with the Shift bit becomes kb::kShiftIns, while kIns alone keeps its code.
void EditorApplication::filterEvent(Event& event) {
    // The keys of the editor's tables, whatever the device reported for them.
    if (event.what == views::evKeyDown) {
        bool shift = (event.key.shift & console::kShift) != 0;
        switch (event.key.code) {
            case console::keys::kCtrlIns: event.key.code = kb::kCtrlIns; break;
            case console::keys::kCtrlDel: event.key.code = kb::kCtrlDel; break;
            // The device reports Shift+Ins and Shift+Del as Ins and Del with the Shift bit.
            case console::keys::kIns: if (shift) event.key.code = kb::kShiftIns; break;
            case console::keys::kDel: if (shift) event.key.code = kb::kShiftDel; break;
            case console::keys::kAltBackspace: event.key.code = kb::kAltBack; break;
            default: break;
        }
    }
    // Right-button and two-button presses reach no view.
    if (event.what == views::evMouseDown && event.mouse.buttons != views::mbLeftButton) clearEvent(event);
}

// Help is taken where events are fetched, not in handleEvent, so that it also works from inside
// the loop of an open menu. HelpShowing keeps a second cmHelp from opening another help window
// over the first, since the help window's own loop fetches its events here too.
void EditorApplication::getEvent(Event& event) {
    Application::getEvent(event);
    // Not while a mouse button is held: the box's loop would take the release that the view
    // tracking the mouse waits for, and that view would then swallow every key.
    if (event.what == views::evCommand && event.message.command == cmHelp && !HelpShowing && !mouseButtons()) {
        HelpShowing = true;
        // Clears the flag even if an exception leaves the block; otherwise help would stay blocked
        // for the rest of the run.
        struct Reset { bool& flag; ~Reset() { flag = false; } } reset{HelpShowing};
        views::Window* w = OpenHelpWindow(LocateHelpFile(), getHelpCtx());
        // From an open menu, the box goes in front of the menu's box, not under it on the desktop.
        bool overMenu = activeMenu != nullptr;
        if (!w) {
            ShowMessage("Ouverture du fichier d'aide impossible."_cp, {},
                        mfError | mfOKButton | (overMenu ? mfInsertInApp : 0));
        } else {
            if (validView(w)) {
                (overMenu ? static_cast<views::Group*>(this) : desktop)->execView(w);
                // execView returns when the window is closed but does not free it, so it is
                // destroyed here.
                destroy(w);
            }
            clearEvent(event);
        }
        HelpShowing = false;
    }
}

// During a keyboard move the context belongs to the operation, not to the window being moved.
uint16_t EditorApplication::getHelpCtx() {
    return WindowDragging ? static_cast<uint16_t>(hcMoveResize) : Application::getHelpCtx();
}

// cmResize is wrapped before the base class acts on it: WindowDragging is set for the whole move,
// and idle runs once on each side, so that work done there sees the help context of the move and
// then the normal one.
void EditorApplication::handleEvent(Event& event) {
    if (event.what == views::evCommand && event.message.command == cmResize) {
        WindowDragging = true;
        idle();
        struct Reset { bool& flag; ~Reset() { flag = false; } } reset{WindowDragging};
        Application::handleEvent(event);
        // Cleared by hand although Reset would do it, because the idle call that follows must
        // already see the flag off. Reset covers an exception.
        WindowDragging = false;
        idle();
        clearEvent(event);
        return;
    }
    Application::handleEvent(event);
    // The base class may have used up and cleared the event, in which case nothing is left to do.
    if (event.what != views::evCommand) return;
    switch (event.message.command) {
        case cmOpen: ChooseAndOpenFile("*.Alg"); break;
        case cmNew: OpenEditWindow("", true); break;
        case cmShowClipboard:
            if (ClipboardWindow) { ClipboardWindow->select(); ClipboardWindow->show(); }
            break;
        case cmAbout: AboutBox(); break;
        case cmAsciiTable: AsciiTable(); break;
        case cmMouse: MouseOptions(); break;
        case cmColors: ColorsDialog(); break;
        case cmSaveDesktop: WriteDesktopFile(*this); break;
        case cmRetrieveDesktop: ReadDesktopFile(*this); break;
        case cmHelpEditor: ShowHelpTopic(hcHelpEditor); break;
        case cmHelpLanguage: ShowHelpTopic(hcTopicLanguage); break;
        case cmHelpToPascal: ShowHelpTopic(hcTopicToPascal); break;
        case cmHelpToC: ShowHelpTopic(hcTopicToC); break;
        // An unknown command returns without clearEvent, so the event stays available to the
        // caller.
        default: return;
    }
    clearEvent(event);
}

void EditorApplication::idle() {
    Application::idle();
    if (Clock) Clock->update();
    // Tile and cascade are offered only while at least one view is both visible and tileable; the
    // hidden clipboard window alone does not count.
    bool tileable = desktop && desktop->firstThat([](views::View* p) {
        return (p->state & views::sfVisible) && (p->options & views::ofTileable);
    });
    views::CommandSet arrange{cmTile, cmCascade};
    if (tileable) enableCommands(arrange); else disableCommands(arrange);
}

namespace {

// The edit window that already holds the named file (the same file, whatever the spelling of
// its name), or nullptr. The clipboard window holds no file.
views::Window* windowOnFile(views::Group& desktop, const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    // The name is resolved to a file on disk first, so a name with no file yet matches no window.
    auto path = sys::findExisting(sys::expandPath(sys::slashes(fileName)));
    struct stat wanted {};
    if (!path || ::stat(path->c_str(), &wanted) != 0) return nullptr;
    for (views::View* v : desktop.children()) {
        auto* w = dynamic_cast<EditWindow*>(v);
        // Skips views that are not edit windows, untitled windows and the clipboard, none of which
        // has a file to compare.
        if (!w || !w->editor || w->editor->fileName.empty() || w->editor == ClipboardEditor) continue;
        struct stat st {};
        // Device and inode numbers identify the file itself, so "A.ALG", "./A.ALG" and a link to
        // it all match. A window whose file can no longer be found is passed over.
        if (::stat(w->editor->fileName.c_str(), &st) == 0 && st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino)
            return w;
    }
    return nullptr;
}

}  // namespace

// Returns the window, new or already open, or nullptr when there is no desktop or validView turns
// the window down. Callers that need the window must test for that.
views::Window* EditorApplication::OpenEditWindow(const std::string& fileName, bool visible) {
    if (!desktop) return nullptr;
    // A file has one window: a second one would hold a copy that a later save puts back over
    // the changes made in the first.
    if (visible) {
        if (views::Window* w = windowOnFile(*desktop, fileName)) {
            w->show();
            w->select();
            return w;
        }
    }
    // The name is not cut: one too long for the system is refused when the file is read.
    views::Window* w = windowMaker_ ? windowMaker_->makeEditWindow(desktop->getExtent(), fileName)
                                    : new EditWindow(desktop->getExtent(), fileName, views::wnNoNumber);
    if (!validView(w)) return nullptr;
    // Hidden before insertion, so that it does not flash on the screen.
    if (!visible) w->hide();
    desktop->insert(w);
    return w;
}

// The wildcard selects the files listed, while fileName carries the starting text in and the
// chosen name out.
void EditorApplication::ChooseAndOpenFile(const std::string& wildcard) {
    std::string fileName = "*.Alg";
    if (ExecuteFileDialog(wildcard, "Ouvrir un fichier", "~N~om", fdOpen | 0x0010, 100, fileName) != cmCancel)
        OpenEditWindow(fileName, true);
}

// Shows one given topic in a modal window on the desktop and returns when it is closed.
void EditorApplication::ShowHelpTopic(uint16_t helpCtx) {
    views::Window* w = OpenHelpWindow(LocateHelpFile(), helpCtx);
    if (!w) {
        ShowMessage("Ouverture de fichier d'aide impossible."_cp, {}, mfError | mfOKButton);
        return;
    }
    if (!validView(w)) return;
    desktop->execView(w);
    destroy(w);
}

void EditorApplication::AboutBox() {
    auto* d = new views::Dialog(Rect(0, 0, 45, 11), "A propos de ");
    d->options |= views::ofCentered;
    // Each line starts with \x03, which centres it, and ends with \r; six lines fill rows 1 to 6
    // of the text's rectangle. The other codes are characters of code page 437, such as \x82 for
    // é. The literal is split after \x82 and the first \x03 because the next letter, e or C, is a
    // hexadecimal digit and would be read as part of the escape.
    std::string text = "\x03" "Construction d'algorithmes\r\x03Niveau 2\r\x03\r\x03" "\x11 \x11 Structures de donn"
                       "\x82" "es \x10 \x10\r\x03\r\x03Version 1.0  par Dr.  R.M   T A L B E N ";
    d->insert(new views::StaticText(Rect(1, 1, 44, 7), text));
    d->insert(new views::Button(Rect(15, 8, 25, 10), "O~K", cmOK, views::bfDefault));
    desktop->execView(d);
    destroy(d);
}

// The chart is inserted, not executed, so it stays open beside the other windows and each command
// adds a new one.
void EditorApplication::AsciiTable() {
    auto* w = new AsciiChartWindow();
    w->helpCtx = hcAsciiChartWindow;
    if (validView(w)) desktop->insert(w);
}

void EditorApplication::ColorsDialog() {
    views::DataList data;
    data.values = {palette()};
    if (executeDialog(new ColorDialog("", EditorColorGroups()), &data) == cmCancel) return;
    std::string chosen = data.take<std::string>(palette());
    // Copies no more than the shorter of the two lengths, so the palette keeps its size: a result
    // of 100 bytes would change the first 100 entries and leave the rest.
    std::copy_n(chosen.begin(), std::min(chosen.size(), palette().size()), palette().begin());
    redrawAll();
}

void EditorApplication::MouseOptions() {
    views::DataList data;
    data.values = {static_cast<uint16_t>(swapMouseButtons ? 1 : 0)};
    // The setting travels as bit 0 of a 16-bit word and is taken back only on OK, so leaving the
    // box any other way keeps the old one.
    if (executeDialog(new MouseDialog(), &data) == cmOK) swapMouseButtons = (data.take<uint16_t>(0) & 1) != 0;
}

std::function<std::string()> HelpFileLocator;

std::string LocateHelpFile() {
    // Tested first because calling an empty std::function throws.
    if (HelpFileLocator) return HelpFileLocator();
    // An empty name stands for a help file that was not found.
    return sys::findDataFile("Manuel22.HLP").value_or(std::string());
}

}  // namespace editor
