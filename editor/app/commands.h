// Command numbers and help contexts of the editor.
#pragma once
#include <cstdint>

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

enum : uint16_t {
    cmNew = 30,
    cmOpen = 31,
    cmStatusLabel = 120,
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
    hcTopicLanguage = 42,
    hcTopicToPascal = 78,
    hcTopicToC = 101,
    hcMoveResize = 0xFF23,
};

// Key codes of the editor's menu and status line (scan code high byte, character low byte).
namespace kb {
inline constexpr uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kF3 = 0x3D00, kF5 = 0x3F00, kF6 = 0x4000,
                          kF10 = 0x4400, kShiftF6 = 0x5900, kCtrlF5 = 0x6200, kAltF3 = 0x6A00,
                          kAltQ = 0x1000, kCtrlIns = 0x0400, kShiftIns = 0x0500, kCtrlDel = 0x0600,
                          kShiftDel = 0x0700, kAltBack = 0x0800;
}  // namespace kb

}  // namespace editor
