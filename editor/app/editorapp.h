// The editor application: start-up, the menu bar, the status line and hints, the clock, the
// idle operation and the commands that the application carries out itself.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "views/program.h"
#include "views/window.h"

namespace editor {

class ClockView;

// The first command-line argument; empty if none.
extern std::string StartFileName;

// Makes the application's edit windows: the real ones by default; tests pass a stand-in.
class EditWindowMaker {
public:
    virtual ~EditWindowMaker() = default;
    // An edit window over the bounds for the file name (empty: untitled), with no number.
    virtual views::Window* makeEditWindow(const views::Rect& bounds, const std::string& fileName) = 0;
};

class EditorApplication : public views::Application {
public:
    // args: the command-line arguments after the program name.
    EditorApplication(console::Backend& backend, const std::vector<std::string>& args,
                      EditWindowMaker* windowMaker = nullptr);
    ~EditorApplication() override;

    void getEvent(views::Event& event) override;
    uint16_t getHelpCtx() override;
    void handleEvent(views::Event& event) override;
    void idle() override;
    views::MenuBar* makeMenuBar(views::Rect r) override;
    views::StatusLine* makeStatusLine(views::Rect r) override;
    void outOfMemory() override;

    views::Window* OpenEditWindow(const std::string& fileName, bool visible);
    void ChooseAndOpenFile(const std::string& wildcard);
    void ShowHelpTopic(uint16_t helpCtx);
    void AboutBox();
    void AsciiTable();
    void MouseOptions();
    void ColorsDialog();

    ClockView* Clock = nullptr;
    // The hidden edit window whose editor is the engine's clipboard.
    views::Window* ClipboardWindow = nullptr;
    // A help window opened by cmHelp is on screen.
    bool HelpShowing = false;
    // The keyboard move/resize of a window runs.
    bool WindowDragging = false;

protected:
    void filterEvent(views::Event& event) override;

private:
    EditWindowMaker* windowMaker_;
};

// The help file "Manuel22.HLP": in the current directory, then with the program; empty if none.
std::string LocateHelpFile();
// Replaces that search when set (tests look in the current directory only).
extern std::function<std::string()> HelpFileLocator;

}  // namespace editor
