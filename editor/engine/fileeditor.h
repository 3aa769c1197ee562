// The text editor bound to a disk file: a buffer that grows and shrinks in steps of 4,096
// bytes, loading, saving with a backup, saving under a new name, the question about unsaved
// changes, and the emergency copies written when a signal ends the program.
//
// Files come in two forms. A code page 437 file is edited byte for byte. A UTF-8 file (valid
// UTF-8 holding multi-byte sequences, with or without its byte-order mark) is edited through its
// code page 437 form and saved back as UTF-8 with its mark as found. Line ends are never
// converted: the editor keeps them as they are in the text.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/texteditor.h"

namespace editor {

inline constexpr uint16_t kTypeFileEditor = 72;
// Steps of the growing buffer.
inline constexpr uint32_t kBufferStep = 4096;

// How a file's text is stored on disk.
struct FileForm {
    bool utf8 = false;       // UTF-8 on disk, code page 437 in the editor
    bool byteOrderMark = false;
    // Characters of the file that code page 437 lacks, shown as '?': saving loses them.
    size_t lacking = 0;
};

// Reads a file's bytes into the text the editor holds: the form it came in and the code page
// 437 text.
FileForm detectForm(std::string_view bytes);
std::string textOfFile(std::string_view bytes, FileForm& form);
// The bytes a text is written as, in its form.
std::string fileBytesOf(std::string_view text, const FileForm& form);

class FileEditor : public TextEditor {
public:
    FileEditor(const views::Rect& bounds, views::ScrollBar* hScrollBar, views::ScrollBar* vScrollBar,
               PositionIndicator* indicator, const std::string& fileName);
    FileEditor();   // for loading from a stream
    ~FileEditor() override;

    // Operations replaced, in slot order.
    void handleEvent(views::Event& event) override;
    bool valid(uint16_t command) override;
    void store(views::ObjectStream& s) const override;
    void load(views::ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeFileEditor; }
    void FreeBuffer() override;
    void AllocBuffer() override;
    bool ResizeBuffer(uint32_t newSize) override;
    void RefreshCommands() override;

    bool LoadFromFile();
    bool Save();
    bool SaveAs();
    bool SaveToFile();
    void PrintText();

    // The name shown in titles and questions: relative to the working directory when the file
    // lies under it, in code page 437.
    std::string displayName() const;

    // Absolute path, letter case kept; empty: untitled. Never cut.
    std::string fileName;
    FileForm form;

private:
    void registerEditor();
};

// The name NAME.BAK that keeps a file's previous contents: the directory, the name without its
// extension, ".BAK"; the full name plus ".BAK" when that would be the file itself (notes.bak).
std::string backupNameOf(const std::string& path);

// Emergency copies: every modified text of a live file editor is written to NAME.SAV beside its
// file (SANSNOM.SAV in the working directory for an untitled one), never over an existing file
// (NAME.SAV.1, .2, ...), and each name is written to standard error. Safe in a signal handler:
// it only reads the editors and makes system calls. Returns the number of copies written.
int WriteEmergencyCopies();

namespace detail {
// The slots of the live file editors (empty slots hold nullptr), and their number.
std::atomic<FileEditor*>* liveFileEditors(int& count);
}  // namespace detail

}  // namespace editor
