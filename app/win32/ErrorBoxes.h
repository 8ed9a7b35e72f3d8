#pragma once

#include <windows.h>

#include <string_view>

namespace dorvane::win32 {

// The error box of a failed command: caption "Dorvane by quendrix", the stop icon and OK,
// owned by the application's window. The main window takes no input while it is open and
// the window that was active before is active again afterwards.
void showErrorBox(HWND applicationWindow, HWND mainWindow, std::string_view text);

// The box of a start-up that failed, before any window of the program is shown.
void showStartupFailureBox(std::string_view text);

}  // namespace dorvane::win32
