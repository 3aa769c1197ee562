// The shell's fixed texts and boxes: status lines, the error line, banners, title screen,
// closing animation, clock, and the line editor of the prompt boxes.
#pragma once
#include <string>

#include "core/colours.h"
#include "core/keys.h"
#include "core/state.h"

namespace shell {

// The contexts of the status line, one per mode of the shell.
enum StatusContext {
    kStatusNone = 0,            // blank
    kStatusMain = 1,            // the main key loop
    kStatusMoveResize = 2,
    kStatusColours = 3,
    kStatusReplay = 4,
    kStatusFileName = 5,        // the file-name prompt
    kStatusMenu = 6,            // the F10 menu
    kStatusMask = 7,
    kStatusOptions = 8,
    kStatusSearch = 9,
    kStatusUsage = 10,
    kStatusWindowNumber = 11,   // the printer's window-number prompt
};
inline constexpr int kStatusContexts = 11;
// Status line of a context; afterwards the work area is the selected area.
void ShowStatusLine(StatusContext context);
// The codes of the error line; a code outside 1..11 shows the text of 0.
enum ErrorCode {
    kErrorRunTime = 0,          // "Erreur d'exécution"
    kErrorForbidden = 1,        // "Opération interdite"
    kErrorNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorNoSuchFile = 4,       // "Fichier inexistant"
    kErrorAccessDenied = 5,
    kErrorBadHandle = 6,
    kErrorPrinterNotReady = 7,
    kErrorNoMemory = 8,
    kErrorNoFileMatched = 9,    // the mask matched nothing
    kErrorSearchFailed = 10,
    kErrorSearchFirst = 11,     // Ctrl+L without an Alt+R in the window
};
// Error line of a code, waits for Enter; the status line stays the selected area.
void ShowError(int code);
const std::string& ErrorText(int code);
// Banner line, white on blue.
void WriteBanner();
// Double-framed box in the coordinates of the current output area.
void DrawBox(int x1, int y1, int x2, int y2, int foreground, int frameBackground, int interiorBackground);
void TitleScreen();
void ExitAnimation();
void ShowClock();

// The line editor of the prompt boxes: edits text in place in a field at column `field` of
// work-area row 11 (at most 25 characters typed). Returns the byte that ended the edit (13 Enter,
// 27 Esc) or, when `extra` handles a key, whatever that makes it return.
struct LineEdit {
    std::string& text;
    int field;                                   // column of the field's first character
    bool (*accepts)(uint8_t ch);                 // accepted characters
    size_t pos = 0;
};
// Handler of keys the prompt gives a meaning: called with (edit, ch, scan) where ch is 0 for an
// extended key; returns -1 when not handled, 0 when handled (the edit goes on), or the byte that
// ends the edit.
using LineEditExtra = int (*)(LineEdit& edit, uint8_t ch, uint8_t scan, void* context);
uint8_t RunLineEditor(LineEdit& edit, LineEditExtra extra = nullptr, void* context = nullptr);
// Blanks the field (`count` blanks from its column) and writes the text again.
void RewriteField(const LineEdit& edit, int count = 25);
// The prompt boxes: a title bar at (20, 9) of the work area, black on light grey, and a double
// box at (20, 10)-(20, 12), white on blue, around the middle line (its text between the borders).
void DrawPromptTitle(const std::string& title);
void DrawPromptBox(const std::string& middle);
// Accepted characters of the file-name prompt and of the mask prompt.
bool FileNameChar(uint8_t ch);
bool MaskChar(uint8_t ch);

}  // namespace shell
