// The editor's menu bar and status line.
#pragma once
#include <string>

#include "views/menu.h"
#include "views/statusline.h"

namespace editor {

views::Menu editorMenu();
std::vector<views::StatusDef> editorStatusDefs();
// The hint of a help context (empty for the contexts without one).
std::string hintFor(uint16_t helpCtx);

// The status line whose hint follows the help context.
class ContextStatusLine : public views::StatusLine {
public:
    explicit ContextStatusLine(const views::Rect& r);
    std::string hint(uint16_t helpCtx) override { return hintFor(helpCtx); }
};

}  // namespace editor
