/*
 * Two scope guards change the settings of the terminal on standard input and put them back when
 * destroyed. LineMode turns on line editing with echo; QuietKeys delivers keys at once and
 * unechoed. saved_ is filled only after a successful change, so otherwise the destructor leaves
 * the terminal alone.
 */
#include "console/line_mode.h"

#include <termios.h>
#include <unistd.h>

namespace console {

struct LineMode::Saved {
    termios settings{};
};

LineMode::LineMode() {
    termios original{};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &original) != 0) return;
    termios t = original;
    t.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
    t.c_iflag |= ICRNL;
    t.c_oflag |= OPOST | ONLCR;
    if (t.c_lflag == original.c_lflag && t.c_iflag == original.c_iflag && t.c_oflag == original.c_oflag) return;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0) return;
    saved_ = std::make_unique<Saved>(Saved{original});
}

LineMode::~LineMode() {
    if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_->settings);
}

struct QuietKeys::Saved {
    termios settings{};
};

QuietKeys::QuietKeys() {
    termios original{};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &original) != 0) return;
    termios t = original;
    t.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL);
    t.c_lflag |= ISIG;
    // Without ICANON these make a read block until one byte is there, with no timer.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &t) != 0) return;
    saved_ = std::make_unique<Saved>(Saved{original});
}

QuietKeys::~QuietKeys() {
    if (saved_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_->settings);
}

}  // namespace console
