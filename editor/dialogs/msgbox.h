// Message boxes: every message and yes/no/cancel question of the editor.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "views/geometry.h"

namespace editor {

enum : uint16_t {
    mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002, mfConfirmation = 0x0003,
    mfInsertInApp = 0x0080,
    mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400, mfCancelButton = 0x0800,
    mfYesNoCancel = 0x0B00, mfOKCancel = 0x0C00,
};

// A parameter of the message format: a string for "%s", a number for "%d".
using MsgParam = std::variant<std::string, long>;

// The format: "%s" and "%d" take the parameters in order; "%%" is a percent sign.
std::string formatMessage(const std::string& format, const std::vector<MsgParam>& params);

uint16_t ShowMessage(const std::string& msg, const std::vector<MsgParam>& params, uint16_t options);
uint16_t ShowMessageInRect(const views::Rect& r, const std::string& msg, const std::vector<MsgParam>& params,
                           uint16_t options);

}  // namespace editor
