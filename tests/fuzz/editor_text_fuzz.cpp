// Random keys, pastes, selections and mouse drags against an editor holding random text: no
// crash, and the editor's cursor line and column, line count and selection always agree with
// its text. The entry point is libFuzzer's (scripts/fuzz); the editor engine's tests also run it
// on seeded random inputs, and every build over its seed corpus.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "console/cells.h"
#include "console/events.h"
#include "engine/texteditor.h"
#include "tests/editor_engine/text_model.h"
#include "views/group.h"

namespace {

// The editor's owner: hands out queued mouse events, then a release.
class Feeder : public views::Group {
public:
    Feeder() : Group(views::Rect(0, 0, 30, 8)) {}
    // Never waits. The release handed out once the queue is empty ends the editor's tracking of a
    // drag, which would otherwise go on asking for events.
    void getEvent(views::Event& e) override {
        if (queue.empty()) {
            e = views::Event{};
            e.what = views::evMouseUp;
            return;
        }
        e = queue.front();
        queue.pop_front();
    }
    std::deque<views::Event> queue;
};

// Input bytes choose a key by index modulo the length of this table. Adding or moving entries
// changes which keys the existing corpus inputs press.
constexpr uint16_t kKeys[] = {
    0x4B00, 0x4D00, 0x4800, 0x5000, 0x4900, 0x5100, 0x4700, 0x4F00, 0x7300, 0x7400, 0x8400, 0x7600,
    0x5200, 0x5300, 0x0E08, 0x1C0D, 0x0F09, 0x0001, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x000B,
    0x000F, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0018, 0x0019, 0x0500, 0x0700, 0x0400,
    0x0600, 0x1E61, 0x3062, 0x2E63, 0x1559, 0x2D78,
};

// Aborting makes the fuzzer record the input as a crash, and unlike assert it still works in
// builds with NDEBUG.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "editor state broken: %s\n", what);
        std::abort();
    }
}

// Recomputes line, column and line count from the whole text with the model's functions, then
// compares them with the values the editor keeps up to date itself. The results are narrowed to
// int16_t to match the editor's fields.
void checkConsistent(const editor::TextEditor& e) {
    std::string t = e.text();
    check(t.size() == e.textLength, "text length");
    // Text and gap together fill the buffer: with 2048 bytes and 100 characters of text, the gap
    // must be 1948.
    check(e.gapLength == e.bufferSize - e.textLength, "gap length");
    check(e.selectionStart <= e.selectionEnd && e.selectionEnd <= e.textLength, "selection");
    check(e.cursorPos == e.selectionStart || e.cursorPos == e.selectionEnd, "cursor at the selection");
    // Deleted bytes kept for undo lie in the gap, so it can never be smaller than their count.
    check(e.gapLength >= e.deletedCount, "undo bytes");
    auto [line, col] = eng::lineColOf(t, e.cursorPos);
    check(e.cursorLine == static_cast<int16_t>(line), "cursor line");
    check(e.cursorColumn == static_cast<int16_t>(col), "cursor column");
    check(e.lineLimit == static_cast<int16_t>(eng::linesOf(t)), "line count");
}

}  // namespace

// Reads the input as a small program: a length byte, the starting text, then operations that each
// take their arguments from the following bytes. Every round uses up at least one byte, so the
// loop ends with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    console::CellBuffer screen(40, 12);
    views::setDrawTarget(&screen);
    Feeder owner;
    auto* ed = new editor::TextEditor(views::Rect(1, 1, 29, 7), nullptr, nullptr, nullptr, 2048);
    // The editor needs this owner because it fetches the rest of a mouse drag through the owner's
    // getEvent.
    owner.insert(ed);
    editor::TextEditor clipboard(views::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, 2048);
    clipboard.undoAllowed = false;
    editor::ClipboardEditor = &clipboard;
    auto dialogs = editor::EditorDialog;
    // Any question from the editor is answered with cancel at once, as nobody is there to reply.
    // The previous handler is put back at the end for other code in the same process.
    editor::EditorDialog = [](int16_t, void*) -> uint16_t { return views::cmCancel; };

    size_t i = 0;
    // Past the end of the input this gives 0, so an operation cut short still has defined
    // arguments.
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    // The first bytes are the starting text.
    size_t textLen = std::min<size_t>(next(), (size - std::min(size, i)) / 2);
    ed->setText(std::string(reinterpret_cast<const char*>(data + i), textLen));
    i += textLen;
    while (i < size) {
        uint8_t op = next();
        switch (op % 7) {
            case 0: case 1: {
                views::Event e = views::Event::keyDown(kKeys[next() % std::size(kKeys)], next() & 3);
                ed->handleEvent(e);
                break;
            }
            case 2: {
                views::Event e = views::Event::keyDown(static_cast<uint16_t>(next()));
                ed->handleEvent(e);
                break;
            }
            case 3: {
                // Up to 47 bytes, cut to what is left so that the view stays inside data.
                size_t n = std::min<size_t>(next() % 48, size - i);
                ed->insertBlock(std::string_view(reinterpret_cast<const char*>(data + i), n));
                i += n;
                break;
            }
            case 4: {
                // A press, a few moves (some outside the view, some repeats), the release.
                views::Event press;
                press.what = views::evMouseDown;
                press.mouse.where = {next() % 32, next() % 10};
                // Bit 4 of the operation byte is reused as a flag: 4 and 18 both select this case,
                // but only 18 makes a double click.
                press.mouse.doubleClick = (op & 0x10) != 0;
                for (int k = next() % 4; k > 0; --k) {
                    views::Event m;
                    m.what = (next() & 1) ? views::evMouseAuto : views::evMouseMove;
                    m.mouse.where = {static_cast<int>(next() % 40) - 5, static_cast<int>(next() % 16) - 4};
                    // Queued before the press is handled, because the editor collects the moves
                    // while it is still inside handleEvent.
                    owner.queue.push_back(m);
                }
                ed->handleEvent(press);
                // Moves the editor did not fetch must not leak into the next drag.
                owner.queue.clear();
                break;
            }
            case 5: {
                // Offsets reach 2040 in steps of 8 and may lie beyond the text; the check after
                // the switch requires the resulting selection to be within it.
                uint32_t a = next() * 8u, b = next() * 8u;
                if (a > b) std::swap(a, b);
                ed->SetSelection(a, b, (op & 0x10) != 0);
                break;
            }
            default: {
                uint16_t command = next() % 2 ? uint16_t{views::cmUndo} : uint16_t{editor::cmToggleIndent};
                views::Event e = views::Event::command(command);
                ed->handleEvent(e);
                break;
            }
        }
        // Checked after every operation, so a failure points to the step that caused it.
        checkConsistent(*ed);
        ed->draw();
    }
    // The clipboard and the screen are local to this call, so the global pointers to them are
    // cleared before they go away.
    editor::ClipboardEditor = nullptr;
    editor::EditorDialog = dialogs;
    views::setDrawTarget(nullptr);
    return 0;
}
