// Replacing a file whole or not at all: the new bytes go to a temporary file beside it, flushed to
// disk, renamed over it only once complete. A symbolic link, a device or anything other than a
// plain file is written in place, so that it stays what it is.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace sys {

// Replaces a file whole: the bytes go to a temporary file in the same directory, flushed to
// disk, which is renamed over the old file only once complete (keeping its permissions, and its
// owner and group where allowed); on failure the old file stays as it was. 0 on success, else
// the errno of the failed step.
int replaceFile(const std::string& path, std::string_view bytes);

// Starts writing to disk what has been flushed to f so far, without waiting for it: a file
// written in large blocks then has little left to write when it is flushed to disk at the end.
void startWriteBack(FILE* f);

// A file being written in full under a temporary name beside its final one, as replaceFile
// does, for text that is written as it comes (the trace, an editor's save). Dropped unless
// committed.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string path) : path_(std::move(path)) {}
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    FILE* open();                 // null on failure (error() says why)
    // Flushes, closes and renames: 0 or an errno. beforeReplacing, when given, runs once the new
    // bytes are safely on disk, just before they take the old file's place (a backup of the old
    // contents is made there); a file written in place does not run it.
    int commit(const std::function<void()>& beforeReplacing = {});
    int error() const { return error_; }

private:
    std::string path_, temp_;
    FILE* file_ = nullptr;
    int error_ = 0;
};

}  // namespace sys
