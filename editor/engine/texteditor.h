// The editor's text view: one text of at most 65,520 bytes in a gap buffer, with the cursor,
// the selection, one level of undo, the clipboard transfer, the key tables, drawing and scrolling.
//
// Buffer layout: the text before the cursor, the gap, the text after the cursor (which ends at
// the end of the block). The last deletedCount bytes of the gap are the text deleted since the
// cursor was last placed (the undo copy).
//
// Line ends: CR LF, a lone CR and a lone LF each end a line. A line end is found at its first
// byte (the CR of a pair) and counted at its last (the LF), so a position between the two bytes
// of a pair still belongs to the line the pair ends.
// The line breaks the editor makes take the text's own style (that of its first line end; CR LF
// when it has none).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/editcommands.h"
#include "views/view.h"

namespace views {
class ScrollBar;
}

namespace editor {

class PositionIndicator;
class TextEditor;

// Largest text an editor holds, undo bytes included.
inline constexpr uint32_t kMaxTextSize = 65520;

// Stream type of the plain text editor.
inline constexpr uint16_t kTypeTextEditor = 70;

// Codes of the engine's questions and reports (the application's EditorDialog answers them).
enum : int16_t {
    dlgOutOfMemory = 0,    // no argument
    dlgReadError = 1,      // std::string* file name
    dlgWriteError = 2,     // std::string* file name
    dlgCreateError = 3,    // std::string* file name
    dlgSaveModified = 4,   // std::string* file name
    dlgSaveUntitled = 5,   // std::string* (empty)
    dlgSaveAs = 6,         // std::string* file name, in and out
    dlgFind = 7,           // FindDialogData*
    dlgNotFound = 8,       // no argument
    dlgReplace = 9,        // ReplaceDialogData*
    dlgReplacePrompt = 10, // views::Point* the cursor's screen position
};

// The engine's one way to ask or report: a dialog code and its argument in, a command out.
using EditorDialogFunc = std::function<uint16_t(int16_t dialog, void* info)>;
// Until the application installs its own, every call answers cmCancel and shows nothing.
extern EditorDialogFunc EditorDialog;
uint16_t DefaultEditorDialog(int16_t dialog, void* info);

// Shows an information box with a code page 437 text (the characters of a file that code page 437
// lacks, for one); the application installs it.
extern std::function<void(std::string_view text)> EditorInformation;

// The editor of the hidden clipboard window; none until the application installs it.
extern TextEditor* ClipboardEditor;

// Characters of a word for word moves and whole-word search: 0-9, A-Z, _ and a-z.
struct CharacterSet {
    bool has[256] = {};
    bool contains(uint8_t c) const { return has[c]; }
};
extern const CharacterSet WordCharacters;

// Search and save options, shared by every editor.
enum : uint16_t {
    findCaseSensitive = 0x0001,
    findWholeWords = 0x0002,
    findPromptOnReplace = 0x0004,
    findReplaceAll = 0x0008,
    findDoReplace = 0x0010,
    backupOnSave = 0x0100,
};
inline constexpr uint16_t kDefaultEditorOptions = 0x0104;
inline constexpr size_t kMaxFindText = 80;
extern uint16_t EditorOptions;
extern std::string FindText;      // up to 80 characters
extern std::string ReplaceText;   // up to 80 characters

// Records exchanged with the find and replace dialogs.
struct FindDialogData {
    std::string find;
    uint16_t options = 0;
};
struct ReplaceDialogData {
    std::string find;
    std::string replace;
    uint16_t options = 0;
};

// Select modes of MoveCursor.
enum : uint8_t { smExtend = 0x01, smDouble = 0x02 };
// Update kinds.
enum : uint8_t { ufUpdate = 0x01, ufLine = 0x02, ufView = 0x04 };

class TextEditor : public views::View {
public:
    TextEditor(const views::Rect& bounds, views::ScrollBar* hScrollBar, views::ScrollBar* vScrollBar,
               PositionIndicator* indicator, uint16_t bufferSize);
    TextEditor();   // for loading from a stream

    // Operations of the view, in the library's slot order.
    ~TextEditor() override;
    void changeBounds(const views::Rect& bounds) override;
    void draw() override;
    const views::Palette& getPalette() const override;
    void handleEvent(views::Event& event) override;
    void setState(uint16_t aState, bool enable) override;
    bool valid(uint16_t command) override;
    void store(views::ObjectStream& s) const override;
    void load(views::ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeTextEditor; }

    // Operations the editor adds, in slot order.
    virtual void TranslateKey(views::Event& event);
    virtual void FreeBuffer();
    virtual void AllocBuffer();
    virtual bool InsertSelectionOf(TextEditor* other);
    virtual bool ResizeBuffer(uint32_t newSize);
    virtual void RefreshCommands();

    // The one way the text changes: the selection is replaced by length bytes of source from
    // offset on. Undo asks for the undo bookkeeping; selectInserted leaves the new bytes selected.
    bool ReplaceSelection(const char* source, uint32_t offset, uint32_t length, bool undo, bool selectInserted);
    bool insertText(const char* text, uint32_t length, bool selectInserted);
    // Inserts a block from outside (a paste from the terminal) in one change: its CR LF, CR and
    // LF line ends take the text's own style.
    bool insertBlock(std::string_view block);
    void SetSelection(uint32_t start, uint32_t end, bool cursorAtStart);
    void MoveCursor(uint32_t position, uint8_t selectMode);
    void ResetText(uint32_t length);
    // The whole text, or a range of it, read through the gap.
    std::string text() const;
    std::string textRange(uint32_t start, uint32_t end) const;
    // Loads a text whole (within the buffer size): the last bytes of the block become the text.
    bool setText(std::string_view text);

    // Scrolling and updates.
    void scrollTo(int column, int line);
    void TrackCursor(bool centre);
    void lock() { ++lockCount; }
    void unlock();
    void update(uint8_t kind);

    // Editing commands.
    void undo();
    void newLine();
    void deleteRange(uint32_t start, uint32_t end, bool selectionFirst);
    bool deleteSelection() { return ReplaceSelection(nullptr, 0, 0, undoAllowed, false); }
    bool clipCopy();
    void clipCut();
    void clipPaste();
    // Runs one editor command; false when the command is not the editor's.
    bool doCommand(uint16_t command, uint8_t selectMode, bool centre);

    // Search and replace.
    void find();
    void replace();
    void searchAgain();
    void doSearchReplace();
    bool search(const std::string& findStr, uint16_t options);

    // Position arithmetic.
    uint8_t charAt(uint32_t p) const { return static_cast<uint8_t>(buffer[p < cursorPos ? p : p + gapLength]); }
    uint32_t nextChar(uint32_t p) const;
    uint32_t prevChar(uint32_t p) const;
    uint32_t lineStart(uint32_t p) const;
    uint32_t lineEnd(uint32_t p) const;
    uint32_t nextLine(uint32_t p) const { return nextChar(lineEnd(p)); }
    uint32_t prevLine(uint32_t p) const { return lineStart(prevChar(p)); }
    uint32_t nextWord(uint32_t p) const;
    uint32_t prevWord(uint32_t p) const;
    int ColumnOf(uint32_t start, uint32_t p) const;
    uint32_t PositionAtColumn(uint32_t start, int column) const;
    uint32_t MoveByLines(uint32_t p, int count) const;
    // Line ends counted in [start, end) (a CR LF pair counts once, at its LF).
    int countLines(uint32_t start, uint32_t end) const;
    // The byte sequence of a new line break: the text's own style.
    std::string_view lineBreak() const;
    bool isLineEndAt(uint32_t p) const { uint8_t c = charAt(p); return c == '\r' || c == '\n'; }

    bool hasSelection() const { return selectionStart != selectionEnd; }
    bool isClipboard() const { return ClipboardEditor == this; }
    uint32_t bufferPosition(uint32_t p) const { return p < cursorPos ? p : p + gapLength; }

    // Fields, in this order.
    views::ScrollBar* hScrollBar = nullptr;
    views::ScrollBar* vScrollBar = nullptr;
    PositionIndicator* indicator = nullptr;
    char* buffer = nullptr;
    uint16_t bufferSize = 0;
    uint16_t textLength = 0;
    uint16_t gapLength = 0;
    uint16_t selectionStart = 0;
    uint16_t selectionEnd = 0;
    uint16_t cursorPos = 0;
    int16_t cursorColumn = 0, cursorLine = 0;
    int16_t scrollColumn = 0, scrollLine = 0;
    int16_t columnLimit = 256, lineLimit = 1;
    int16_t drawLine = 0;
    uint16_t drawPosition = 0;
    uint16_t deletedCount = 0;
    uint16_t insertedCount = 0;
    bool isValid = false;
    bool undoAllowed = true;
    bool modified = false;
    bool marking = false;
    bool overwrite = false;
    bool autoIndent = false;
    uint8_t lockCount = 0;
    uint8_t pendingUpdates = 0;
    uint16_t keyPrefix = 0;

protected:
    // Changes the block to newSize bytes, keeping the text after the gap and the undo bytes at its
    // end; false (nothing changed) when the memory cannot be had.
    bool setBufferSize(uint32_t newSize);

private:
    void init();
    void doUpdate();
    void drawLines(int y, int count, uint32_t linePos);
    void formatLine(views::DrawBuffer& b, uint32_t linePos, int width, uint16_t colors) const;
    uint32_t positionOfMouse(views::Point global) const;
    void mouseSelect(views::Event& event, uint8_t selectMode);
    void scrollBarChanged(views::ScrollBar* bar);
    bool inView(int line) const { return line >= scrollLine && line < scrollLine + size.y; }
    // Moves the gap to p, keeping the cursor's line and column (and the draw pair) right.
    void moveGap(uint32_t p);
    int stepColumns(int column, uint32_t from, uint32_t to) const;
    bool hasTab(uint32_t from, uint32_t to) const;
    bool streamLock_ = false;
};

}  // namespace editor
