// The ASCII chart window: the 256 characters of the screen's character set, and the codes of
// the one under its cursor.
#pragma once
#include "views/window.h"

namespace editor {

enum : uint16_t { kTypeCharTable = 10030, kTypeCharReport = 10031, kTypeAsciiChartWindow = 10032 };

class CharTable : public views::View {
public:
    explicit CharTable(const views::Rect& r);
    void draw() override;
    void handleEvent(views::Event& event) override;
    void load(views::ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeCharTable; }
    void charFocused();
};

class CharReport : public views::View {
public:
    explicit CharReport(const views::Rect& r);
    void draw() override;
    void handleEvent(views::Event& event) override;
    void store(views::ObjectStream& s) const override;
    void load(views::ObjectStream& s) override;
    uint16_t streamType() const override { return kTypeCharReport; }
    std::string text() const;   // the report line

    uint32_t asciiChar = 0;
};

class AsciiChartWindow : public views::Window {
public:
    AsciiChartWindow();
    uint16_t streamType() const override { return kTypeAsciiChartWindow; }
};

void registerAsciiChartTypes();

}  // namespace editor
