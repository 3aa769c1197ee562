// Printing: what the printer receives (an empty line, the lines, three empty lines; byte 26
// ends the text; lines cut at 255), every message, the temporary copy and the printing window.
#include "tests/editor/support.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/fileeditor.h"
#include "engine/print.h"
#include "engine/texteditor.h"

using namespace editor;

namespace {

struct Printing : ::testing::Test {
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scrivel_print_" + std::to_string(getpid()));
    std::vector<std::string> boxes;
    std::vector<std::pair<int, std::string>> dialogs;
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        setenv("VELMORANT_PRINTER", (dir / "lpt1.out").c_str(), 1);
        record();
        EditorDialog = [this](int16_t code, void* info) -> uint16_t {
            dialogs.emplace_back(code, info ? *static_cast<std::string*>(info) : std::string());
            return views::cmCancel;
        };
    }
    void TearDown() override {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        unsetenv("VELMORANT_PRINTER");
        PrintErrorBox = nullptr;
        EditorDialog = DefaultEditorDialog;
    }
    // The boxes are recorded (the editor, once made, installs its own).
    void record() { PrintErrorBox = [this](const std::string& t) { boxes.push_back(t); }; }
    std::string printed() const {
        std::ifstream in(dir / "lpt1.out", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(Printing, ThePrinterReceivesTheLinesBetweenEmptyOnes) {
    struct Case { std::string text; std::string lines; };
    const std::string a255(255, 'a');
    const std::vector<Case> cases = {
        {"un\r\ndeux\r\n", "un\r\ndeux\r\n"},
        {"un\r\ndeux", "un\r\ndeux\r\n"},                              // the last line without its end
        {std::string(300, 'a') + "\r\nb", a255 + "\r\nb\r\n"},          // cut at 255
        {"avant\r\nfin\x1A" "apres\r\n", "avant\r\nfin\r\n"},          // byte 26 ends the text
        {"a\nb\rc\r\n\r\nd", "a\r\nb\r\nc\r\n\r\nd\r\n"},              // LF, CR and CR LF line ends
        {"\tx\x01y\xFF", "\tx\x01y\xFF\r\n"},                          // other bytes unchanged
        {"\x1A", ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "lpt1.out");
        PrintText(c.text, "/tmp/essai.alg");
        EXPECT_EQ(printed(), "\r\n" + c.lines + "\r\n\r\n\r\n") << c.text;
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        // The copy stays in the current directory.
        std::ifstream in(dir / "fimp.tmp", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.text);
    }
    EXPECT_EQ(PrintTempFileName, "fimp.tmp");
    EXPECT_EQ(PrintMessage, "Le fichier /tmp/essai.alg");
}

TEST_F(Printing, AnEmptyTextIsNotPrinted) {
    PrintText("", "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "\x03LA FEN\xD2TRE D'EDITION EST VIDE !\r\x03Ins\x82rez votre texte \x85 imprimer");
    EXPECT_FALSE(std::filesystem::exists(dir / "fimp.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lpt1.out"));
}

TEST_F(Printing, APrinterThatCannotBeOpenedGivesThePrinterTestMessage) {
    setenv("VELMORANT_PRINTER", (dir / "absent" / "lpt1").c_str(), 1);
    et::Editor e;
    record();
    int presents = e.dev.presents();
    size_t views = e.app->desktop->children().size();
    PrintText("un\r\n", "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Erreur d'impression; v\x82rifiez si l'imprimante est bien connect\x82" "e.");
    EXPECT_EQ(e.dev.presents(), presents);   // no printing window was shown
    EXPECT_EQ(e.app->desktop->children().size(), views);
    EXPECT_EQ(ThePrintWindow, nullptr);
}

TEST_F(Printing, ACopyThatCannotBeMadeIsReportedAndTheEndLinesStillGoOut) {
    std::filesystem::create_directory(dir / "fimp.tmp");
    PrintText("un\r\n", "");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, dlgCreateError);
    EXPECT_EQ(dialogs[0].second, "fimp.tmp");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Ouverure impossibe du fichier.");
    EXPECT_EQ(printed(), "\r\n\r\n\r\n");
}

TEST_F(Printing, TheWindowShowsWhileTheLinesGoOut) {
    et::Editor e;
    const size_t views = e.app->desktop->children().size();
    const int presents = e.dev.presents();
    PrintText("un\r\n", "");
    EXPECT_EQ(PrintMessage, "Le fichier Sans Nom");
    EXPECT_GE(e.dev.presents(), presents + 2);   // shown, then taken away
    EXPECT_EQ(e.app->desktop->children().size(), views);
    EXPECT_EQ(ThePrintWindow, nullptr);
    EXPECT_EQ(e.row(10).find("Le fichier"), std::string::npos);
}

TEST_F(Printing, PrintingWindowLayout) {
    et::Editor e;
    PrintMessage = "Le fichier /home/etudiant/algorithmes/un/nom/bien/trop/long/pour/la/fenetre.alg";
    auto* w = new PrintWindow();
    EXPECT_EQ(w->flags, 0);
    e.app->desktop->insert(w);
    e.steps({""}, [&](size_t) {
        // desktop (20,6)-(60,15) is screen rows 7 to 15; the text at view (3,2) and (3,4)
        EXPECT_NE(e.cells(7, 20, 40).find(" Impression "), std::string::npos) << e.cells(7, 20, 40);
        EXPECT_EQ(e.cells(10, 21, 38), "   Le fichier /home/etudiant/algorithm");   // cut at the edge
        EXPECT_EQ(e.cells(12, 21, 38), "   en cours d'impression...           ");
        EXPECT_EQ(static_cast<uint8_t>(e.dev.rowAttrs(10)[22]), static_cast<uint8_t>(e.app->palette()[23]));
        EXPECT_EQ(e.cells(15, 20, 1), "╚");
    });
}

TEST_F(Printing, AnEditorsWholeTextIsPrinted) {
    TextEditor ed(views::Rect(0, 0, 20, 5), nullptr, nullptr, nullptr, 1000);
    ASSERT_TRUE(ed.setText("SI x ALORS\r\n  y := 1 ;\r\nFSI ;"));
    ed.MoveCursor(5, 0);   // the gap inside the text
    PrintText(ed, "x.alg");
    EXPECT_EQ(printed(), "\r\nSI x ALORS\r\n  y := 1 ;\r\nFSI ;\r\n\r\n\r\n\r\n");
}

// A file in UTF-8 prints as it is saved, in UTF-8 (without its byte-order mark), so that a
// printer of this system prints its letters; a line is cut at 255 characters, never inside one.
TEST_F(Printing, AFileInUtf8PrintsInUtf8) {
    const std::string e300 = [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xC3\xA9"; return s; }();
    std::ofstream(dir / "u.alg", std::ios::binary) << "\xEF\xBB\xBF" "Donn\xC3\xA9" "es \xC2\xBD\n" + e300 + "\nFIN\n";
    FileEditor ed(views::Rect(0, 0, 78, 21), nullptr, nullptr, nullptr, "u.alg");
    ASSERT_TRUE(ed.valid(views::cmValid));
    ed.PrintText();
    EXPECT_EQ(printed(), "\r\nDonn\xC3\xA9" "es \xC2\xBD\r\n" + e300.substr(0, 510) + "\r\nFIN\r\n\r\n\r\n\r\n");
    std::ifstream in(dir / "fimp.tmp", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "Donn\xC3\xA9" "es \xC2\xBD\n" + e300 + "\nFIN\n");
}

}  // namespace
