/*
 * Builds a message box from a text with parameters and a word of option bits, runs it modally and
 * returns the resulting command. The low two bits choose the title, four higher bits the buttons,
 * and one bit whether the box goes into the application or the desktop. Without an application
 * there is no box and the answer is cmCancel.
 */
#include "dialogs/msgbox.h"

#include "views/button.h"
#include "console/cp437.h"
#include "views/desktop.h"
#include "views/dialog.h"
#include "views/program.h"
#include "views/statictext.h"

namespace editor {

namespace {
const char* const kTitles[4] = {"Remarque", "Erreur", "Information", "Confirmer"};
// Entry i here and in kCommands belongs to option bit 0x0100 << i, so both must keep the same
// order.
const char* const kButtons[4] = {"~O~ui", "~N~on", "O~K~", "Annuler"};
const uint16_t kCommands[4] = {views::cmYes, views::cmNo, views::cmOK, views::cmCancel};
}  // namespace

std::string formatMessage(const std::string& format, const std::vector<MsgParam>& params) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) { out.push_back(c); continue; }
        char k = format[++i];
        if (k == '%') { out.push_back('%'); continue; }
        // A parameter is taken before the letter is looked at; an unknown letter is copied as
        // written and gives it back. "%s: %d%%" with "a" and 5 gives "a: 5%", and a missing
        // parameter adds nothing.
        const MsgParam* p = next < params.size() ? &params[next++] : nullptr;
        if (k == 's') {
            if (p) { if (auto s = std::get_if<std::string>(p)) out += *s; else out += std::to_string(std::get<long>(*p)); }
        } else if (k == 'd') {
            if (p) { if (auto n = std::get_if<long>(p)) out += std::to_string(*n); else out += std::get<std::string>(*p); }
        } else {
            out.push_back('%');
            out.push_back(k);
            if (p) --next;
        }
    }
    return out;
}

uint16_t ShowMessage(const std::string& msg, const std::vector<MsgParam>& params, uint16_t options) {
    views::Application* app = views::theApp();
    if (!app) return views::cmCancel;
    views::Point owner = (options & mfInsertInApp) || !app->desktop ? app->size : app->desktop->size;
    views::Rect r(0, 0, 40, 9);
    r.move((owner.x - 40) / 2, (owner.y - 9) / 2);
    return ShowMessageInRect(r, msg, params, options);
}

uint16_t ShowMessageInRect(const views::Rect& r, const std::string& msg, const std::vector<MsgParam>& params,
                           uint16_t options) {
    views::Application* app = views::theApp();
    if (!app) return views::cmCancel;
    auto* d = new views::Dialog(r, kTitles[options & 3]);
    int w = r.width(), h = r.height();
    d->insert(new views::StaticText(views::Rect(3, 2, w - 2, h - 3), formatMessage(msg, params)));
    std::vector<views::Button*> buttons;
    for (int i = 0; i < 4; ++i)
        if (options & (0x0100 << i)) buttons.push_back(new views::Button(views::Rect(0, 0, 10, 2), kButtons[i], kCommands[i], views::bfNormal));
    // Starting at -2 cancels the gap counted after the last button. Three buttons of width 10 make
    // 34, so in a box 40 wide they stand at 3, 15 and 27.
    int total = -2;
    for (auto* b : buttons) total += b->size.x + 2;
    int x = (w - total) / 2;
    for (auto* b : buttons) {
        b->moveTo(x, h - 3);
        x += b->size.x + 2;
        d->insert(b);
    }
    if (!buttons.empty()) buttons.front()->select();
    views::Group* owner = (options & mfInsertInApp) || !app->desktop ? static_cast<views::Group*>(app)
                                                                      : static_cast<views::Group*>(app->desktop);
    // The dialog's modal run is over when execView returns, so it can be destroyed afterwards.
    uint16_t result = owner->execView(d);
    views::Group::destroy(d);
    return result;
}

}  // namespace editor
