// Restoring the terminal on every way out: normal close, exit(), std::terminate, SIGTERM, SIGHUP,
// SIGINT, SIGQUIT and the fatal signals. Private to the terminal device.
#pragma once
#include <string>
#include <termios.h>

namespace console::detail {

// Arms the restore: the tty, its settings before the device changed them, and the bytes that
// undo the device's modes (mouse, Meta key, cursor, alternate screen). Installs the handlers;
// window size changes (and SIGCONT, after a stop) write one byte to wakeFd.
void armRestore(int ttyFd, const termios& original, const std::string& undoBytes, int wakeFd);
// What a stop (SIGTSTP) puts back once the program continues: the device's terminal settings and
// the bytes that take the screen again (the mouse reports follow setStopMouse).
void setStopRedo(const termios& program, const std::string& enterBytes);
void setStopMouse(bool on);
void setStopPaste(bool on);
// The terminal hung up: ends the program as SIGHUP does.
[[noreturn]] void endOnHangup();
// True once after the program was stopped and continued while holding the terminal.
bool takeContinued();
// The device handed the terminal to a child (suspend) or took it back (resume). The restore stays
// armed meanwhile; a stop then leaves the terminal to the child.
void setHandedOver(bool handedOver);
// True while the device holds the terminal and restoreTerminal has not run.
bool restoreActive();
// The device closed normally: handlers back as they were.
void disarmRestore();

}  // namespace console::detail
