// Menus: the menu bar on the top row and its pull-down boxes (hot letters, Alt+letter and F10,
// arrows, mouse, key texts right-aligned, separators, disabled items greyed).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "views/view.h"

namespace views {

struct Menu;

struct MenuItem {
    std::string name;        // "~" marks the hot letter; empty: a separator line
    uint16_t command = 0;
    uint16_t keyCode = 0;    // key that triggers the item from anywhere (0: none)
    uint16_t helpCtx = hcNoContext;
    std::string keyText;     // shown right-aligned
    std::shared_ptr<Menu> subMenu;
    bool isLine() const { return name.empty(); }
    bool enabled() const { return subMenu || View::commandEnabled(command); }
};

struct Menu {
    std::vector<MenuItem> items;
};

MenuItem menuItem(std::string name, uint16_t command, uint16_t keyCode, uint16_t helpCtx, std::string keyText = {});
MenuItem menuLine();
MenuItem subMenu(std::string name, uint16_t helpCtx, Menu menu);

class MenuView : public View {
public:
    MenuView(const Rect& bounds, Menu* menu);
    const Palette& getPalette() const override;
    uint16_t getHelpCtx() override;
    Menu* menu;
    int current = -1;   // highlighted item, -1 none
    MenuView* child = nullptr;   // the open box of a menu bar
};

class MenuBox : public MenuView {
public:
    MenuBox(const Rect& bounds, Menu* menu);
    void draw() override;
    uint16_t streamType() const override { return kTypeMenuBox; }
    static Rect boundsFor(const Menu& m, Point at, Point screen);
    int itemAt(Point global) const;
    void step(int dir);   // to the next non-separator item
};

class MenuBar : public MenuView {
public:
    MenuBar(const Rect& bounds, Menu menu);
    void draw() override;
    void handleEvent(Event& event) override;
    uint16_t streamType() const override { return kTypeMenuBar; }
    // Runs the menu from the item given (its box open or not); returns the chosen command or 0.
    uint16_t run(int item, bool openBox, const Event* mouseStart);
    int itemX(int index) const;
    int itemAt(Point global) const;
    const MenuItem* findKey(uint16_t keyCode) const;
    // The top item whose hot letter the key is with Alt (Alt+Space for "≡"); -1 for none.
    int altItem(const Event& e) const;

    Menu root;

private:
    // One key or mouse event of the menu run; true when the run ends (result: the command or 0).
    bool menuKey(const Event& e, uint16_t& result);
    bool menuMouse(const Event& e, bool& tracking, uint16_t& result);
    bool chooseBoxItem(int index, uint16_t& result);
    void openBox();
    void closeBox();
    MenuBox* box() const { return static_cast<MenuBox*>(child); }
};

}  // namespace views
