// The desktop file "Scrivel.DSK": the desktop's windows front to back, the palette, the colour
// dialog's selection and the history lists.
#pragma once
#include <string>

namespace editor {

class EditorApplication;

inline constexpr char kDesktopFileName[] = "Scrivel.DSK";
// "Scrivel Desktop File" and the byte 0x1A.
inline const std::string DesktopSignature("Scrivel Desktop File\x1A", 21);

void WriteDesktopFile(EditorApplication& app);
// At start-up a missing file is no error: no desktop has been saved yet.
void ReadDesktopFile(EditorApplication& app, bool atStartup = false);

// The bytes of the file for the application's current state, and reading them back (tests and
// fuzzing); false when the bytes are damaged.
std::string DesktopFileBytes(EditorApplication& app);
enum class DesktopRead { ok, invalid, refused, damaged };
DesktopRead LoadDesktopBytes(EditorApplication& app, const std::string& bytes);

}  // namespace editor
