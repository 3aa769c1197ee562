// console_probe: shows framed boxes with accented text, control glyphs, the 16 colours and a
// blinking cell on the terminal device, then names every key and mouse report it receives on the
// bottom row until Alt+Q. Driven by the end-to-end tests; also handy to look at a terminal by hand.
//   Ctrl+R  rewrites one whole row (a one-row frame), Ctrl+N presents an unchanged frame,
//   Ctrl+E  calls exit(3), Ctrl+T  throws an uncaught exception, Ctrl+G  raises SIGSEGV,
//   Ctrl+O  overflows the stack,
//   Ctrl+X  hands the terminal to the program given as arguments (console_probe PROGRAM ARGS...).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console/cp437.h"
#include "console/terminal.h"

using namespace console;

namespace {

// Each byte fills one cell, so accented text must already be in CP437: in UTF-8 an é would take
// two cells. Nothing here clips x at the right edge.
void put(CellBuffer& cells, int x, int y, const std::string& bytes, uint8_t attr) {
    for (char c : bytes) cells.put(x++, y, static_cast<uint8_t>(c), attr);
}

// Both corners belong to the box, and its inside is filled with blanks, which erases what was
// there. The title goes on last, over the top edge, and has to end before x2 or it covers the
// right corner.
void box(CellBuffer& cells, int x1, int y1, int x2, int y2, bool doubleLine, uint8_t attr, const std::string& title) {
    uint8_t h = doubleLine ? 0xCD : 0xC4, v = doubleLine ? 0xBA : 0xB3;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            uint8_t ch = ' ';
            bool top = y == y1, bottom = y == y2, left = x == x1, right = x == x2;
            if ((top || bottom) && (left || right))
                ch = doubleLine ? (top ? (left ? 0xC9 : 0xBB) : (left ? 0xC8 : 0xBC))
                                : (top ? (left ? 0xDA : 0xBF) : (left ? 0xC0 : 0xD9));
            else if (top || bottom) ch = h;
            else if (left || right) ch = v;
            cells.put(x, y, ch, attr);
        }
    put(cells, x1 + 2, y1, title, attr);
}

// The screen the tests check.
void drawScreen(CellBuffer& cells) {
    for (int y = 0; y < 25; ++y) put(cells, 0, y, std::string(80, ' '), 0x07);
    put(cells, 0, 0, "Sonde de console"_cp + std::string(64, ' '), 0x70);
    box(cells, 2, 2, 30, 8, true, 0x1F, " Données "_cp);
    put(cells, 4, 4, "Entrée : é è à ç ù"_cp, 0x1E);
    box(cells, 40, 2, 76, 8, false, 0x4F, " Résultats "_cp);
    put(cells, 42, 4, "Contrôles :"_cp, 0x4E);
    // The length is given because the fourth byte is NUL: built from the pointer alone, the string
    // would end after three glyphs.
    put(cells, 54, 4, std::string("\x01\x1b\x07\x00\x7f", 5), 0x4E);
    for (int c = 0; c < 16; ++c) cells.put(2 + c, 10, '#', static_cast<uint8_t>(c));
    // The background takes bits 4 to 6, so c = 4 gives 0x4F. Only eight are shown because bit 7
    // makes a cell blink, as 0x8C does below beside 0x0C.
    for (int c = 0; c < 8; ++c) cells.put(20 + c, 10, ' ', static_cast<uint8_t>(c << 4 | 0x0F));
    put(cells, 2, 12, "Clignote"_cp, 0x8C);
    put(cells, 12, 12, "fixe"_cp, 0x0C);
    put(cells, 0, 24, "Touche : (aucune)"_cp + std::string(63, ' '), 0x30);
}

// Names of the keys the programs use, by code and shift state.
std::string keyName(const KeyEvent& k) {
    // Built once, on the first call. emplace keeps the first name stored for a code and shift
    // pair, so the order of the add calls decides which name wins when two keys share a pair.
    // Names that keyByName does not know are left out.
    static const std::map<std::pair<uint16_t, uint8_t>, std::string> names = [] {
        std::map<std::pair<uint16_t, uint8_t>, std::string> m;
        auto add = [&m](const std::string& name, uint8_t shiftOverride = 0xFF) {
            if (auto key = keys::keyByName(name)) {
                uint8_t shift = shiftOverride != 0xFF ? shiftOverride : key->shift;
                m.emplace(std::make_pair(key->code, shift), name);
            }
        };
        const char* plain[] = {"Esc", "Enter", "Backspace", "Tab", "Home", "Up", "PgUp", "Left", "Right",
                               "End", "Down", "PgDn", "Ins", "Del"};
        for (const char* p : plain) {
            add(p);
            add(std::string("Shift+") + p, kShift);
            add(std::string("Ctrl+") + p);
            add(std::string("Alt+") + p);
        }
        for (int n = 1; n <= 12; ++n) {
            std::string f = "F" + std::to_string(n);
            add(f);
            add("Shift+" + f, kShift);
            add("Ctrl+" + f);
            add("Alt+" + f);
        }
        for (char c = 'A'; c <= 'Z'; ++c) {
            add(std::string("Alt+") + c);
            add(std::string("Ctrl+") + c);
        }
        for (char c = '0'; c <= '9'; ++c) add(std::string("Alt+") + c);
        add("Shift+Tab", kShift);
        return m;
    }();
    // The shift state must match exactly. A pair with no name falls back to its character, turned
    // into UTF-8 because describe builds its line in UTF-8.
    auto it = names.find({k.code, k.shift});
    if (it != names.end()) return it->second;
    uint8_t ch = k.charCode();
    if (ch >= 0x20 && ch != 0x7F) return cp437::toUtf8(std::string(1, static_cast<char>(ch)));
    return "?";
}

std::string describe(const InputEvent& e, int count) {
    char buf[160];
    if (e.kind == InputEvent::Key) {
        std::snprintf(buf, sizeof buf, "#%d Touche : %s code=%04X shift=%02X", count, keyName(e.key).c_str(), e.key.code,
                      e.key.shift);
    } else if (e.kind == InputEvent::Mouse) {
        // Indexed by the mouse kind, so the order must follow that enumeration.
        static const char* kinds[] = {"appui", "relâche", "déplace", "molette haut", "molette bas"};
        std::snprintf(buf, sizeof buf, "#%d Souris : %s x=%d y=%d boutons=%d bouton=%d shift=%02X", count,
                      kinds[e.mouse.kind], e.mouse.x, e.mouse.y, e.mouse.buttons, e.mouse.button, e.mouse.shift);
    } else {
        std::snprintf(buf, sizeof buf, "#%d Taille", count);
    }
    // Converted before the resize, since accents take two bytes in UTF-8 and the 80 must count
    // cells. Padding to the full row wipes the rest of a longer line shown before.
    std::string s = cp437::fromUtf8(buf);
    s.resize(80, ' ');
    return s;
}

// Recurses until the stack overflows.
volatile int gNever = -1;
int overflow(int depth) {
    // The volatile buffer is written before the call and read after it, which keeps a frame of
    // over 1 KB at each level and stops the recursion from becoming a loop.
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    if (depth == gNever) return 0;
    return overflow(depth + 1) + pad[0];
}

// Runs the child with the terminal handed over, then takes the terminal back.
void runChild(Backend& term, char** argv) {
    term.suspend();
    pid_t pid = fork();
    if (pid == 0) {
        // execv does not search PATH, and returns only on failure. _exit then ends the child
        // without running the exit handlers inherited from the parent or flushing its stdio
        // buffers.
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    term.resume();
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<Backend> term;
    try {
        term = openTerminal();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "console_probe: %s\n", e.what());
        return 1;
    }
    term->enableMouse(true);
    CellBuffer cells(80, 25);
    drawScreen(cells);
    CursorState cursor{5, 6, true, true};
    term->present(cells, cursor);
    bool alternate = false;
    int count = 0;
    for (;;) {
        auto e = term->poll(-1);
        if (!e) continue;
        if (e->kind == InputEvent::Key) {
            uint16_t code = e->key.code;
            if (code == 0x1000) break;   // Alt+Q
            // exit does not unwind main, so the destructor of term does not run on this path,
            // unlike after the break above.
            if (code == keys::ctrlCode('e')) std::exit(3);
            if (code == keys::ctrlCode('t')) throw std::runtime_error("sonde : exception volontaire");
            if (code == keys::ctrlCode('g')) std::raise(SIGSEGV);
            if (code == keys::ctrlCode('o')) std::printf("%d", overflow(0));
            // Without a program this falls through and Ctrl+X is shown like an ordinary key. argv
            // ends with a null pointer, as execv needs.
            if (code == keys::ctrlCode('x') && argc > 1) {
                runChild(*term, argv + 1);
                term->present(cells, cursor);
                continue;
            }
            // Has to leave before the bottom row is rewritten, or the frame would no longer be
            // unchanged.
            if (code == keys::ctrlCode('n')) {
                term->present(cells, cursor);
                continue;
            }
            if (code == keys::ctrlCode('r')) {
                alternate = !alternate;
                std::string row = alternate ? "Une ligne entière de texte change : ÉTÉ, hiver, été, printemps."_cp
                                            : "Une autre ligne de texte remplace la première, à la même place !"_cp;
                row.resize(80, alternate ? '+' : '-');
                put(cells, 0, 20, row, 0x1B);
                term->present(cells, cursor);
                continue;
            }
        }
        // Only events that get here are counted: after #2, a Ctrl+N leaves the next key as #3.
        put(cells, 0, 24, describe(*e, ++count), 0x30);
        term->present(cells, cursor);
    }
    return 0;
}
