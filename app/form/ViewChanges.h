#pragma once

#include "app/form/ControlTable.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>

namespace dorvane::form {

// What the run log m3tm needs redrawn: nothing, the lines from one index to the buffer's end,
// or every line after a clear or replace.
struct RunLogChange {
    enum class Kind { None, Appended, Rebuilt };
    Kind kind = Kind::None;
    int firstAppended = 0;
};

// What changed since the view last showed the form, told in one piece per pass. A view draws
// the models named here from the form's own models.
struct ViewChanges {
    std::optional<std::string> caption;
    // cursdl, seldirl and dfl: bytes as the form holds them, "&" still in.
    std::array<std::optional<std::string>, ControlCount> labelTexts;
    // drlb's rows, drvcb's list and selection, and the entries of fllb, sdrlb and allfldlb.
    std::bitset<ControlCount> models;
    RunLogChange runLog;

    bool modelChanged(ControlId control) const { return models.test(static_cast<std::size_t>(control)); }
    const std::optional<std::string>& labelText(ControlId label) const {
        return labelTexts[static_cast<std::size_t>(label)];
    }
    bool empty() const;
};

}  // namespace dorvane::form
