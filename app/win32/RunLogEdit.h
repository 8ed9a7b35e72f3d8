#pragma once

#include "playlist/LineBuffer.h"

#include <windows.h>

namespace dorvane::win32 {

// The run log m3tm as a read-only multi-line edit that shows its line buffer.
class RunLogEdit {
public:
    RunLogEdit(HWND edit, const playlist::LineBuffer& lines) : edit_(edit), lines_(lines) {}

    void showAllLines();
    // Lines from this index to the buffer's end are new: one insertion, the newest in view.
    void showLinesFrom(int first);

private:
    void showEndWithLineStart();

    HWND edit_;
    const playlist::LineBuffer& lines_;
};

}  // namespace dorvane::win32
