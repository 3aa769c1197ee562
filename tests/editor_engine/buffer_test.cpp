// The gap buffer: position arithmetic over the three line ends, the one text change and its
// undo record across gap moves and buffer growth, the size limit.
#include <string>
#include <vector>

#include "tests/editor_engine/support.h"

using editor::TextEditor;
using eng::makeEditor;

namespace {

// ---- Position arithmetic ----------------------------------------------------------------

struct PosCase {
    const char* name;
    std::string text;
    // p is a byte offset into text, from 0 through text.size(), and the six values after it are
    // the offsets the editor must return for that p. They stay in range at the text's ends: in
    // "abc" nextChar(3) is 3 and prevLine(0) is 0.
    uint32_t p;
    uint32_t next, prev, lineStart, lineEnd, nextLine, prevLine;
};

// GoogleTest finds PrintTo by argument-dependent lookup when it prints a parameter, so a failed
// case shows its name instead of the struct's raw bytes.
void PrintTo(const PosCase& c, std::ostream* os) { *os << c.name; }

class PositionArithmetic : public ::testing::TestWithParam<PosCase> {};

TEST_P(PositionArithmetic, AgreesOnEveryLineEnd) {
    const PosCase& c = GetParam();
    // Cursor placed at every position in turn: the arithmetic must not depend on the gap.
    for (uint32_t at : {0u, c.p, static_cast<uint32_t>(c.text.size())}) {
        auto e = makeEditor(c.text);
        // An empty selection puts the cursor at this offset. For "ab", CR LF, "cd" and p = 2 the
        // offsets tried are 0, 2 and 6, and nextChar(2) must be 4 for all three, because the CR LF
        // pair counts as one character.
        e->SetSelection(at, at, false);
        EXPECT_EQ(e->nextChar(c.p), c.next) << "gap at " << at;
        EXPECT_EQ(e->prevChar(c.p), c.prev) << "gap at " << at;
        EXPECT_EQ(e->lineStart(c.p), c.lineStart) << "gap at " << at;
        EXPECT_EQ(e->lineEnd(c.p), c.lineEnd) << "gap at " << at;
        EXPECT_EQ(e->nextLine(c.p), c.nextLine) << "gap at " << at;
        EXPECT_EQ(e->prevLine(c.p), c.prevLine) << "gap at " << at;
    }
}

// text "ab\r\ncd": 0 a, 1 b, 2 CR, 3 LF, 4 c, 5 d.
INSTANTIATE_TEST_SUITE_P(Cases, PositionArithmetic, ::testing::Values(
    PosCase{"CrLfBeforePair", "ab\r\ncd", 2, 4, 1, 0, 2, 4, 0},
    PosCase{"CrLfAfterPair", "ab\r\ncd", 4, 5, 2, 4, 6, 6, 0},
    PosCase{"CrLfInsidePair", "ab\r\ncd", 3, 4, 2, 0, 3, 4, 0},
    PosCase{"LoneLfBefore", "ab\ncd", 2, 3, 1, 0, 2, 3, 0},
    PosCase{"LoneLfAfter", "ab\ncd", 3, 4, 2, 3, 5, 5, 0},
    PosCase{"LoneCrAfter", "ab\rcd", 3, 4, 2, 3, 5, 5, 0},
    PosCase{"LfCrIsTwoLines", "a\n\rb", 2, 3, 1, 2, 2, 3, 0},
    PosCase{"TextStart", "abc", 0, 1, 0, 0, 3, 3, 0},
    PosCase{"TextEnd", "abc", 3, 3, 2, 0, 3, 3, 0},
    PosCase{"NextToLast", "abc", 2, 3, 1, 0, 3, 3, 0},
    PosCase{"EmptyText", "", 0, 0, 0, 0, 0, 0, 0},
    PosCase{"PrevFromOne", "ab", 1, 2, 0, 0, 2, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Words, StopAtWordCharactersOnly) {
    // Words start at 3 (x), 7 (t) and 13 (a). Underscore and digits belong to a word, since
    // nextWord(3) passes x_1 as a whole, while the space at 11 and the bracket at 12 are skipped
    // together.
    auto e = makeEditor("if x_1 then (ab)\r\nécrire");
    EXPECT_EQ(e->nextWord(0), 3u);
    EXPECT_EQ(e->nextWord(3), 7u);
    EXPECT_EQ(e->nextWord(7), 13u);
    EXPECT_EQ(e->prevWord(13), 7u);
    EXPECT_EQ(e->prevWord(7), 3u);
    EXPECT_EQ(e->prevWord(1), 0u);
    // Accented letters are not word characters: "écrire" starts a word at its "c".
    uint32_t eAcute = 18;
    // From the CR at 16 the move passes the line end and the two UTF-8 bytes of the accented
    // letter at 18 and 19, and stops on the c at 20.
    EXPECT_EQ(e->nextWord(16), eAcute + 2);
}

TEST(Columns, TabStopsEveryEightColumns) {
    struct { const char* text; uint32_t p; int column; } cases[] = {
        {"abcde\tx", 6, 8},     // a tab at column 5 goes to 8
        {"abcdefgh\tx", 9, 16}, // a tab at column 8 goes to 16
        {"\t", 1, 8},
        {"\t\t", 2, 16},
        {"a\tb", 3, 9},
    };
    for (auto& c : cases) {
        auto e = makeEditor(c.text);
        // The first argument is the offset where the line starts, and the result is the display
        // width of the text from there to p. For "a", tab, "b" and p = 3 that is 1 after the a, 8
        // after the tab and 9 after the b.
        EXPECT_EQ(e->ColumnOf(0, c.p), c.column) << c.text;
    }
    // The tab at offset 2 covers columns 2 to 7, so the c at offset 3 stands at column 8.
    auto e = makeEditor("ab\tcd");
    EXPECT_EQ(e->PositionAtColumn(0, 8), 3u);   // after the tab
    EXPECT_EQ(e->PositionAtColumn(0, 5), 2u);   // inside the tab: on it
    EXPECT_EQ(e->PositionAtColumn(0, 99), 5u);  // past the end: the line end
}

TEST(MoveByLines, StopsAtBothEnds) {
    // The lines start at 0, 5 and 9 and the text ends at 14. A move keeps the column if the target
    // line is long enough: offset 12 is column 3 of the last line, and two lines up that is offset
    // 3.
    auto e = makeEditor("abc\r\nde\r\nfghij");
    EXPECT_EQ(e->MoveByLines(1, -1), 0u);     // up on the first line: text start
    EXPECT_EQ(e->MoveByLines(11, 1), 14u);    // down on the last line: text end
    EXPECT_EQ(e->MoveByLines(2, 1), 7u);      // column 2 on a line of 2: its end
    EXPECT_EQ(e->MoveByLines(13, -1), 7u);    // column 4 on a line of 2: its end
    EXPECT_EQ(e->MoveByLines(12, -2), 3u);
    EXPECT_EQ(e->MoveByLines(12, -50), 0u);   // a page past the start
    EXPECT_EQ(e->MoveByLines(1, 50), 14u);    // a page past the end
    EXPECT_EQ(e->MoveByLines(6, 0), 6u);
    auto lf = makeEditor("abc\nde\nfghij");
    // With one-byte line ends the lines start at 0, 4 and 7, so column 2 of the last line is
    // offset 9, where the CR LF text has it at 11.
    EXPECT_EQ(lf->MoveByLines(2, 2), 9u);
    EXPECT_EQ(lf->MoveByLines(9, -1), 6u);
}

// ---- Edit sequences against a plain string ------------------------------------------------

struct Step {
    char op;           // 'i' insert text, 's' select a..b (cursor at end), 'S' cursor at start,
                       // 'm' move cursor to a, 'd' delete selection, 'u' undo
    uint32_t a = 0, b = 0;
    std::string text = {};
};
Step ins(std::string t) { return {'i', 0, 0, std::move(t)}; }
Step sel(uint32_t a, uint32_t b) { return {'s', a, b}; }
// Leaves the cursor at a, as a forward deletion does. A second selection that starts at the same a
// does not move the cursor, so one undo takes back both deletions.
Step selAtStart(uint32_t a, uint32_t b) { return {'S', a, b}; }
Step to(uint32_t a) { return {'m', a, a}; }
const Step del{'d'}, undo{'u'};

struct EditCase {
    const char* name;
    std::string start;
    uint16_t bufferSize;
    std::vector<Step> steps;
    std::string expected;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditSequences : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditSequences, MatchTheStringModel) {
    const EditCase& c = GetParam();
    auto e = makeEditor(c.start, c.bufferSize);
    for (const Step& s : c.steps) {
        switch (s.op) {
            case 'i': ASSERT_TRUE(e->insertText(s.text.data(), static_cast<uint32_t>(s.text.size()), false)); break;
            case 's': e->SetSelection(s.a, s.b, false); break;
            case 'S': e->SetSelection(s.a, s.b, true); break;
            case 'm': e->SetSelection(s.a, s.a, false); break;
            case 'd': e->deleteSelection(); break;
            case 'u': e->undo(); break;
        }
        // Checked after each step, so a broken buffer shows up at the edit that broke it and not
        // just in the final text.
        eng::expectConsistent(*e);
    }
    EXPECT_EQ(e->text(), c.expected);
}

// An undo goes back to the text as it was when the cursor was last moved. In
// BackspacePastTypedText, typing XY at 3 gives "abcXYdef" with the cursor at 5; sel(1, 5) leaves
// the cursor there, the deletion gives "adef", and one undo restores "abcdef". In MoveDropsUndo
// the cursor goes from 3 to 0 first, so the typed c stays.
INSTANTIATE_TEST_SUITE_P(Cases, EditSequences, ::testing::Values(
    EditCase{"TypeAndUndo", "hello", 64, {to(5), ins(" world"), undo}, "hello"},
    EditCase{"TypeBackspaceUndo", "xy", 64,
             {to(1), ins("a"), ins("b"), ins("c"), sel(3, 4), del, sel(2, 3), del, undo}, "xy"},
    EditCase{"BackspacePastTypedText", "abcdef", 64,
             {to(3), ins("XY"), sel(1, 5), del, undo}, "abcdef"},
    EditCase{"DeleteForwardThenUndo", "abcdef", 64, {selAtStart(2, 4), del, selAtStart(2, 3), del, undo}, "abcdef"},
    EditCase{"UndoRestoresAndSelects", "one two", 64, {sel(3, 7), del, undo}, "one two"},
    EditCase{"SecondUndoDoesNothing", "ab", 64, {to(2), ins("c"), undo, undo}, "ab"},
    EditCase{"MoveDropsUndo", "ab", 64, {to(2), ins("c"), to(0), undo}, "abc"},
    EditCase{"ReplaceSelection", "a\r\nb\r\nc", 64, {sel(1, 6), ins("XX")}, "aXXc"},
    EditCase{"ReplaceSelectionUndo", "a\r\nb\r\nc", 64, {sel(1, 6), ins("XX"), undo}, "a\r\nb\r\nc"},
    EditCase{"JoinCrAndLf", "a\rX\nb", 64, {sel(2, 3), del}, "a\r\nb"},
    EditCase{"SplitCrLf", "a\r\nb", 64, {to(2), ins("X")}, "a\rX\nb"},
    EditCase{"InsertLfAfterCr", "a\rb", 64, {to(2), ins("\n")}, "a\r\nb"},
    EditCase{"FillTheBufferExactly", "", 8, {ins("12345678")}, "12345678"},
    EditCase{"GapMovesBothWays", "0123456789", 32,
             {to(9), ins("a"), to(1), ins("b"), to(12), ins("c")}, "0b12345678a9c"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Limits ----------------------------------------------------------------------------------

TEST(Limits, FullTextRefusesTypingButAcceptsDeletion) {
    eng::DialogLog log;
    std::string full(editor::kMaxTextSize, 'x');
    auto e = makeEditor(full, static_cast<uint16_t>(editor::kMaxTextSize));
    e->SetSelection(100, 100, false);
    char c = 'y';
    // One byte more than the limit is refused, with a single out-of-memory dialog, and neither the
    // text nor the modified flag changes.
    EXPECT_FALSE(e->insertText(&c, 1, false));
    EXPECT_EQ(log.codes, std::vector<int16_t>{editor::dlgOutOfMemory});
    EXPECT_EQ(e->text(), full);
    EXPECT_FALSE(e->modified);
    e->SetSelection(99, 100, true);
    EXPECT_TRUE(e->deleteSelection());
    EXPECT_EQ(e->textLength, editor::kMaxTextSize - 1);
    eng::expectConsistent(*e);
}

TEST(Limits, RefusedChangeKeepsTextCursorAndUndo) {
    eng::DialogLog log;
    auto e = makeEditor("abc", 6);
    e->SetSelection(3, 3, false);
    e->insertText("de", 2, false);
    e->SetSelection(1, 5, false);
    // Replacing the 4 selected bytes of "abcde" with 7 would make 5 - 4 + 7 = 8 bytes, more than
    // the buffer's 6. The refusal keeps the text and the cursor at 5 but drops the selection.
    EXPECT_FALSE(e->insertText("0123456", 7, false));
    EXPECT_EQ(e->text(), "abcde");
    EXPECT_EQ(e->cursorPos, 5);
    EXPECT_FALSE(e->hasSelection());
    eng::expectConsistent(*e);
    EXPECT_EQ(log.codes.size(), 1u);
}

}  // namespace

namespace {

TEST(PastedBlocks, TakeTheTextsLineEndsAndUndoInOneStep) {
    // The block goes in at the text's start, with CR LF, lone CR and lone LF each turned into the
    // line end the text uses; an empty text gets CR LF. In the third case two CR LF pairs become
    // two CRs, so the empty line survives.
    struct { const char* text; const char* block; const char* expected; } cases[] = {
        {"x\ny", "a\r\nb\rc\n", "a\nb\nc\nx\ny"},
        {"x\r\ny", "a\nb", "a\r\nbx\r\ny"},
        {"x\ry", "a\r\n\r\nb", "a\r\rbx\ry"},
        {"", "a\nb", "a\r\nb"},
    };
    for (auto& c : cases) {
        auto e = makeEditor(c.text);
        e->autoIndent = true;
        ASSERT_TRUE(e->insertBlock(c.block));
        EXPECT_EQ(e->text(), c.expected) << c.block;
        eng::expectConsistent(*e);
        // The converted block is one change, so a single undo must give back the starting text
        // even when several line ends were pasted.
        e->undo();
        EXPECT_EQ(e->text(), c.text);
    }
}

TEST(PastedBlocks, ABlockTooLargeChangesNothing) {
    eng::DialogLog log;
    auto e = makeEditor("abc", static_cast<uint16_t>(editor::kMaxTextSize));
    // The text holds 3 bytes, so this block would end one byte past the limit: kMaxTextSize - 2 +
    // 3. The block one byte shorter, tried below, fills the text exactly and must be accepted.
    EXPECT_FALSE(e->insertBlock(std::string(editor::kMaxTextSize - 2, 'z')));
    EXPECT_EQ(e->text(), "abc");
    EXPECT_EQ(log.codes, std::vector<int16_t>{editor::dlgOutOfMemory});
    EXPECT_TRUE(e->insertBlock(std::string(editor::kMaxTextSize - 3, 'z')));
    EXPECT_EQ(e->textLength, editor::kMaxTextSize);
}

}  // namespace
