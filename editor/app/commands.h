// Command numbers and help contexts of the editor.
#pragma once
#include <cstdint>

#include "console/keys.h"
#include "engine/editcommands.h"
#include "views/event.h"

namespace editor {

using views::cmQuit;
using views::cmMenu;
using views::cmClose;
using views::cmZoom;
using views::cmResize;
using views::cmNext;
using views::cmPrev;
using views::cmHelp;
using views::cmOK;
using views::cmCancel;
using views::cmYes;
using views::cmNo;
using views::cmCut;
using views::cmCopy;
using views::cmPaste;
using views::cmUndo;
using views::cmClear;
using views::cmTile;
using views::cmCascade;

// These numbers travel in the same command events as those of the views and the engine, so each
// must stay different from theirs: with a shared number, one event would ask for two operations.
enum : uint16_t {
    cmNew = 30,
    cmOpen = 31,
    cmStatusLabel = 120,
    // The four help commands each open a fixed topic through ShowHelpTopic, while cmHelp opens the
    // topic of whatever help context is current.
    cmHelpEditor = 200,
    cmHelpLanguage = 201,
    cmHelpToPascal = 202,
    cmHelpToC = 205,
    cmCharFocused = 910,
    cmAbout = 1002,
    cmAsciiTable = 1005,
    cmMouse = 1007,
    cmColors = 1008,
    cmSaveDesktop = 1010,
    cmRetrieveDesktop = 1011,
    cmShowClipboard = 1012,
};

// A help context is both what a view reports as its place and the topic number given to
// OpenHelpWindow, so a value changed here must still name the right topic in the help file.
enum : uint16_t {
    hcNoContext = 0,
    hcHelpEditor = 1,
    hcAsciiChartWindow = 3,
    hcSystemMenu = 4,
    hcAbout = 5,
    hcAsciiTable = 6,
    hcFileMenu = 7,
    hcOpen = 8,
    hcNew = 9,
    hcSave = 10,
    hcSaveAs = 11,
    hcPrint = 12,
    hcQuit = 13,
    hcEditMenu = 14,
    hcUndo = 15,
    hcCut = 16,
    hcCopy = 17,
    hcPaste = 18,
    hcShowClipboard = 19,
    hcClear = 20,
    hcSearchMenu = 21,
    hcFind = 22,
    hcReplace = 23,
    hcSearchAgain = 24,
    hcWindowsMenu = 25,
    hcResize = 26,
    hcZoom = 27,
    hcTile = 28,
    hcCascade = 29,
    hcNext = 30,
    hcPrev = 31,
    hcClose = 32,
    hcOptionsMenu = 33,
    hcMouse = 34,
    hcColors = 35,
    hcSaveDesktop = 36,
    hcRetrieveDesktop = 37,
    hcHelpToPascal = 38,
    hcHelpToC = 39,
    hcHelpLanguage = 40,
    hcHelpMenu = 41,
    // Topics opened by commands, apart from the contexts of similar name: cmHelpLanguage shows
    // topic 42, not hcHelpLanguage (40).
    hcTopicLanguage = 42,
    hcTopicToPascal = 78,
    hcTopicToC = 101,
    // Reported by EditorApplication::getHelpCtx in place of the usual context while WindowDragging
    // is set.
    hcMoveResize = 0xFF23,
};

// Key codes of the editor's menu and status line, from the platform's key-code header.
namespace kb {
using console::keys::kAltF3, console::keys::kAltQ, console::keys::kCtrlF5, console::keys::kF1,
    console::keys::kF10, console::keys::kF2, console::keys::kF3, console::keys::kF5, console::keys::kF6,
    console::keys::kShiftF6;
using console::keys::edit::kAltBack, console::keys::edit::kCtrlDel, console::keys::edit::kCtrlIns,
    console::keys::edit::kShiftDel, console::keys::edit::kShiftIns;
}  // namespace kb

}  // namespace editor
