"""Key names to the bytes xterm sends for them (normal cursor mode, Meta sends Escape).

Names: "F1".."F12", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
"Esc", "Enter", "Tab", "Backspace", "Space", single characters ("a", "é", "<"), with modifiers
"Shift+", "Ctrl+", "Alt+" in any order ("Shift+F6", "Ctrl+F5", "Alt+S", "Ctrl+K", "Ctrl+Shift+Left").
"""

ESC = "\x1b"

# Keys with a final letter: CSI 1;m X with modifiers (F1-F4 as SS3 without).
_LETTER = {"up": "A", "down": "B", "right": "C", "left": "D", "home": "H", "end": "F",
           "f1": "P", "f2": "Q", "f3": "R", "f4": "S"}
# Keys of the VT220 "~" form: CSI n ~ and CSI n;m ~.
_TILDE = {"ins": 2, "del": 3, "pgup": 5, "pgdn": 6, "f5": 15, "f6": 17, "f7": 18, "f8": 19,
          "f9": 20, "f10": 21, "f11": 23, "f12": 24}
_SIMPLE = {"esc": ESC, "escape": ESC, "enter": "\r", "tab": "\t", "backspace": "\x7f", "space": " "}


def _split(name):
    mods = set()
    while "+" in name[:-1]:
        mod, name = name.split("+", 1)
        mod = mod.lower()
        if mod not in ("shift", "ctrl", "alt"):
            raise ValueError("unknown modifier in key name: %r" % mod)
        mods.add(mod)
    return mods, name


def key_bytes(name):
    """The bytes xterm sends for the named key."""
    mods, base = _split(name)
    key = base.lower()
    m = 1 + (1 if "shift" in mods else 0) + (2 if "alt" in mods else 0) + (4 if "ctrl" in mods else 0)
    if key in _LETTER:
        final = _LETTER[key]
        if m > 1:
            return (ESC + "[1;%d%s" % (m, final)).encode()
        return (ESC + ("O" if key.startswith("f") else "[") + final).encode()
    if key in _TILDE:
        if m > 1:
            return (ESC + "[%d;%d~" % (_TILDE[key], m)).encode()
        return (ESC + "[%d~" % _TILDE[key]).encode()
    if key == "tab" and "shift" in mods:
        return (ESC + "[Z").encode()
    if key in _SIMPLE:
        out = _SIMPLE[key]
        if key == "backspace" and "ctrl" in mods:
            out = "\x08"
    elif len(base) == 1:
        out = base
        if "ctrl" in mods:
            c = base.lower()
            if "a" <= c <= "z":
                out = chr(ord(c) - ord("a") + 1)
            elif c in "@ 2":
                out = "\x00"
            elif c in "[\\]^_":
                out = chr(ord(c) - 0x40)
            else:
                raise ValueError("no Ctrl form for %r" % name)
        elif "shift" in mods:
            out = base.upper()
        elif base.isalpha() and base.isupper() and "alt" in mods:
            out = base.lower()  # "Alt+S" is Alt with the s key
    else:
        raise ValueError("unknown key name: %r" % name)
    if "alt" in mods:
        out = ESC + out
    return out.encode("utf-8")
