// Emergency copies of the modified texts, written when a signal ends the program. Runs in a
// signal handler: fixed buffers, no allocation, only system calls.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "console/cp437_table.h"
#include "console/write_all.h"
#include "engine/fileeditor.h"

namespace editor {

namespace {

constexpr size_t kPathMax = 4096;

struct Path {
    char text[kPathMax + 16];
    size_t length = 0;
    bool add(const char* s, size_t n) {
        if (length + n >= sizeof text) return false;
        for (size_t i = 0; i < n; ++i) text[length++] = s[i];
        text[length] = 0;
        return true;
    }
    bool add(const char* s) {
        size_t n = 0;
        while (s[n]) ++n;
        return add(s, n);
    }
};

using console::writeAll;

// NAME.SAV beside the file: its directory and its name up to the extension.
bool copyName(const FileEditor& e, Path& path) {
    if (e.fileName.empty()) return path.add("SANSNOM.SAV");
    const char* name = e.fileName.data();
    size_t n = e.fileName.size();
    size_t slash = n;
    while (slash > 0 && name[slash - 1] != '/') --slash;
    size_t end = n;
    for (size_t i = n; i > slash + 1; --i)
        if (name[i - 1] == '.') { end = i - 1; break; }
    return path.add(name, end) && path.add(".SAV");
}

// Opens a new file: NAME.SAV, else NAME.SAV.1, .2, ... (an existing file is never replaced).
int openNew(Path& path) {
    size_t base = path.length;
    for (int k = 0; k < 1000; ++k) {
        path.length = base;
        path.text[base] = 0;
        if (k > 0) {
            char digits[8];
            int d = 0;
            for (int v = k; v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
            char number[10];
            number[0] = '.';
            for (int i = 0; i < d; ++i) number[1 + i] = digits[d - 1 - i];
            if (!path.add(number, static_cast<size_t>(d + 1))) return -1;
        }
        int fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The bytes of a run of the text, in the file's form.
void writeRun(int fd, const char* p, size_t n, bool utf8) {
    if (!utf8) return writeAll(fd, p, n);
    char out[4096];
    size_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        if (used + 4 > sizeof out) {
            writeAll(fd, out, used);
            used = 0;
        }
        auto b = static_cast<uint8_t>(p[i]);
        char32_t cp = b < 0x80 ? b : cp437::kGlyph[b];
        if (cp < 0x80) {
            out[used++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            out[used++] = static_cast<char>(0xC0 | (cp >> 6));
            out[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out[used++] = static_cast<char>(0xE0 | (cp >> 12));
            out[used++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[used++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    writeAll(fd, out, used);
}

// Bytes of the well-formed UTF-8 sequence at s[i] (n bytes in all), 0 when there is none.
size_t sequenceAt(const char* s, size_t i, size_t n) {
    auto b = static_cast<uint8_t>(s[i]);
    size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > n) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return 0;
    return len;
}

// One line on standard error. No control character of the name reaches the terminal: C0
// bytes, DEL, the C1 controls in UTF-8 (U+0080 to U+009F) and stray bytes 0x80 to 0x9F that a
// terminal of 8-bit controls would obey go out as '?'.
void report(const Path& path) {
    char line[sizeof path.text + 64];
    size_t n = 0;
    const char prefix[] = "scrivel : copie de secours ";
    for (const char* s = prefix; *s; ++s) line[n++] = *s;
    for (size_t i = 0; i < path.length;) {
        auto c = static_cast<uint8_t>(path.text[i]);
        if (size_t len = sequenceAt(path.text, i, path.length)) {
            bool c1 = c == 0xC2 && static_cast<uint8_t>(path.text[i + 1]) <= 0x9F;
            if (c1) line[n++] = '?';
            else for (size_t k = 0; k < len; ++k) line[n++] = path.text[i + k];
            i += len;
            continue;
        }
        line[n++] = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) ? '?' : static_cast<char>(c);
        ++i;
    }
    line[n++] = '\n';
    writeAll(2, line, n);
}

}  // namespace

int WriteEmergencyCopies() {
    int count = 0;
    int slots = 0;
    std::atomic<FileEditor*>* live = detail::liveFileEditors(slots);
    for (int i = 0; i < slots; ++i) {
        FileEditor* e = live[i].load();
        if (!e || !e->modified || e->isClipboard() || !e->buffer) continue;
        Path path;
        if (!copyName(*e, path)) continue;
        int fd = openNew(path);
        if (fd < 0) continue;
        if (e->form.utf8 && e->form.byteOrderMark) writeAll(fd, "\xEF\xBB\xBF", 3);
        writeRun(fd, e->buffer, e->cursorPos, e->form.utf8);
        writeRun(fd, e->buffer + e->cursorPos + e->gapLength, static_cast<size_t>(e->textLength - e->cursorPos), e->form.utf8);
        ::fsync(fd);
        ::close(fd);
        report(path);
        ++count;
    }
    return count;
}

}  // namespace editor
