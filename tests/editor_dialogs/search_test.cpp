// The search and replace engine: matching with and without case and whole words, the search
// loop of find, replace and search again, the question per occurrence, and undo.
#include <deque>

#include "console/cp437.h"
#include "engine/texteditor.h"
#include "tests/editor_engine/support.h"

using namespace editor;

namespace {

// Answers the engine's dialogs: the find and replace dialogs with the given texts and options,
// the question per occurrence from a list of answers; records every code.
struct ScriptedDialogs {
    // Copied into the dialog's record when the find or replace dialog is asked for, as if the user
    // had typed them.
    std::string find, replace;
    uint16_t options = 0;
    // What the find and replace dialogs return. With cmCancel their records are left untouched, as
    // after a real cancel.
    uint16_t dialogAnswer = views::cmOK;
    // Taken from the front, one per question, so the order is the order of the occurrences.
    std::deque<uint16_t> answers;
    std::vector<int16_t> codes;
    std::vector<views::Point> promptAt;
    ScriptedDialogs() {
        // The hook is global and the lambda holds this object's address, so the object must stay
        // alive and in place while an editor may call it. Declare it before running any command.
        EditorDialog = [this](int16_t code, void* info) -> uint16_t {
            // Recorded before any branch, so reports without data, such as dlgNotFound, are
            // counted too.
            codes.push_back(code);
            if (code == dlgFind && dialogAnswer != views::cmCancel) {
                auto* d = static_cast<FindDialogData*>(info);
                d->find = find;
                d->options = options;
            } else if (code == dlgReplace && dialogAnswer != views::cmCancel) {
                auto* d = static_cast<ReplaceDialogData*>(info);
                d->find = find;
                d->replace = replace;
                d->options = options;
            }
            if (code == dlgFind || code == dlgReplace) return dialogAnswer;
            if (code == dlgReplacePrompt) {
                // The point is copied at once: the pointer belongs to the caller and need not
                // outlive the call.
                promptAt.push_back(*static_cast<views::Point*>(info));
                // Running out of answers cancels, so a replace-all that asks more often than
                // planned ends instead of looping.
                if (answers.empty()) return views::cmCancel;
                uint16_t a = answers.front();
                answers.pop_front();
                return a;
            }
            return views::cmOK;
        };
        // The last texts and options are globals shared by all editors. Without this reset a test
        // would start from what the one before it left.
        FindText.clear();
        ReplaceText.clear();
        EditorOptions = kDefaultEditorOptions;
    }
    ~ScriptedDialogs() {
        // Takes the hook back before the object dies; otherwise the next engine message would call
        // into a dead object.
        EditorDialog = DefaultEditorDialog;
        FindText.clear();
        ReplaceText.clear();
        EditorOptions = kDefaultEditorOptions;
    }
    int count(int16_t code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

struct SearchCase {
    std::string text;
    // A byte offset into the text, as is the expected start.
    uint32_t cursor;
    std::string find;
    uint16_t options;
    int start;   // of the match, -1: none
};

// googletest finds this overload by the argument's type and uses it to describe a failing row;
// without it the row would be printed as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << '"' << c.text << "\" / \"" << c.find << "\" options " << c.options; }

class SearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, FindsTheFirstMatchFromTheCursor) {
    const SearchCase& c = GetParam();
    auto e = eng::makeEditor(c.text);
    // Equal ends give an empty selection, which places the cursor from which the search begins.
    e->SetSelection(c.cursor, c.cursor, false);
    bool found = e->search(c.find, c.options);
    EXPECT_EQ(found, c.start >= 0);
    if (c.start >= 0) {
        EXPECT_EQ(e->selectionStart, c.start);
        EXPECT_EQ(e->selectionEnd, c.start + static_cast<int>(c.find.size()));
        // The cursor ends up behind the match, which lets the next search go on to the following
        // occurrence instead of finding the same one again.
        EXPECT_EQ(e->cursorPos, e->selectionEnd);
    } else {
        EXPECT_EQ(e->cursorPos, c.cursor);   // nothing moved
        EXPECT_EQ(e->selectionStart, e->selectionEnd);
    }
    eng::expectConsistent(*e);
}

const uint16_t kCase = findCaseSensitive, kWords = findWholeWords;
// Holds code page 437, where the accented letter is one byte. Offsets in the table thus count it
// as one: after "x " the match starts at 2.
const std::string kAgrave = "àbc"_cp;

// In "print in2 _in in" the first three hits have a letter, digit or underscore beside them, so
// the match is the last word, at 6 + 4 + 4 = 14. "{" and "[" differ by 0x20 just as the two cases
// of a letter do, so folding case by that bit alone would wrongly match them.
INSTANTIATE_TEST_SUITE_P(Cases, SearchTable, ::testing::Values(
    SearchCase{"xx ABC", 0, "abc", 0, 3},
    SearchCase{"xx ABC", 0, "abc", kCase, -1},
    SearchCase{"aBc", 0, "abc", 0, 0},
    SearchCase{"aBc", 0, "abc", kCase, -1},
    SearchCase{"aBc", 0, "ABC", 0, 0},                 // the search text is upper-cased too
    SearchCase{kAgrave, 0, "abc", 0, -1},              // accented letters only match themselves
    SearchCase{kAgrave, 0, "abc", kCase, -1},
    SearchCase{"ÀBC"_cp, 0, kAgrave, 0, -1},
    SearchCase{"x " + kAgrave, 0, kAgrave, 0, 2},
    SearchCase{"abc", 0, "abc", kCase, 0},
    SearchCase{"[{abc", 0, "[{ABC", 0, 0},             // not letters: equal bytes
    SearchCase{"{", 0, "[", 0, -1},
    SearchCase{"a in b", 0, "in", kWords, 2},          // between blanks
    SearchCase{"f(in)", 0, "in", kWords, 2},           // between parentheses
    SearchCase{"in x", 0, "in", kWords, 0},            // at the very start
    SearchCase{"x in", 0, "in", kWords, 2},            // at the very end
    SearchCase{"in", 0, "in", kWords, 0},
    SearchCase{"print", 0, "in", kWords, -1},
    SearchCase{"in2", 0, "in", kWords, -1},
    SearchCase{"_in", 0, "in", kWords, -1},
    SearchCase{"print in2 _in in", 0, "in", kWords, 14},
    SearchCase{"print", 0, "in", 0, 2},
    SearchCase{"IN é"_cp, 0, "in", kWords, 0},         // é is no word character
    SearchCase{"abc", 0, "", 0, -1},                   // an empty text is never found
    SearchCase{"abc", 0, "", kCase, -1},
    SearchCase{"abcabc", 3, "abc", 0, 3},              // a match at the cursor is found
    SearchCase{"abcabc", 1, "abc", 0, 3},              // the text before the cursor is not searched
    SearchCase{"abc x", 1, "abc", 0, -1},
    SearchCase{"ab", 0, "abc", 0, -1},                 // longer than the text
    SearchCase{"line\r\nnext\r\nabc", 0, "next\r\nABC", 0, 6}));

// In "ab ab" the first find selects 0 to 2 and the second 3 to 5. The third starts at 5, finds
// nothing and leaves that selection as it was.
TEST(SearchLoop, SearchAgainAfterTheLastReportsNotFoundAndKeepsTheMatch) {
    ScriptedDialogs d;
    d.find = "ab";
    d.options = 0x0104;
    auto e = eng::makeEditor("ab ab");
    e->find();
    EXPECT_EQ(e->selectionStart, 0);
    e->searchAgain();
    EXPECT_EQ(e->selectionStart, 3);
    EXPECT_EQ(d.count(dlgNotFound), 0);
    e->searchAgain();
    EXPECT_EQ(d.count(dlgNotFound), 1);
    EXPECT_EQ(e->selectionStart, 3);
    EXPECT_EQ(e->selectionEnd, 5);
    EXPECT_EQ(FindText, "ab");
    EXPECT_EQ(EditorOptions & findDoReplace, 0);
}

TEST(SearchLoop, CancelledDialogsChangeNothing) {
    ScriptedDialogs d;
    d.dialogAnswer = views::cmCancel;
    // Set after the scripted dialogs are made, because their constructor clears these globals.
    FindText = "old";
    ReplaceText = "new";
    // Includes the replace bit 0x0010, which a find that went ahead would clear, so the comparison
    // below would notice it.
    EditorOptions = 0x0115;
    auto e = eng::makeEditor("old old");
    e->find();
    e->replace();
    EXPECT_EQ(FindText, "old");
    EXPECT_EQ(ReplaceText, "new");
    EXPECT_EQ(EditorOptions, 0x0115);
    EXPECT_EQ(e->text(), "old old");
    EXPECT_EQ(e->cursorPos, 0);
    // No report shows that the cancel came before any search: "old" is in the text, but the cursor
    // has not moved either.
    EXPECT_EQ(d.count(dlgNotFound), 0);
}

TEST(SearchLoop, FindClearsAndReplaceSetsTheReplaceBitOthersKept) {
    ScriptedDialogs d;
    auto e = eng::makeEditor("x");
    d.find = "zzz";
    // Makes 0x4114. The find must take 0x0010 out again and leave 0x4104, so the bit follows the
    // command and not what the dialog returned.
    d.options = 0x0104 | findDoReplace | 0x4000;
    e->find();
    EXPECT_EQ(EditorOptions, 0x4104);
    // Now without the replace bit, which the replace command has to add itself.
    d.options = 0x0104 | 0x4000;
    e->replace();
    EXPECT_EQ(EditorOptions, 0x4114);
    // "zzz" is not in the text and replace-all is off, so either command reports once.
    EXPECT_EQ(d.count(dlgNotFound), 2);
}

struct ReplaceCase {
    std::string name, text, find, replace;
    uint16_t options;
    // Replies to the question, in order; empty where the question is off.
    std::vector<uint16_t> answers;
    std::string result;
    int prompts;
    int notFound;
};

// Shows the row's name in place of its bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTable : public ::testing::TestWithParam<ReplaceCase> {};

// The scripted dialog supplies texts and options, one replace command does the work, and the row
// gives the resulting text and how many questions and reports it took.
TEST_P(ReplaceTable, ReplacesAsAsked) {
    const ReplaceCase& c = GetParam();
    ScriptedDialogs d;
    d.find = c.find;
    d.replace = c.replace;
    d.options = c.options;
    d.answers.assign(c.answers.begin(), c.answers.end());
    auto e = eng::makeEditor(c.text, 4096);
    e->replace();
    EXPECT_EQ(e->text(), c.result);
    EXPECT_EQ(d.count(dlgReplacePrompt), c.prompts);
    EXPECT_EQ(d.count(dlgNotFound), c.notFound);
    // After a replacement the new text is not selected; after No or Cancel the match is.
    bool lastReplaced = c.answers.empty() ? c.prompts == 0 : c.answers.back() == views::cmYes;
    // Rows that leave the text alone are skipped. For Yes, No, Yes, Cancel the last answer is not
    // Yes, so the fourth match must still be selected.
    if (c.result != c.text) {
        EXPECT_EQ(e->selectionStart == e->selectionEnd, lastReplaced);
    }
    eng::expectConsistent(*e);
}

const uint16_t kAll = findReplaceAll, kPrompt = findPromptOnReplace;
using views::cmCancel;
using views::cmNo;
using views::cmYes;

// The search goes on behind the inserted text: "aaa" with "a" by "aa" ends at six letters instead
// of feeding on its own output. Yes, No, Yes, Cancel turns "a a a a a" into "b a b a a" after four
// questions, and the fifth "a" is never reached. With nothing to replace, a single replace reports
// it while a replace-all stays silent.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTable, ::testing::Values(
    ReplaceCase{"One", "a a a", "a", "b", 0, {}, "b a a", 0, 0},
    ReplaceCase{"OneWithQuestionYes", "a a a", "a", "b", kPrompt, {cmYes}, "b a a", 1, 0},
    ReplaceCase{"OneWithQuestionNo", "a a a", "a", "b", kPrompt, {cmNo}, "a a a", 1, 0},
    ReplaceCase{"AllSilentAtTheEnd", "a a a", "a", "b", kAll, {}, "b b b", 0, 0},
    ReplaceCase{"AByAAEverywhereEnds", "aaa", "a", "aa", kAll, {}, "aaaaaa", 0, 0},
    ReplaceCase{"YesNoYesCancel", "a a a a a", "a", "b", kAll | kPrompt, {cmYes, cmNo, cmYes, cmCancel}, "b a b a a", 4, 0},
    ReplaceCase{"AllYes", "a a", "a", "b", kAll | kPrompt, {cmYes, cmYes}, "b b", 2, 0},
    ReplaceCase{"NothingToReplace", "xyz", "a", "b", kAll, {}, "xyz", 0, 0},
    ReplaceCase{"NothingToReplaceOnce", "xyz", "a", "b", 0, {}, "xyz", 0, 1},
    ReplaceCase{"ByNothing", "aXaXa", "a", "", kAll, {}, "XX", 0, 0},
    ReplaceCase{"WholeWordsOnly", "in print in2 in", "in", "IN", kAll | kWords, {}, "IN print in2 IN", 0, 0},
    ReplaceCase{"CaseSensitive", "Ab ab AB", "ab", "x", kAll | kCase, {}, "Ab x AB", 0, 0},
    ReplaceCase{"IgnoringCase", "Ab ab AB", "ab", "x", kAll, {}, "x x x", 0, 0}),
    [](const ::testing::TestParamInfo<ReplaceCase>& i) { return i.param.name; });

// Columns and rows count from 0. The match ends the second line, and "two abc" has seven
// characters, hence column 7, row 1. The dialog needs this point to keep its box off that line.
TEST(ReplaceQuestion, GetsTheCursorsScreenPositionAtTheEndOfTheMatch) {
    ScriptedDialogs d;
    d.find = "abc";
    d.replace = "x";
    d.options = kPrompt;
    d.answers = {cmNo};
    auto e = eng::makeEditor("one\r\ntwo abc", 1024, 40, 10);
    e->replace();
    ASSERT_EQ(d.promptAt.size(), 1u);
    EXPECT_EQ(d.promptAt[0], (views::Point{7, 1}));
}

// A replacement takes out the found text and puts in the new one; a single undo has to reverse
// both.
TEST(ReplaceUndo, AfterOneReplacementTheFoundTextComesBack) {
    ScriptedDialogs d;
    d.find = "abc";
    d.replace = "Z";
    d.options = 0;
    auto e = eng::makeEditor("x abc y");
    e->replace();
    EXPECT_EQ(e->text(), "x Z y");
    e->undo();
    EXPECT_EQ(e->text(), "x abc y");
    eng::expectConsistent(*e);
}

// Going back one step turns the third "bb" into "a" again and keeps the first two.
TEST(ReplaceUndo, AfterReplaceAllOnlyTheLastReplacementIsUndone) {
    ScriptedDialogs d;
    d.find = "a";
    d.replace = "bb";
    d.options = kAll;
    auto e = eng::makeEditor("a a a");
    e->replace();
    EXPECT_EQ(e->text(), "bb bb bb");
    e->undo();
    EXPECT_EQ(e->text(), "bb bb a");
    eng::expectConsistent(*e);
}

// A replace-all stops at the first replacement that does not fit, reported once: going on would
// bring one report for every later occurrence, thousands in a full text, with no way out.
TEST(ReplaceLimits, AReplacementThatDoesNotFitIsReportedOnceAndEndsTheReplaceAll) {
    ScriptedDialogs d;
    d.find = "a";
    // Long enough that one replacement fits and a second does not: each adds 79 characters.
    d.replace = std::string(80, 'b');
    d.options = kAll;
    // Lines of 50 bytes are added up to a size below the limit less 100, and the next line pads
    // with 1 to 50 more, so the subtraction there cannot wrap. With "a a a" the text is 95 short
    // of the limit; the first replacement leaves 16, too few for another 79. The filler has no
    // "a", so the three at the end are the only matches.
    std::string text;
    while (text.size() < kMaxTextSize - 100 - 50) text += std::string(48, 'x') + "\r\n";
    text += std::string(kMaxTextSize - 100 - text.size(), 'x');
    text += "a a a";
    auto e = eng::makeEditor(text, static_cast<uint16_t>(kMaxTextSize));
    e->replace();
    EXPECT_EQ(d.count(dlgOutOfMemory), 1);   // the first fits, the second does not: the end
    EXPECT_EQ(d.count(dlgNotFound), 0);
    // The first "a" is replaced and the other two stay, with no part of the failed second
    // replacement in the text.
    EXPECT_EQ(e->text(), text.substr(0, kMaxTextSize - 100) + std::string(80, 'b') + " a a");
    eng::expectConsistent(*e);
    // The same with the question on: Oui, Oui ends there too.
    ScriptedDialogs q;
    // These dialogs take over the hook while the first ones still exist, so from here on the codes
    // are counted here and no longer there.
    q.find = "a";
    q.replace = std::string(80, 'b');
    q.options = kAll | findPromptOnReplace;
    // One answer more than needed: the count of two questions below shows that the third was never
    // asked for.
    q.answers = {views::cmYes, views::cmYes, views::cmYes};
    auto f = eng::makeEditor(text, static_cast<uint16_t>(kMaxTextSize));
    f->replace();
    EXPECT_EQ(q.count(dlgOutOfMemory), 1);
    EXPECT_EQ(q.count(dlgReplacePrompt), 2);
    EXPECT_EQ(f->text(), e->text());
}

}  // namespace
