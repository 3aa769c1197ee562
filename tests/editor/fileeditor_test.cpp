// The file editor on real files in a temporary directory: loading, saving with NAME.BAK, the
// limits, failed saves, line ends and UTF-8 round trips, the close question, emergency copies.
#include <functional>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/cp437.h"
#include "console/headless.h"
#include "engine/fileeditor.h"
#include "views/program.h"

using namespace editor;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Every test works in a fresh directory of its own, which is also the working directory; the
// engine's questions are recorded and answered from a list (cmCancel once it runs out).
class FileEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/fileeditor_XXXXXX";
        dir = mkdtemp(tmpl);
        old = fs::current_path();
        fs::current_path(dir);
        EditorOptions = kDefaultEditorOptions;
        EditorDialog = [this](int16_t code, void* info) -> uint16_t {
            auto* s = static_cast<std::string*>(info);
            calls.push_back({code, s && code != dlgOutOfMemory ? *s : std::string()});
            if (code == dlgSaveAs && s && !saveAsName.empty()) {
                *s = saveAsName;
                return 800;
            }
            if (answers.empty()) return views::cmCancel;
            uint16_t a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        EditorInformation = [this](std::string_view text) { infos.emplace_back(text); };
    }
    void TearDown() override {
        EditorDialog = DefaultEditorDialog;
        EditorInformation = nullptr;
        fs::current_path(old);
        fs::remove_all(dir);
    }
    std::unique_ptr<FileEditor> open(const std::string& name) {
        return std::make_unique<FileEditor>(views::Rect(0, 0, 78, 21), nullptr, nullptr, nullptr, name);
    }
    // Saves p.alg in a child process that `prepare` sets up (another user, a limit): the save
    // must fail with the box `dialog` and leave the text modified; then p.alg and p.BAK are as
    // they were ("avant", "sauvegarde") and no other file is left.
    void expectRefusedSave(FileEditor& e, int dialog, const std::function<void()>& prepare) {
        pid_t pid = fork();
        if (pid == 0) {
            prepare();
            bool saved = e.SaveToFile();
            bool asked = calls.size() == 1 && calls[0].first == dialog && calls[0].second == "p.alg";
            _exit(!saved && asked && e.modified ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(readAll("p.alg"), "avant");
        EXPECT_EQ(readAll("p.BAK"), "sauvegarde");
        int files = 0;
        for (auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
        EXPECT_EQ(files, 2);
    }
    // Writes the emergency copies; report gets what went to standard error.
    int emergencyCopies(std::string& report) {
        int saved = dup(2);
        int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        int n = WriteEmergencyCopies();
        dup2(saved, 2);
        ::close(err);
        ::close(saved);
        report = readAll("stderr.txt");
        return n;
    }
    std::vector<int16_t> codes() const {
        std::vector<int16_t> c;
        for (auto& [code, arg] : calls) c.push_back(code);
        return c;
    }

    fs::path dir, old;
    std::vector<std::pair<int16_t, std::string>> calls;
    std::vector<uint16_t> answers;
    std::vector<std::string> infos;
    std::string saveAsName;
};

TEST_F(FileEditorTest, LoadEditSaveKeepsTheOldContentsInTheBackup) {
    writeBytes("prog.alg", "ancien\r\n");
    auto e = open("prog.alg");
    ASSERT_TRUE(e->valid(views::cmValid));
    EXPECT_EQ(e->fileName, (dir / "prog.alg").string());
    EXPECT_EQ(e->displayName(), "prog.alg");   // relative to the working directory
    EXPECT_EQ(e->text(), "ancien\r\n");
    e->insertText("X", 1, false);
    EXPECT_TRUE(e->modified);
    ASSERT_TRUE(e->SaveToFile());
    EXPECT_FALSE(e->modified);
    EXPECT_EQ(readAll("prog.alg"), "Xancien\r\n");
    EXPECT_EQ(readAll("prog.BAK"), "ancien\r\n");
    e->insertText("Y", 1, false);
    ASSERT_TRUE(e->Save());
    EXPECT_EQ(readAll("prog.BAK"), "Xancien\r\n");   // replaces the older backup
    EXPECT_TRUE(calls.empty());
    // no temporary file is left behind
    int files = 0;
    for (auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
}

TEST_F(FileEditorTest, BackupNames) {
    struct Case { const char* file; const char* backup; };
    for (const Case& c : {Case{"/w/prog.alg", "/w/prog.BAK"}, Case{"/w/NOTES", "/w/NOTES.BAK"},
                          Case{"/w/notes.bak", "/w/notes.bak.BAK"}, Case{"/w/N.BAK", "/w/N.BAK.BAK"},
                          Case{"/w/a.b.c", "/w/a.b.BAK"}})
        EXPECT_EQ(backupNameOf(c.file), c.backup) << c.file;
    writeBytes("notes.bak", "un");
    auto e = open("notes.bak");
    e->insertText("2", 1, false);
    ASSERT_TRUE(e->SaveToFile());
    EXPECT_EQ(readAll("notes.bak"), "2un");
    EXPECT_EQ(readAll("notes.bak.BAK"), "un");
}

TEST_F(FileEditorTest, SaveAsOfANewFileWritesWithoutAQuestionAndLeavesAnEmptyBackup) {
    auto e = open("");
    ASSERT_TRUE(e->valid(views::cmValid));
    e->insertText("neuf", 4, false);
    saveAsName = "neuf.alg";
    ASSERT_TRUE(e->Save());
    EXPECT_EQ(codes(), std::vector<int16_t>{dlgSaveAs});
    EXPECT_EQ(e->fileName, (dir / "neuf.alg").string());
    EXPECT_EQ(readAll("neuf.alg"), "neuf");
    EXPECT_TRUE(fs::exists("neuf.BAK"));
    EXPECT_EQ(fs::file_size("neuf.BAK"), 0u);
    // created with the usual permissions, not those of a private temporary file
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status("neuf.alg").permissions() & fs::perms::all, static_cast<fs::perms>(0666 & ~mask));
    // cancelling the dialog changes nothing
    saveAsName.clear();
    calls.clear();
    auto f = open("");
    f->insertText("x", 1, false);
    EXPECT_FALSE(f->Save());
    EXPECT_TRUE(f->fileName.empty());
    EXPECT_TRUE(f->modified);
}

TEST_F(FileEditorTest, TheSizeLimitCountsTheText) {
    writeBytes("exact.alg", std::string(kMaxTextSize, 'a'));
    writeBytes("over.alg", std::string(kMaxTextSize + 1, 'a'));
    auto ok = open("exact.alg");
    EXPECT_TRUE(ok->valid(views::cmValid));
    EXPECT_EQ(ok->textLength, kMaxTextSize);
    EXPECT_EQ(ok->bufferSize, kMaxTextSize);
    EXPECT_TRUE(calls.empty());
    auto over = open("over.alg");
    EXPECT_FALSE(over->valid(views::cmValid));
    EXPECT_EQ(over->textLength, 0);
    EXPECT_EQ(codes(), std::vector<int16_t>{dlgOutOfMemory});
    // a UTF-8 file is counted by its code page 437 form: 30,000 é are 60,000 bytes on disk
    std::string accents;
    for (int i = 0; i < 40000; ++i) accents += "\xc3\xa9";
    writeBytes("utf8.alg", accents);
    calls.clear();
    auto u = open("utf8.alg");
    EXPECT_TRUE(u->valid(views::cmValid));
    EXPECT_EQ(u->textLength, 40000);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FileEditorTest, TheBufferGrowsAndShrinksInSteps) {
    writeBytes("f.alg", std::string(5000, 'b'));
    auto e = open("f.alg");
    EXPECT_EQ(e->bufferSize, 8192);
    std::string more(4000, 'c');
    e->insertText(more.data(), static_cast<uint32_t>(more.size()), false);
    EXPECT_EQ(e->bufferSize, 12288);
    e->SetSelection(0, e->textLength, true);
    e->deleteSelection();
    EXPECT_EQ(e->bufferSize, 12288);   // the undo copy of what was deleted is kept
    e->insertText("x", 1, false);
    e->SetSelection(0, 0, true);   // the undo copy goes when the cursor is placed anew
    EXPECT_EQ(e->bufferSize, 4096);
    auto empty = open("");
    EXPECT_EQ(empty->bufferSize, 4096);
}

TEST_F(FileEditorTest, AMissingFileIsAReadErrorWithItsName) {
    auto e = open("absent.alg");
    EXPECT_FALSE(e->valid(views::cmValid));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, dlgReadError);
    EXPECT_EQ(calls[0].second, "absent.alg");
    // a name too long for the system is refused the same way, never cut
    calls.clear();
    auto l = open(std::string(300, 'x') + ".alg");
    EXPECT_FALSE(l->valid(views::cmValid));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, dlgReadError);
    EXPECT_EQ(calls[0].second.size(), 304u);
}

TEST_F(FileEditorTest, NamesAreFoundIgnoringCaseAndShownAsTheyAre) {
    writeBytes("Tri.Alg", "t");
    auto e = open("TRI.ALG");
    ASSERT_TRUE(e->valid(views::cmValid));
    EXPECT_EQ(e->displayName(), "Tri.Alg");
    e->insertText("u", 1, false);
    ASSERT_TRUE(e->SaveToFile());
    EXPECT_EQ(readAll("Tri.Alg"), "ut");
    EXPECT_FALSE(fs::exists("TRI.ALG") && !fs::equivalent("TRI.ALG", "Tri.Alg"));
    // outside the working directory the full path shows
    auto f = std::make_unique<FileEditor>(views::Rect(0, 0, 10, 5), nullptr, nullptr, nullptr, "/etc/hostname");
    EXPECT_EQ(f->displayName(), "/etc/hostname");
}

// A save that cannot create its file in the directory: the create error, the text stays
// modified, the file and its backup are as they were. Runs in a child that is not root, since
// permissions do not stop root.
TEST_F(FileEditorTest, ADirectoryThatCannotBeWrittenGivesTheCreateError) {
    fs::create_directory("ro");
    writeBytes("ro/p.alg", "avant");
    writeBytes("ro/p.BAK", "sauvegarde");
    auto e = open("ro/p.alg");
    e->insertText("X", 1, false);
    fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(3);
        bool saved = e->SaveToFile();
        bool asked = calls.size() == 1 && calls[0].first == dlgCreateError && calls[0].second == "ro/p.alg";
        _exit(!saved && asked && e->modified ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    fs::permissions("ro", fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll("ro/p.alg"), "avant");
    EXPECT_EQ(readAll("ro/p.BAK"), "sauvegarde");
}

// A file that its owner made read-only is not replaced behind its back, even in a directory that
// may be written: the create error, the text stays modified, the file and its backup as they were.
TEST_F(FileEditorTest, AReadOnlyFileGivesTheCreateError) {
    writeBytes("p.alg", "avant");
    writeBytes("p.BAK", "sauvegarde");
    auto e = open("p.alg");
    e->insertText("X", 1, false);
    fs::permissions("p.alg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() == 0) {   // the directory and the file belong to the user who saves
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown("p.alg", 65534, 65534), 0);
    }
    expectRefusedSave(*e, dlgCreateError, [] {
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(3);
    });
}

// A write that fails half way (a full disk, a file size limit): the write error, the text stays
// modified, the file and an earlier backup are as they were, no temporary file is left.
TEST_F(FileEditorTest, AWriteErrorLeavesTheFileAndItsBackup) {
    writeBytes("p.alg", "avant");
    writeBytes("p.BAK", "sauvegarde");
    auto e = open("p.alg");
    std::string big(20000, 'z');
    e->insertText(big.data(), static_cast<uint32_t>(big.size()), false);
    expectRefusedSave(*e, dlgWriteError, [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
}

// A save keeps what the file is: its permissions; a symbolic link stays a link, the file it names
// takes the text and has the backup beside it; a device takes the text in place, without a
// backup; a pipe is refused with the create error and stays as it was.
TEST_F(FileEditorTest, ASaveKeepsWhatTheFileIs) {
    writeBytes("p.alg", "avant");
    fs::permissions("p.alg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto e = open("p.alg");
    e->insertText("X", 1, false);
    ASSERT_TRUE(e->SaveToFile());
    EXPECT_EQ(fs::status("p.alg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_directory("vrai");
    writeBytes("vrai/q.alg", "avant");
    fs::create_symlink("vrai/q.alg", "lien.alg");
    auto l = open("lien.alg");
    l->insertText("X", 1, false);
    ASSERT_TRUE(l->SaveToFile());
    EXPECT_TRUE(fs::is_symlink("lien.alg"));
    EXPECT_EQ(readAll("vrai/q.alg"), "Xavant");
    EXPECT_EQ(readAll("vrai/q.BAK"), "avant");
    EXPECT_FALSE(fs::exists("lien.BAK"));

    auto d = open("");   // named as Save As names it: a device is not read
    d->fileName = "/dev/null";
    d->insertText("X", 1, false);
    ASSERT_TRUE(d->SaveToFile());
    EXPECT_FALSE(d->modified);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(fs::exists("/dev/null.BAK"));
    EXPECT_TRUE(calls.empty());

    ASSERT_EQ(::mkfifo("tube.alg", 0644), 0);
    auto t = open("");
    t->fileName = (dir / "tube.alg").string();
    t->insertText("X", 1, false);
    EXPECT_FALSE(t->SaveToFile());
    EXPECT_TRUE(t->modified);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, dlgCreateError);
    EXPECT_TRUE(fs::is_fifo("tube.alg"));
    EXPECT_FALSE(fs::exists("tube.BAK"));
}

struct RoundTrip {
    const char* what;
    std::string bytes;
    std::string edited;   // after a line break typed at the end
};

const std::vector<RoundTrip> kRoundTrips = {
    {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n\r\n"},
    {"LF alone", "a\nb\n", "a\nb\n\n"},
    {"CR alone", "a\rb\r", "a\rb\r\r"},
    {"mixed, first CR LF", "a\r\nb\nc\rd", "a\r\nb\nc\rd\r\n"},
    {"mixed, first LF", "a\nb\r\nc", "a\nb\r\nc\n"},
    {"code page 437 bytes", "Donn\x82" "es \xb0\n", "Donn\x82" "es \xb0\n\n"},
    {"UTF-8 without mark", "Donn\xc3\xa9" "es \xe2\x96\x91\n", "Donn\xc3\xa9" "es \xe2\x96\x91\n\n"},
    {"UTF-8 with mark", "\xef\xbb\xbf" "\xc3\xa0 la\r\n", "\xef\xbb\xbf" "\xc3\xa0 la\r\n\r\n"},
    {"ASCII with a mark", "\xef\xbb\xbf" "abc", "\xef\xbb\xbf" "abc\r\n"},
    {"no line end", "x", "x\r\n"},
    {"empty", "", "\r\n"},
};

TEST_F(FileEditorTest, FilesRoundTripByteForByteAndKeepTheirStyleWhenEdited) {
    for (const RoundTrip& c : kRoundTrips) {
        writeBytes("r.alg", c.bytes);
        auto e = open("r.alg");
        ASSERT_TRUE(e->valid(views::cmValid)) << c.what;
        ASSERT_TRUE(e->SaveToFile()) << c.what;
        EXPECT_EQ(readAll("r.alg"), c.bytes) << c.what << ": saved unchanged";
        e->SetSelection(e->textLength, e->textLength, false);
        e->newLine();
        ASSERT_TRUE(e->SaveToFile()) << c.what;
        EXPECT_EQ(readAll("r.alg"), c.edited) << c.what << ": edited";
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(infos.empty());
}

TEST_F(FileEditorTest, UTF8TextIsEditedInCodePage437) {
    writeBytes("u.alg", "\xc3\xa9t\xc3\xa9");
    auto e = open("u.alg");
    EXPECT_TRUE(e->form.utf8);
    EXPECT_EQ(e->text(), "\x82t\x82");
    e->insertText("\x85", 1, false);   // à
    ASSERT_TRUE(e->SaveToFile());
    EXPECT_EQ(readAll("u.alg"), "\xc3\xa0\xc3\xa9t\xc3\xa9");
}

// Characters that code page 437 lacks: the box at open, the question at save (a headless
// application answers it).
TEST_F(FileEditorTest, CharactersThatCodePage437LacksAreToldAtOpenAndAskedAtSave) {
    const std::string bytes = "prix \xe2\x82\xac, note \xe2\x99\xaa \xc3\xa9";
    writeBytes("l.alg", bytes);
    console::HeadlessBackend dev(80, 25);
    views::Application app(dev);
    app.initViews();
    auto e = open("l.alg");
    ASSERT_TRUE(e->valid(views::cmValid));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "2 caractère(s) de ce fichier ne peuvent pas s'afficher : ils apparaissent comme ?."_cp);
    EXPECT_EQ(e->text(), "prix ?, note ? \x82");
    e->insertText("!", 1, false);
    dev.type("n");   // Non
    EXPECT_FALSE(e->SaveToFile());
    EXPECT_EQ(readAll("l.alg"), bytes);
    EXPECT_TRUE(e->modified);
    EXPECT_FALSE(fs::exists("l.BAK"));
    dev.type("<Enter>");   // Oui
    EXPECT_TRUE(e->SaveToFile());
    EXPECT_EQ(readAll("l.alg"), "!prix ?, note ? \xc3\xa9");
    EXPECT_EQ(readAll("l.BAK"), bytes);   // the file as it was on disk before the save
    e->insertText("!", 1, false);
    EXPECT_TRUE(e->SaveToFile());   // nothing is lost any more: no question
}

TEST_F(FileEditorTest, TheCloseQuestion) {
    struct Case { uint16_t answer; bool closes; bool modifiedAfter; };
    for (bool named : {true, false})
        for (const Case& c : {Case{views::cmYes, true, false}, Case{views::cmNo, true, false},
                              Case{views::cmCancel, false, true}, Case{views::cmOK, true, true}}) {
            writeBytes("c.alg", "c");
            auto e = open(named ? "c.alg" : "");
            EXPECT_TRUE(e->valid(views::cmClose));   // unmodified: no question
            e->insertText("d", 1, false);
            calls.clear();
            answers = {c.answer};
            saveAsName = "n.alg";
            EXPECT_EQ(e->valid(views::cmClose), c.closes) << named << " " << c.answer;
            EXPECT_EQ(e->modified, c.modifiedAfter) << named << " " << c.answer;
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls[0].first, named ? dlgSaveModified : dlgSaveUntitled);
            EXPECT_EQ(calls[0].second, named ? "c.alg" : "");
            if (c.answer == views::cmYes) { EXPECT_EQ(readAll(named ? "c.alg" : "n.alg"), named ? "dc" : "d") << named; }
            fs::remove("n.alg");
        }
}

// Emergency copies: NAME.SAV beside the file, never over an existing one, SANSNOM.SAV for an
// untitled text, in the file's own form; each name on standard error.
TEST_F(FileEditorTest, EmergencyCopiesOfTheModifiedTexts) {
    fs::create_directory("sub");
    writeBytes("sub/essai.alg", "e");
    writeBytes("sub/essai.SAV", "ancienne copie");
    writeBytes("u.txt", "\xc3\xa9");
    auto named = open("sub/essai.alg");
    auto untitled = open("");
    auto utf8 = open("u.txt");
    auto clean = open("");
    named->insertText("E", 1, false);
    untitled->insertText("sans\r\nnom", 9, false);
    utf8->insertText("\x85", 1, false);
    std::string report;
    EXPECT_EQ(emergencyCopies(report), 3);
    EXPECT_EQ(readAll("sub/essai.SAV"), "ancienne copie");
    EXPECT_EQ(readAll("sub/essai.SAV.1"), "Ee");
    EXPECT_EQ(readAll("SANSNOM.SAV"), "sans\r\nnom");
    EXPECT_EQ(readAll("u.SAV"), "\xc3\xa0\xc3\xa9");
    EXPECT_NE(report.find((dir / "sub/essai.SAV.1").string()), std::string::npos) << report;
    EXPECT_NE(report.find("SANSNOM.SAV"), std::string::npos) << report;
    EXPECT_NE(report.find((dir / "u.SAV").string()), std::string::npos) << report;
    // the texts themselves are untouched
    EXPECT_TRUE(named->modified);
    EXPECT_EQ(readAll("sub/essai.alg"), "e");
}

// The names an emergency copy reports on standard error reach the terminal without a control
// character: C0, DEL, UTF-8 C1 and stray 8-bit control bytes show as '?', other characters as
// they are.
TEST_F(FileEditorTest, EmergencyCopyNamesShowNoControlCharacter) {
    struct Case { std::string name, shown; };
    const Case cases[] = {
        {"a\x1b[2Jb.alg", "a?[2Jb.SAV"},
        {"bel\x07" "del\x7f" ".alg", "bel?del?.SAV"},
        {"c1\xc2\x9b" "31m\xc2\x85.alg", "c1?31m?.SAV"},
        {"stray\x9b" "x.alg", "stray?x.SAV"},
        {"\xc3\xa9l\xc3\xa8ve\xc2\xa0nbsp.alg", "\xc3\xa9l\xc3\xa8ve\xc2\xa0nbsp.SAV"},
        {"latin\xe9.alg", "latin\xe9.SAV"},
    };
    for (const Case& c : cases) {
        auto e = open("");
        e->fileName = (dir / c.name).string();
        e->insertText("x", 1, false);
        std::string report;
        EXPECT_EQ(emergencyCopies(report), 1) << c.shown;
        ASSERT_FALSE(report.empty()) << c.shown;
        EXPECT_EQ(report.back(), '\n');
        std::string line = report.substr(0, report.size() - 1);
        EXPECT_EQ(line.substr(line.size() - c.shown.size()), c.shown);
        for (size_t i = 0; i < line.size(); ++i) {
            auto b = static_cast<uint8_t>(line[i]);
            EXPECT_FALSE(b < 0x20 || b == 0x7F) << c.shown << " at " << i;
            EXPECT_FALSE(b == 0xC2 && i + 1 < line.size() && static_cast<uint8_t>(line[i + 1]) <= 0x9F) << c.shown;
        }
    }
}

}  // namespace
