// The options dialog: drawing, moving, stepping, Enter and Esc.
#include "tests/shell_views/views_fixture.h"

using namespace viewstest;
using shell::g;

namespace {

// Drives the options dialog of Alt+O by keys and checks what it draws and what it leaves in
// g.options. The dialog opens on the defaults OUI, 3, OUI, 4 and not on the stored values; Space
// steps the value of the current row, Enter stores all four and Esc stores none. The loop limit is
// shown and reachable only while the trace is NON, so the path of Up and Down depends on the first
// row. This struct holds one set of values in the order of the rows on screen.
struct Options {
    const char* trace;
    const char* limit;
    const char* capitals;
    const char* indent;
};

// Uses EXPECT and not ASSERT, so that one failing case reports all its wrong fields; the label
// tells which case it was.
void expectOptions(const Options& o, const std::string& label) {
    EXPECT_EQ(g.options.fullTrace, o.trace) << label;
    EXPECT_EQ(g.options.loopLimit, o.limit) << label;
    EXPECT_EQ(g.options.upperKeywords, o.capitals) << label;
    EXPECT_EQ(g.options.indentWidth, o.indent) << label;
}

}  // namespace

class OptionsDialog : public Views {};

TEST_F(OptionsDialog, DrawsTheBoxWithTheDefaults) {
    start();
    keys("<Alt+O>");
    // The box: screen columns 18 to 69 of rows 10 to 22, the values at column 59.
    EXPECT_EQ(cells(18, 10, 52), "╔" + std::string() + [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "═";
        return s;
    }() + "╗");
    EXPECT_EQ(cells(18, 11, 52), "║ Simulation                                       ║");
    EXPECT_EQ(cells(18, 12, 52), "║     Trace complète                   : OUI       ║");
    EXPECT_EQ(cells(18, 13, 52), "║                                                  ║");
    // With the trace at OUI the limit is hidden, so its field is blank although it has a value.
    EXPECT_EQ(cells(18, 14, 52), "║     Limite des boucles               :           ║");
    EXPECT_EQ(cells(18, 17, 52), "║ Indentation                                      ║");
    EXPECT_EQ(cells(18, 18, 52), "║     Mots-clés en majuscule           : OUI       ║");
    EXPECT_EQ(cells(18, 20, 52), "║     Retrait                          :   4       ║");
    EXPECT_EQ(cells(18, 22, 1), "╚");
    EXPECT_EQ(cells(69, 22, 1), "╝");
    EXPECT_EQ(attrAt(18, 10), 0x31);   // blue on cyan
    EXPECT_EQ(attrAt(59, 12), 0x71);   // the values: blue on light grey
    EXPECT_EQ(attrAt(59, 14), 0x71);   // the hidden loop limit too
    // The border ends in column 69, so this cell shows that the cleared area is one column wider
    // than the box.
    EXPECT_EQ(attrAt(70, 12), 0x31);   // the area's last column, cleared in cyan
    EXPECT_EQ(cursorX(), 59);
    EXPECT_EQ(cursorY(), 12);
    EXPECT_TRUE(statusStartsWith("Déplacement avec les touches ↑↓             Selection avec la barre d'espace"));
}

TEST_F(OptionsDialog, KeysStepMoveStoreAndCancel) {
    // Each value differs from its default, so a result tells whether Enter wrote the dialog's
    // values or Esc left these in place.
    const Options stored{"NON", "5", "NON", "0"};
    struct Case {
        const char* name;
        // Each space in the script is one step. In " <Down>  <Up> <Enter>" the first gives NON and
        // shows the limit, the next two take it from 3 through 5 to 10, and the last returns to
        // OUI, which keeps the 10. One more space, back to NON, would reset it to 3.
        const char* keys;
        Options expected;
    } cases[] = {
        {"Enter at once restores the defaults", "<Enter>", {"OUI", "3", "OUI", "4"}},
        {"indent steps 4 6", "<Down><Down> <Enter>", {"OUI", "3", "OUI", "6"}},
        {"indent steps 4 6 0", "<Down><Down>  <Enter>", {"OUI", "3", "OUI", "0"}},
        {"indent steps 4 6 0 2", "<Down><Down>   <Enter>", {"OUI", "3", "OUI", "2"}},
        {"indent steps back to 4", "<Down><Down>    <Enter>", {"OUI", "3", "OUI", "4"}},
        {"loop limit 3 5", " <Down> <Enter>", {"NON", "5", "OUI", "4"}},
        {"loop limit 3 5 10", " <Down>  <Enter>", {"NON", "10", "OUI", "4"}},
        {"loop limit back to 3", " <Down>   <Enter>", {"NON", "3", "OUI", "4"}},
        {"NON, 10, then OUI keeps 10", " <Down>  <Up> <Enter>", {"OUI", "10", "OUI", "4"}},
        {"NON again resets the limit", " <Down>  <Up>  <Enter>", {"NON", "3", "OUI", "4"}},
        {"Down from the trace skips the hidden limit", "<Down> <Enter>", {"OUI", "3", "NON", "4"}},
        {"Up from the capitals skips it too", "<Down><Up> <Enter>", {"NON", "3", "OUI", "4"}},
        {"Up from the capitals stops on a shown limit", " <Down><Down><Up> <Enter>", {"NON", "5", "OUI", "4"}},
        {"Down stays on the indent row", "<Down><Down><Down><Down> <Enter>", {"OUI", "3", "OUI", "6"}},
        {"Up stays on the trace row", "<Up><Up> <Enter>", {"NON", "3", "OUI", "4"}},
        {"P and H move like Down and Up", "PPH <Enter>", {"OUI", "3", "NON", "4"}},
        {"other bytes are ignored", "xZ9<Tab><F1> <Enter>", {"NON", "3", "OUI", "4"}},
        {"Esc after changes stores nothing", " <Down>  <Down> <Esc>", {"NON", "5", "NON", "0"}},
        {"Esc at once", "<Esc>", {"NON", "5", "NON", "0"}},
    };
    for (const Case& c : cases) {
        reset();
        start();
        // Filled by position in the order indent, trace, capitals, limit, which is not that of the
        // struct above. As all four are text, a swapped pair would still compile.
        g.options = {stored.indent, stored.trace, stored.capitals, stored.limit};
        keys(std::string("<Alt+O>") + c.keys);
        expectOptions(c.expected, c.name);
    }
}

TEST_F(OptionsDialog, ValuesAreRewrittenInPlace) {
    start();
    std::string before = workArea();
    // One step sets NON, two take the limit to 10, and three take the indent from 4 through 6 and
    // 0 to 2.
    keys("<Alt+O> <Down>  <Down><Down>   ",
         [&] {
             EXPECT_EQ(cells(59, 12, 3), "NON");
             // Values are right-aligned in three cells, so a longer or shorter one must overwrite
             // the whole field.
             EXPECT_EQ(cells(59, 14, 3), " 10");
             EXPECT_EQ(cells(59, 20, 3), "  2");
             EXPECT_EQ(cursorY(), 20);
         },
         "<Up><Up><Up> ",   // back on the trace row: OUI blanks the limit
         [&] {
             EXPECT_EQ(cells(59, 12, 3), "OUI");
             EXPECT_EQ(cells(59, 14, 3), "   ");
             // Three Ups were needed from the indent row because the limit was still shown; with
             // it hidden, two would do.
             EXPECT_EQ(cursorY(), 12);
         },
         "<Esc>");
    // The key loop has redrawn the work area and shown status line 1.
    EXPECT_TRUE(statusStartsWith("F1:Aide"));
    EXPECT_EQ(workArea(), before);
    // The dialog had reached other values before Esc, so the defaults here show that steps change
    // g.options only through Enter.
    EXPECT_EQ(g.options.fullTrace, "OUI");
    EXPECT_EQ(g.options.indentWidth, "4");
}
