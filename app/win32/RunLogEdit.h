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
    // From now on appended lines wait until showHeldLines: a walk appends two per folder, and
    // the edit control redraws and scrolls for each insertion.
    void holdAppendedLines() { holding_ = true; }
    // Shows the held lines in one insertion, the newest in view, and stops holding.
    void showHeldLines();

private:
    void appendLine(int index);
    void insertAtEnd(int firstIndex, int lastIndex);
    void showEndWithLineStart();

    HWND edit_;
    const playlist::LineBuffer& lines_;
    bool holding_ = false;
    int firstHeld_ = -1;  // the buffer indexes of the held lines, -1 for none
    int lastHeld_ = -1;
};

}  // namespace dorvane::win32
