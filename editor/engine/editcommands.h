// Command numbers of the editor engine: the file and search commands, the cursor and editing commands of
// the editor view, and the broadcast that tells a window its title changed.
#pragma once
#include <cstdint>

namespace editor {

enum : uint16_t {
    cmSave = 32,
    cmSaveAs = 33,
    cmFind = 82,
    cmReplace = 83,
    cmSearchAgain = 84,
    cmPrint = 203,
    cmCursorLeft = 500,
    cmCursorRight = 501,
    cmPrevWord = 502,
    cmNextWord = 503,
    cmToLineStart = 504,
    cmToLineEnd = 505,
    cmCursorUp = 506,
    cmCursorDown = 507,
    cmPageUp = 508,
    cmPageDown = 509,
    cmToTextStart = 510,
    cmToTextEnd = 511,
    cmNewLine = 512,
    cmDeleteLeft = 513,
    cmDeleteRight = 514,
    cmDeleteWord = 515,
    cmDeleteToLineStart = 516,
    cmDeleteToLineEnd = 517,
    cmDeleteLine = 518,
    cmToggleInsert = 519,
    cmMarkBlock = 520,
    cmHideBlock = 521,
    cmToggleIndent = 522,
    cmTitleChanged = 523,
};

}  // namespace editor
