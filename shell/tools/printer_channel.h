// The printer ("LPT1"): the setting VELMORANT_PRINTER names a file or device (opened for
// appending) or "|command" (started with fork/exec, the bytes on its standard input). Unset, the
// printer is "|lp" when lp is on PATH, else there is none. One print job per open and close.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

namespace shell {

class PrinterChannel {
public:
    PrinterChannel() = default;
    ~PrinterChannel() { close(); }
    PrinterChannel(const PrinterChannel&) = delete;
    PrinterChannel& operator=(const PrinterChannel&) = delete;

    // Opens the printer for one job; false when there is none or it cannot be opened.
    bool open();
    // Writes the bytes; false when the printer refused them.
    bool write(std::string_view bytes);
    // Ends the job; false when it failed (a print command that did not end with status 0).
    bool close();

    // The printer the setting names, as described above; empty when there is none.
    static std::string configured();

private:
    bool openCommand(const std::string& command);
    int fd_ = -1;
    pid_t child_ = -1;
};

}  // namespace shell
