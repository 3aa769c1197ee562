// Finding and starting programs: lookup of a program by name, argument vectors, fork/exec (never
// through a shell) with the terminal handed to the child while it runs.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// Where a program is looked for: the current directory, then the directory of the running
// program itself, then each directory of PATH. The name is matched ignoring case, with or
// without its ".Exe" ending; a name holding a "/" is taken as a path. A match that cannot be
// executed is used only when no other is found. Nothing when it is nowhere.
std::optional<std::string> findProgram(std::string_view program);
// The same lookup along the given directories only.
std::optional<std::string> findProgramIn(std::string_view program, const std::vector<std::string>& dirs);

// The argument vector of an argument string: cut to maxLength characters, split at blanks (and
// tabs when tabs is set). Nothing in it is interpreted.
std::vector<std::string> splitArguments(std::string_view arguments, size_t maxLength = std::string_view::npos,
                                        bool tabs = false);

// How the terminal goes to a child and back: the console releases it before the fork, learns the
// child's process id (so that a signal that ends the program ends the child too), and takes the
// terminal back once the child has ended. Any of them may be empty.
struct TerminalHandOver {
    std::function<void()> release;
    std::function<void(int pid)> childStarted;
    std::function<void()> takeBack;
};

// Runs the program file with its arguments (argv[0] is the path), waits for it, and gives 0 when
// it ran (its exit status is not looked at) or the errno of the failed fork or exec. While it
// runs, the keyboard's interrupt, quit and stop signals are ignored by this program; the child
// gets them with their default actions.
int runAndWait(const std::string& path, const std::vector<std::string>& args, const TerminalHandOver& terminal = {});

// A child whose standard input is a pipe this program writes to (the printer's command). Its
// standard output and error go to /dev/null, so that nothing it says reaches the screen.
class PipedChild {
public:
    PipedChild() = default;
    ~PipedChild() { finish(); }
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // Starts the program file; false (errno set) when it cannot be started.
    bool start(const std::string& path, const std::vector<std::string>& args);
    // Writes bytes to its standard input; false when it refused them (it ended early).
    bool write(std::string_view bytes);
    // Closes its input and waits for it; true when it ended with status 0.
    bool finish();
    bool running() const { return pid_ > 0; }

private:
    int fd_ = -1;
    int pid_ = -1;
};

}  // namespace sys
