// Seeded random sequences of edits, moves, selections, undo and clipboard transfers against a
// plain string model; the editor's buffer grows in small steps so that the gap moves and the
// block grows and shrinks under the edits.
#include <random>
#include <string>

#include "tests/editor_engine/support.h"

using editor::TextEditor;

namespace {

// A text editor whose block grows and shrinks in 16-byte steps.
class GrowingEditor : public TextEditor {
public:
    GrowingEditor() : TextEditor(views::Rect(0, 0, 20, 5), nullptr, nullptr, nullptr, 16) {}
    // Rounds n up to a multiple of 16: 16 stays 16 and 17 becomes 32. Zero needs its own case, as
    // the rounding would give a block of 0 bytes. The cap can bring size below n, and then the
    // request fails without touching the buffer.
    bool ResizeBuffer(uint32_t n) override {
        uint32_t size = n == 0 ? 16 : (n + 15) / 16 * 16;
        if (size > editor::kMaxTextSize) size = editor::kMaxTextSize;
        return n <= size && setBufferSize(size);
    }
};

// The reference: a string, the selection, the cursor, and the text as it was when the cursor
// was last placed (what an undo gives back).
struct Model {
    std::string text, clip, placed;
    size_t selStart = 0, selEnd = 0, cursor = 0;

    size_t n() const { return text.size(); }
    size_t nextChar(size_t p) const {
        if (p >= n()) return n();
        // The bound on p + 1 comes first, so a CR at the very end is not compared with a byte past
        // the text; it counts as one character.
        if (p + 1 < n() && text[p] == '\r' && text[p + 1] == '\n') return p + 2;
        return p + 1;
    }
    size_t prevChar(size_t p) const {
        // Returning early for 0 and 1 also keeps p - 2 from wrapping around, since size_t has no
        // negative values.
        if (p <= 1) return 0;
        return text.compare(p - 2, 2, "\r\n") == 0 ? p - 2 : p - 1;
    }
    bool endsLineAt(size_t i) const {   // a counted line end at i (a CR LF pair at its LF)
        return text[i] == '\n' || (text[i] == '\r' && (i + 1 >= n() || text[i + 1] != '\n'));
    }
    size_t lineStart(size_t p) const {
        // Looks at the byte before i, so the loop ends at 0 without wrapping. From offset 3 in
        // "ab", CR LF, "cd" it sees the CR at 2, which is no line end of its own, and goes on to
        // 0.
        for (size_t i = p; i > 0; --i)
            if (endsLineAt(i - 1)) return i;
        return 0;
    }
    size_t lineEnd(size_t p) const {
        size_t e = text.find_first_of("\r\n", p);
        return e == std::string::npos ? n() : e;
    }
    void setSelection(size_t s, size_t e, bool atStart) {
        size_t p = atStart ? s : e;
        // The undo base moves on just when the cursor does. Selecting text around an unmoved
        // cursor keeps the older base, so a later undo also takes back the edits made before the
        // selection.
        if (p != cursor) placed = text;
        cursor = p;
        selStart = s;
        selEnd = e;
    }
    void moveCursor(size_t p, bool extend) {
        // When extending, the end of the selection away from the cursor stays fixed. With 2 to 5
        // selected and the cursor at 5, the anchor is 2; a move to 1 selects 1 to 2 with the
        // cursor at its start. Without extend the anchor is p itself and the selection is empty.
        size_t anchor = extend ? (cursor == selStart ? selEnd : selStart) : p;
        if (p < anchor) setSelection(p, anchor, true);
        else setSelection(anchor, p, false);
    }
    // Leaves placed alone although the cursor changes, so edits in a row share one undo base.
    void replace(const std::string& s) {
        text.replace(selStart, selEnd - selStart, s);
        cursor = selStart + s.size();
        selStart = selEnd = cursor;
    }
    void deleteRange(size_t s, size_t e, bool selectionFirst) {
        if (selectionFirst && selStart != selEnd) {
            replace("");
            return;
        }
        // Deletes the part after the cursor, then the part before it. Both selections keep the
        // cursor where it is, so placed survives and several Backspaces undo together. The callers
        // pass the cursor as s or e, so one of the two parts is empty.
        setSelection(cursor, e, true);
        replace("");
        setSelection(s, cursor, false);
        replace("");
    }
};

std::string randomText(std::mt19937& rng, size_t maxLen) {
    static const char pool[] = "ab x\t\r\n\r\n_9";
    // The bounds are inclusive and sizeof counts the closing zero, so sizeof pool - 2 is the index
    // of the last real character: 12 - 2 = 10.
    std::uniform_int_distribution<size_t> len(0, maxLen), pick(0, sizeof pool - 2);
    std::string s;
    for (size_t i = len(rng); i > 0; --i) s += pool[pick(rng)];
    return s;
}

// The seed fixes the whole sequence, so a failure can be repeated from the seed and step in the
// trace.
void runSequence(unsigned seed, int steps) {
    std::mt19937 rng(seed);
    GrowingEditor ed;
    TextEditor clipboard(views::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, 4096);
    clipboard.undoAllowed = false;
    editor::ClipboardEditor = &clipboard;
    Model m;
    m.text = randomText(rng, 40);
    // The constructor asked for 16 bytes and the starting text can have 40, so the buffer is grown
    // before the text is set.
    ASSERT_TRUE(ed.ResizeBuffer(static_cast<uint32_t>(m.text.size())));
    ASSERT_TRUE(ed.setText(m.text));
    m.placed = m.text;
    // Both ends are included: rand(3) == 0 holds one time in four, and rand(11) gives 12 values,
    // of which 11 falls to the default case.
    auto rand = [&](size_t hi) { return std::uniform_int_distribution<size_t>(0, hi)(rng); };

    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
        bool extend = rand(3) == 0;
        uint8_t mode = extend ? editor::smExtend : 0;
        bool known = true;   // the model computed the cursor and the selection itself
        switch (rand(11)) {
            case 0: case 1: {
                std::string s = randomText(rng, 6);
                ASSERT_TRUE(ed.insertText(s.data(), static_cast<uint32_t>(s.size()), false));
                m.replace(s);
                break;
            }
            case 2: {
                size_t a = rand(m.n()), b = rand(m.n());
                if (a > b) std::swap(a, b);
                bool atStart = rand(1) == 0;
                ed.SetSelection(static_cast<uint32_t>(a), static_cast<uint32_t>(b), atStart);
                m.setSelection(a, b, atStart);
                break;
            }
            case 3:
                ed.doCommand(editor::cmCursorLeft, mode, false);
                m.moveCursor(m.prevChar(m.cursor), extend);
                break;
            case 4:
                ed.doCommand(editor::cmCursorRight, mode, false);
                m.moveCursor(m.nextChar(m.cursor), extend);
                break;
            case 5:
                if (rand(1)) {
                    ed.doCommand(editor::cmToLineStart, mode, false);
                    m.moveCursor(m.lineStart(m.cursor), extend);
                } else {
                    ed.doCommand(editor::cmToLineEnd, mode, false);
                    m.moveCursor(m.lineEnd(m.cursor), extend);
                }
                break;
            case 6:
                ed.doCommand(editor::cmDeleteLeft, 0, false);
                m.deleteRange(m.prevChar(m.cursor), m.cursor, true);
                break;
            case 7:
                ed.doCommand(editor::cmDeleteRight, 0, false);
                m.deleteRange(m.cursor, m.nextChar(m.cursor), true);
                break;
            case 8:
                ed.doCommand(views::cmUndo, 0, false);
                // Undo gives back the text of the last cursor placement. The model does not work
                // out where the cursor and selection end up, so known is cleared.
                m.text = m.placed;
                known = false;
                break;
            case 9: {
                bool cut = rand(1) == 0;
                ed.doCommand(cut ? views::cmCut : views::cmCopy, 0, false);
                // Without a selection, cut and copy must leave both the text and the clipboard as
                // they were.
                if (m.selStart != m.selEnd) {
                    m.clip = m.text.substr(m.selStart, m.selEnd - m.selStart);
                    if (cut) m.replace("");
                }
                break;
            }
            case 10:
                ed.doCommand(views::cmPaste, 0, false);
                // An empty clip makes this a plain deletion of the selection.
                m.replace(m.clip);
                break;
            default:
                ed.doCommand(rand(1) ? editor::cmCursorUp : editor::cmCursorDown, mode, false);
                known = false;
                break;
        }
        ASSERT_EQ(ed.text(), m.text);
        eng::expectConsistent(ed);
        // expectConsistent reports failures without leaving this function, so the sequence is
        // stopped here before later steps add follow-on errors.
        if (::testing::Test::HasFailure()) return;
        if (known) {
            ASSERT_EQ(ed.cursorPos, m.cursor);
            ASSERT_EQ(ed.selectionStart, m.selStart);
            ASSERT_EQ(ed.selectionEnd, m.selEnd);
            ASSERT_EQ(clipboard.textRange(clipboard.selectionStart, clipboard.selectionEnd), m.clip);
        } else {
            // Line moves and undo: take the editor's cursor and selection (checked for
            // consistency above).
            m.cursor = ed.cursorPos;
            m.selStart = ed.selectionStart;
            m.selEnd = ed.selectionEnd;
        }
        // Both counts at zero mean the editor holds no change to undo, so the current text becomes
        // the base. This also covers line moves and undo, where the cursor was copied from the
        // editor and setSelection did not run.
        if (ed.deletedCount == 0 && ed.insertedCount == 0) m.placed = m.text;
    }
    editor::ClipboardEditor = nullptr;
}

TEST(Property, RandomEditSequencesAgreeWithTheStringModel) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        runSequence(seed, 120);
        if (HasFailure()) break;
    }
    // A failed ASSERT or the early return in runSequence skips the reset at its end, which would
    // leave the global pointing at a destroyed local editor.
    editor::ClipboardEditor = nullptr;
}

}  // namespace
