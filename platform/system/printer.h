// The printer ("LPT1"): the setting VELMORANT_PRINTER names a file or device (opened for
// appending) or "|command" (started with fork/exec, the bytes on its standard input). Unset, the
// printer is "|lp" when lp is on PATH, else there is none. One print job per open and close.
#pragma once
#include <string>
#include <string_view>

#include "system/process.h"

namespace sys {

class Printer {
public:
    Printer() = default;
    ~Printer() { close(); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Opens the printer for one job; false when there is none or it cannot be opened.
    bool open();
    // Writes the bytes; false when the printer refused them.
    bool write(std::string_view bytes);
    // Ends the job; false when it failed (a print command that did not end with status 0).
    bool close();

    // The printer the setting names, as described above; empty when there is none.
    static std::string configured();

private:
    bool openCommand(std::string_view command);
    int fd_ = -1;
    PipedChild command_;
};

}  // namespace sys
