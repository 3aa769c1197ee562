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

// Globals of the program.
extern std::string StartFileName;
extern views::Window* ClipboardWindow;
extern bool HelpShowing;
extern bool WindowDragging;

class EditorApplication : public views::Application {
public:
    // args: the command-line arguments after the program name.
    EditorApplication(console::Backend& backend, const std::vector<std::string>& args);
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

protected:
    void filterEvent(views::Event& event) override;
};

// The help file "Manuel22.HLP": in the current directory, then with the program; empty if none.
std::string LocateHelpFile();
// Replaces that search when set (tests look in the current directory only).
extern std::function<std::string()> HelpFileLocator;

}  // namespace editor
