"""End-to-end test harness: runs a program in a pseudo-terminal and reads its screen through
pyte, a VT emulator. Keys are sent as xterm sends them.

    t = Term([program], cwd=dir)          # 80x25, TERM=xterm-256color
    t.wait_settled()
    t.keys("F6", "Shift+F6", "Alt+S").wait_settled()
    t.row(3), t.attrs(3), t.text()
    t.keys("Alt+Q"); t.wait_exit() == 0

Run with /usr/bin/python3 (Debian's python3-pyte belongs to it).
"""
import collections
import fcntl
import os
import resource
import select
import signal
import struct
import subprocess
import termios
import time

try:
    import pyte
except ImportError:  # pragma: no cover
    raise SystemExit("python3-pyte is missing: run scripts/setup (apt-get install -y python3-pyte) "
                     "and use /usr/bin/python3")

from keys import key_bytes  # noqa: E402  (keys.py sits next to this file)

# Text-mode colour numbers of pyte's colour names (SGR 30-37 and the bright 90-97).
_COLOUR = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4, "magenta": 5, "brown": 6, "white": 7}
_BRIGHT_SGR = {90 + i: n for i, n in enumerate(["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"])}

Attr = collections.namedtuple("Attr", "fg bg blink bold reverse underline")
Attr.__doc__ = """One cell's looks: fg 0-15 and bg 0-7 in text-mode numbers (None: the terminal's
default colour), and the flags."""


# pyte's cell with blink added (pyte 0.8 drops SGR 5).
_Char = collections.namedtuple("Char", pyte.screens.Char._fields + ("blink",),
                               defaults=("default", "default", False, False, False, False, False, False))


def _with_blink(c):
    return c if isinstance(c, _Char) else _Char(*c, blink=False)


class _Screen(pyte.Screen):
    """pyte's screen with what the programs' output uses beyond it: blink (SGR 5, 25), REP (CSI b),
    scrolling (CSI S, T, the lines brought in blank in the current colours as xterm's bce has it),
    bright foregrounds kept apart from bold, and private-mode forms of CSI r and m ignored."""

    # The alternate screen (DEC private modes 1049, 1047, 47), as xterm keeps it: entering saves
    # the main screen (and, for 1049, the cursor) and clears; leaving shows the main screen again.
    _ALTERNATE = (1049, 1047, 47)

    def __init__(self, cols, rows):
        super().__init__(cols, rows)
        self._last = " "
        self.main_lines = None   # the main screen's lines while the alternate one shows
        self._main_cursor = None

    def set_mode(self, *modes, **kwargs):
        if kwargs.get("private") and any(m in self._ALTERNATE for m in modes):
            if self.main_lines is None:
                self.main_lines = {y: dict(line) for y, line in self.buffer.items()}
                if 1049 in modes:
                    self._main_cursor = (self.cursor.x, self.cursor.y)
            self.erase_in_display(2)
            modes = tuple(m for m in modes if m not in self._ALTERNATE)
        super().set_mode(*modes, **kwargs)

    def reset_mode(self, *modes, **kwargs):
        if kwargs.get("private") and any(m in self._ALTERNATE for m in modes):
            if self.main_lines is not None:
                self.erase_in_display(2)
                for y, line in self.main_lines.items():
                    if y < self.lines:
                        self.buffer[y].update({x: c for x, c in line.items() if x < self.columns})
                self.dirty.update(range(self.lines))
                self.main_lines = None
                if self._main_cursor is not None:
                    self.cursor.x, self.cursor.y = self._main_cursor
                    self._main_cursor = None
            modes = tuple(m for m in modes if m not in self._ALTERNATE)
        super().reset_mode(*modes, **kwargs)

    @property
    def default_char(self):
        return _with_blink(super().default_char)

    def reset(self):
        super().reset()
        self.cursor.attrs = self.default_char

    def draw(self, data):
        if data:
            self._last = data[-1]
        super().draw(data)

    def repeat_last(self, count=1, **kwargs):
        self.draw(self._last * max(1, count or 1))

    def _blank_line(self, y):
        """The line a scroll brings in, blank in the current colours, as xterm (bce) fills it."""
        blank = self.cursor.attrs._replace(data=" ")
        self.buffer[y].clear()
        self.buffer[y].update({x: blank for x in range(self.columns)})

    def scroll_up(self, count=1, **kwargs):
        """CSI S: the lines of the scrolling region move up."""
        top, bottom = self.margins or (0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = bottom
        for _ in range(max(1, count or 1)):
            self.index()
            self._blank_line(bottom)
        self.cursor.x, self.cursor.y = x, y

    def scroll_down(self, count=1, **kwargs):
        """CSI T: the lines of the scrolling region move down."""
        top, bottom = self.margins or (0, self.lines - 1)
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = top
        for _ in range(max(1, count or 1)):
            self.reverse_index()
            self._blank_line(top)
        self.cursor.x, self.cursor.y = x, y

    def set_margins(self, *args, **kwargs):
        if not kwargs.get("private"):
            super().set_margins(*args)

    def select_graphic_rendition(self, *attrs, **kwargs):
        if kwargs.get("private"):
            return
        chunk = []
        params = list(attrs)
        while params:
            a = params.pop(0)
            if a in (38, 48) and params:  # 38;5;n and 38;2;r;g;b stay whole
                n = 2 if params[0] == 5 else 4
                chunk += [a] + params[:n]
                params = params[n:]
            elif a in _BRIGHT_SGR or a in (5, 25):
                if chunk:
                    super().select_graphic_rendition(*chunk)
                    chunk = []
                attrs_now = _with_blink(self.cursor.attrs)
                if a in (5, 25):
                    self.cursor.attrs = attrs_now._replace(blink=a == 5)
                else:
                    self.cursor.attrs = attrs_now._replace(fg="bright" + _BRIGHT_SGR[a])
            else:
                chunk.append(a)
        if chunk or not attrs:
            super().select_graphic_rendition(*chunk)
        self.cursor.attrs = _with_blink(self.cursor.attrs)


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last", S="scroll_up", T="scroll_down")
    events = pyte.ByteStream.events | {"repeat_last", "scroll_up", "scroll_down"}


def _colour(name, bright_bold):
    if name in (None, "default"):
        return None
    bright = name.startswith("bright")
    base = _COLOUR.get(name[6:] if bright else name)
    if base is None:
        return None
    return base + (8 if bright or bright_bold else 0)


class Term:
    """A program running in a pseudo-terminal, its screen emulated by pyte."""

    def __init__(self, argv, cwd=None, env=None, path=None, cols=80, rows=25, term="xterm-256color",
                 stderr_to_screen=False):
        """argv: the program and its arguments (started directly, never through a shell).
        env: extra variables over a clean environment (HOME, PATH, LANG=C.UTF-8, TERM).
        path: the PATH to give (default: this process's). stderr_to_screen: the program's
        standard error goes to the terminal instead of being collected in .stderr."""
        self.cols, self.rows = cols, rows
        self.screen = _Screen(cols, rows)
        self.stream = _Stream(self.screen)
        self.output = bytearray()   # every byte the program wrote to the terminal
        self.stderr = bytearray()
        self._marks = []
        self.status = None
        full_env = {"HOME": os.environ.get("HOME", "/tmp"), "PATH": path or os.environ.get("PATH", "/usr/bin:/bin"),
                    "LANG": "C.UTF-8", "TERM": term}
        for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if k in os.environ:
                full_env[k] = os.environ[k]
        full_env.update(env or {})
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

        def child_setup():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        err = slave if stderr_to_screen else subprocess.PIPE
        self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=err, cwd=cwd, env=full_env,
                                     start_new_session=True, preexec_fn=child_setup, close_fds=True)
        self._slave_name = os.ttyname(slave)
        os.close(slave)
        self.master = master
        self._err = self.proc.stderr.fileno() if self.proc.stderr else None
        self._eof = False
        self._last_output = time.monotonic()
        self._last_input = time.monotonic()
        self._output_since_input = False

    # ---- input ----------------------------------------------------------------------------

    def send(self, data):
        """Writes raw bytes (or a str, as UTF-8) to the terminal's input."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        self._pump(0)
        os.write(self.master, data)
        self._last_input = time.monotonic()
        self._output_since_input = False
        return self

    def keys(self, *names):
        """Sends keys by name as xterm sends them: "F6", "Shift+F6", "Alt+S", "Ctrl+F5", "Esc",
        "Enter", "Home", "é" ... After a lone Esc the harness waits until the program has read
        it and then longer than the programs' Esc delay, so that the next key is not taken
        for the rest of an Alt+key."""
        for name in names:
            self.send(key_bytes(name))
            if name.lower() in ("esc", "escape"):
                self._wait_input_read(2.0)
                self._sleep_pumping(0.06)
        return self

    def type(self, text):
        """Types text (UTF-8); keys in angle brackets as in the headless scripts: "ab<F6>c"."""
        i = 0
        while i < len(text):
            if text[i] == "<" and text[i + 1:i + 2] != "<" and ">" in text[i:]:
                end = text.index(">", i)
                self.keys(text[i + 1:end])
                i = end + 1
            else:
                ch = "<" if text[i:i + 2] == "<<" else text[i]
                self.send(ch)
                i += 2 if text[i:i + 2] == "<<" else 1
        return self

    def resize(self, cols, rows):
        """Changes the window size (the program gets SIGWINCH) and pyte's screen with it."""
        self._pump(0)
        self.cols, self.rows = cols, rows
        self.screen.resize(rows, cols)
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self._last_input = time.monotonic()
        self._output_since_input = False
        return self

    def signal(self, sig=signal.SIGTERM):
        self._pump(0)
        self.proc.send_signal(sig)
        self._last_input = time.monotonic()
        self._output_since_input = False
        return self

    # ---- waiting ------------------------------------------------------------------------------

    def wait_settled(self, quiet=0.15, timeout=10.0, first=1.0, idle_wait=3.0):
        """Waits until the program's answer to the last input is complete: output began (or
        `first` seconds passed without any) and then stopped for `quiet` seconds, and the program
        has read its input and waits (none of its processes running or waiting for the
        processor). On a loaded machine a program can be silent for a while because it has not
        had the processor yet; a program that stays busy longer than `idle_wait` seconds past the
        quiet (a long run) is taken as settled all the same."""
        deadline = time.monotonic() + timeout
        quiet_since = None
        while True:
            now = time.monotonic()
            if self._eof:
                return self
            if self._output_since_input:
                ready = now - self._last_output >= quiet
            else:
                ready = now - self._last_input >= first
            if not ready:
                quiet_since = None
            else:
                if quiet_since is None:
                    quiet_since = now
                if now - quiet_since >= idle_wait or (not self._input_pending() and not self._busy()):
                    seen = len(self.output)
                    self._pump(0)
                    if len(self.output) == seen:
                        return self
                    quiet_since = None
            if now > deadline:
                raise TimeoutError("the screen did not settle:\n" + self.text())
            self._pump(0.02)

    def wait_for(self, text, timeout=10.0):
        """Waits until the text shows anywhere on the screen, then for the screen to settle."""
        deadline = time.monotonic() + timeout
        while text not in self.text():
            if self._eof or time.monotonic() > deadline:
                raise TimeoutError("%r did not appear:\n%s" % (text, self.text()))
            self._pump(0.02)
        return self.wait_settled()

    def wait_bytes(self, seq, mark=0, timeout=10.0):
        """Waits until the program has written the byte sequence after the mark."""
        deadline = time.monotonic() + timeout
        while seq not in self.output[mark:]:
            if self._eof or time.monotonic() > deadline:
                raise TimeoutError("%r was not written:\n%s" % (seq, self.text()))
            self._pump(0.02)
        return self

    def wait_exit(self, timeout=10.0):
        """Waits for the program to end; returns its exit status (negative: killed by that signal)."""
        deadline = time.monotonic() + timeout
        while not self._eof and time.monotonic() < deadline:
            self._pump(0.05)
        try:
            self.status = self.proc.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise TimeoutError("the program did not end:\n" + self.text())
        self._pump(0)
        return self.status

    # ---- the screen ---------------------------------------------------------------------------

    def row(self, y):
        """Row y (0-based) as text, one character per cell."""
        return self.screen.display[y]

    def rows_text(self):
        return list(self.screen.display)

    def text(self):
        return "\n".join(self.screen.display)

    def attrs(self, y):
        """Row y's cells as Attr(fg, bg, blink, bold, reverse, underline). Bright foregrounds
        (SGR 90-97) give 8-15; bold is reported apart."""
        line = self.screen.buffer[y]
        out = []
        for x in range(self.cols):
            c = line[x]
            out.append(Attr(_colour(c.fg, False), _colour(c.bg, False), getattr(c, "blink", False), c.bold, c.reverse,
                            c.underscore))
        return out

    def attr_bytes(self, y):
        """Row y as text-mode attribute bytes (foreground | background << 4 | blink << 7); the
        default colours count as light grey on black, bold as bright (8-colour terminals)."""
        line = self.screen.buffer[y]
        out = []
        for x in range(self.cols):
            c = line[x]
            fg = _colour(c.fg, c.bold)
            bg = _colour(c.bg, False)
            fg = 7 + (8 if c.bold else 0) if fg is None else fg
            bg = 0 if bg is None else bg & 7
            if c.reverse:
                fg, bg = bg, fg & 7
            out.append(fg | bg << 4 | (0x80 if getattr(c, "blink", False) else 0))
        return out

    def cursor(self):
        """(x, y, visible)."""
        return self.screen.cursor.x, self.screen.cursor.y, not self.screen.cursor.hidden

    # ---- output accounting ----------------------------------------------------------------

    def mark(self):
        """Position in the output; bytes_since(mark) counts what was written after it."""
        self._pump(0)
        return len(self.output)

    def bytes_since(self, mark):
        return bytes(self.output[mark:])

    # ---- the end ------------------------------------------------------------------------------

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self._pump(0)
        try:
            os.close(self.master)
        except OSError:
            pass
        if self.proc.stderr:
            self.proc.stderr.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- plumbing ------------------------------------------------------------------------------

    def _input_pending(self):
        """Whether bytes sent to the program are still unread."""
        try:
            fd = os.open(self._slave_name, os.O_RDWR | os.O_NOCTTY)
        except OSError:
            return False
        try:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0] > 0
        finally:
            os.close(fd)

    def _wait_input_read(self, timeout):
        """Until the program has read everything sent to it (or it ended, or timeout)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and not self._eof and self.proc.poll() is None:
            if not self._input_pending():
                return
            self._pump(0.01)

    def _busy(self):
        """Whether the program or a process it started is running or waiting for the processor
        (or for the disk), rather than sleeping until its next input."""
        states, parents = {}, {}
        try:
            names = os.listdir("/proc")
        except OSError:
            return False
        for name in names:
            if not name.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % name, "rb") as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat[stat.rfind(b")") + 2:].split()
            if len(fields) > 1:
                states[int(name)] = fields[0]
                parents.setdefault(int(fields[1]), []).append(int(name))
        todo, seen = [self.proc.pid], set()
        while todo:
            pid = todo.pop()
            if pid in seen:
                continue
            seen.add(pid)
            if states.get(pid, b"S") in (b"R", b"D"):
                return True
            todo.extend(parents.get(pid, []))
        return False

    def _sleep_pumping(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self._pump(max(0.0, end - time.monotonic()))

    def _pump(self, timeout):
        """Reads whatever the program wrote within timeout seconds into the emulator."""
        fds = [] if self._eof else [self.master]
        if self._err is not None:
            fds.append(self._err)
        if not fds:
            return
        ready, _, _ = select.select(fds, [], [], timeout)
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:  # EIO: the program's side of the terminal closed
                data = b""
            if fd == self.master:
                if not data:
                    self._eof = True
                    continue
                self.output += data
                self.stream.feed(data)
                self._last_output = time.monotonic()
                self._output_since_input = True
            elif data:
                self.stderr += data
            else:
                self._err = None
