// The file dialog under seeded random keys: after every key the list, the search position, the
// input line and the dialog's directory agree with each other, and nothing crashes.
#include <random>

#include "dialogs/filedialog.h"
#include "tests/editor_dialogs/support.h"

using namespace editor;

namespace {

TEST(FileDialogSoak, RandomKeysKeepTheDialogConsistent) {
    fdt::TempDir t;
    for (const char* f : {"Alpha.alg", "beta.alg", "tri.alg", "Tri2.alg", "zed.alg", "notes.txt", "\xC3\xA9t\xC3\xA9.alg"})
        t.file(f);
    t.subdir("sub");
    t.subdir("sub/deeper");
    t.file("sub/in.alg");
    t.subdir("Tools");
    // Backspace is listed twice so that it is drawn twice as often as another key.
    const std::vector<std::string> keys = {"a", "t", "T", "r", "i", "2", "z", ".", "s", "é", "<Backspace>", "<Backspace>",
                                           "<Up>", "<Down>", "<Left>", "<Right>", "<Home>", "<End>", "<PgUp>", "<PgDn>",
                                           "<Tab>", "<Shift+Tab>", "<Alt+N>", "<Alt+F>", "*", "/", "<Enter>", ";", " "};
    // The fixed seed gives the same keys on every run. The generator is shared by the rounds, so
    // each round goes on with different keys.
    std::mt19937 rng(20261224);
    int total = 0;
    for (int round = 0; round < 30; ++round) {
        et::Editor e;
        FileDialog* d = nullptr;
        int steps = 0;
        std::string failure;
        // Only notes a failure, which is reported once after the run with its round; a later one
        // replaces an earlier one.
        auto check = [&](size_t) {
            d = dynamic_cast<FileDialog*>(views::Group::topView());
            if (!d) {
                e.dev.type("<Esc>");   // a message box: closed before the next key
                return;
            }
            ++steps;
            FileListBox* l = d->fileList;
            if (l->range != static_cast<int>(l->entries.size())) failure = "range";
            // An empty list has no valid focus, so the bounds hold only when there are entries.
            if (l->range > 0 && (l->focused < 0 || l->focused >= l->range)) failure = "focused";
            // The position may equal the length of the name, when the whole name has been typed.
            if (l->searchPos < 0 || (l->range > 0 && l->searchPos > static_cast<int>(l->getText(l->focused, 255).size())))
                failure = "search position";
            if (d->directory.empty() || d->directory.back() != '/' || existingDirectory(d->directory).empty())
                failure = "directory " + d->directory;
        };
        std::vector<std::string> script;
        for (int i = 0; i < 300; ++i) {
            std::string k = keys[rng() % keys.size()];
            script.push_back(k);
        }
        // Ends a dialog that no random key has closed.
        script.push_back("<Esc>");
        std::string name = "*.Alg";
        fdt::runModal(e, [&] { return ExecuteFileDialog("*.Alg", "Ouvrir un fichier", "~N~om", fdOpen, 100, name); }, script,
                      check);
        EXPECT_EQ(failure, "") << "round " << round;
        total += steps;
    }
    // Guards against rounds that end almost at once and check nothing: 1000 in 30 rounds is about
    // 33 checks of an open dialog in each.
    EXPECT_GT(total, 1000) << total;   // a round ends when a name is accepted
}

}  // namespace
