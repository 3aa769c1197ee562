// Starting the outside programs: lookup in the current directory, the shell's own directory and
// PATH, the argument string split at blanks, the terminal handed to the child while it runs.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace shell {

// Where a program file is (sys::findProgram; names longer than 79 characters are cut).
std::optional<std::string> FindProgram(const std::string& program);

// The argument vector of an argument string: cut to 126 characters, split at blanks.
std::vector<std::string> SplitArguments(const std::string& arguments);

// The shell's error number of a failed start (errno of fork or exec).
int StartErrorNumber(int err);

// Runs the program with the argument string and waits for it; a program that is not found or
// cannot be started is reported on the error line, and the result is false. The child's exit
// code is not looked at.
bool RunProgram(const std::string& program, const std::string& arguments);

// Starts and waits without any report: 0 when the child ran, else the shell's error number.
int StartAndWait(const std::string& program, const std::string& arguments);

// Looks a user's file name up: the name itself (relative to the current directory unless it is
// absolute), then the name appended to each directory of PATH; each time ignoring case, and a
// name in code page 437 letters finds the UTF-8 name it spells. Gives the path where it is.
std::optional<std::string> FindFileName(const std::string& name);

}  // namespace shell
