#pragma once

#include "app/form/ControlTable.h"
#include "app/win32/ControlWindows.h"

#include <functional>
#include <optional>
#include <string>

namespace dorvane::win32 {

// What a screen reader asks of one row of an owner-drawn list, which keeps no texts itself, or
// of a control whose window text is not what it shows: a label's "&" is drawn as a mark.
enum class RowText { Name, Description, Value };
// The text of row `row` (from 0) of a control, or with row -1 of the control itself (a label's
// name, the drive box's value); nothing for a row it does not have.
using RowTexts = std::function<std::optional<std::string>(form::ControlId control, int row, RowText what)>;

// The lists, the drive box and the run log have no window text that names them: each answers
// WM_GETOBJECT with the system's own accessible object for it, named as the control table
// names the control, its rows read from rowTexts, counted and enumerated as list items. The
// labels are named by rowTexts too, with no shortcut; the buttons and check box by their window
// texts, the check box with its tick as its checked state. Call once the controls exist, on
// the window thread.
void nameControlsForScreenReaders(const ControlWindows& controls, RowTexts rowTexts);

}  // namespace dorvane::win32
