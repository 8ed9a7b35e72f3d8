#pragma once

#include "playlist/LineBuffer.h"

#include <windows.h>

namespace dorvane::win32 {

// The run log m3tm as a read-only multi-line edit that follows its line buffer.
class RunLogEdit {
public:
    RunLogEdit(HWND edit, const playlist::LineBuffer& lines) : edit_(edit), lines_(lines) {}

    // The buffer's observer: an appended line's index, or -1 after a clear or replace.
    void linesChanged(int appendedIndex);
    void showAllLines();

private:
    void appendLine(int index);
    void showEndWithLineStart();

    HWND edit_;
    const playlist::LineBuffer& lines_;
};

}  // namespace dorvane::win32
