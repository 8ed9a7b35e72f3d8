#include "app/win32/RunLogEdit.h"

#include "platform/WideText.h"

#include <string>

namespace dorvane::win32 {

void RunLogEdit::showAllLines() {
    // The edit's last line has no line end after it.
    SetWindowTextW(edit_, platform::wideText(lines_.linesFrom(0, "\r\n")).c_str());
    showEndWithLineStart();
}

void RunLogEdit::showLinesFrom(int first) {
    if (first >= lines_.count()) return;
    // Line i of the edit shows line i of the buffer, so the first line goes into the one
    // empty line an emptied edit still has.
    const std::wstring wide = platform::wideText(lines_.linesFrom(first, "\r\n"));
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
    showEndWithLineStart();
}

void RunLogEdit::showEndWithLineStart() {
    // The insertion point goes to the end and the last line into view; a long line would leave
    // the view scrolled to its end, so the view goes back to the lines' start.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    SendMessageW(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
    SendMessageA(edit_, WM_HSCROLL, SB_LEFT, 0);
}

}  // namespace dorvane::win32
