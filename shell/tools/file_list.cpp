// The file list of window 5: the ordinary files that match a mask, sorted in byte order, written
// one per line to "Fichiers.Vlm".
#include <algorithm>
#include <cerrno>

#include "core/text_forms.h"
#include "system/files.h"
#include "exchange/exchange.h"
#include "tools/tools.h"

namespace shell {

void BuildFileList(const std::string& mask, bool& nothing, std::string& dir, bool keepOnNoMatch) {
    nothing = false;
    std::string path = sys::slashes(mask);
    if (path.find('.') == std::string::npos && (path.empty() || path.back() != '/')) path += "/";
    path = sys::expandPath(path);
    sys::PathParts parts = sys::splitPath(path);
    // A directory typed in another letter case is the one on disk.
    if (parts.dir.size() > 1) {
        if (auto real = sys::findExisting(parts.dir.substr(0, parts.dir.size() - 1))) parts.dir = *real + "/";
    }
    dir = parts.dir;
    std::string pattern = parts.name + parts.ext;
    if (pattern.empty()) pattern = "*.alg";
    // A mask is matched against the name on disk or against its shown form (a mask typed with
    // code page 437 letters matches the UTF-8 names it spells).
    std::vector<std::string> names = sys::listFiles(parts.dir, "*.*");
    std::erase_if(names, [&](const std::string& name) {
        return !sys::matchMask(name, pattern) && !sys::matchMask(sys::shownName(name), pattern);
    });
    if (names.empty()) {
        nothing = true;
        if (keepOnNoMatch) return;
    }
    // Byte order, as the list has always been sorted; every name is kept, the window browses a
    // list of any length.
    std::sort(names.begin(), names.end());
    std::string bytes;
    // Each name as it is shown, a line end in a name kept inside its line.
    for (const std::string& name : names) bytes += EscapeListLine(sys::shownName(name)) + "\r\n";
    if (!sys::writeFile(exchange::kFileListFile, bytes)) FailOnFile(exchange::kFileListFile, errno);
}

}  // namespace shell
