#include "app/win32/ErrorBoxes.h"

#include "ProgramIdentity.h"
#include "platform/WideText.h"

#include <string>

namespace dorvane::win32 {

void showErrorBox(HWND applicationWindow, HWND mainWindow, std::string_view text) {
    // A control that holds the mouse (a dropped-down list, a pressed button) lets it go first.
    if (const HWND captured = GetCapture()) SendMessageA(captured, WM_CANCELMODE, 0, 0);
    const HWND active = GetActiveWindow();
    // EnableWindow answers whether the window was disabled before.
    const bool mainWasEnabled = mainWindow && !EnableWindow(mainWindow, FALSE);
    const std::wstring message = platform::wideText(text);
    const std::wstring caption = platform::wideText(ApplicationTitle);
    MessageBoxW(applicationWindow, message.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
    if (mainWasEnabled) EnableWindow(mainWindow, TRUE);
    if (active && IsWindow(active)) SetActiveWindow(active);
}

void showStartupFailureBox(std::string_view text) {
    const std::wstring message = platform::wideText(text);
    MessageBoxW(nullptr, message.c_str(), L"Application Error", MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

}  // namespace dorvane::win32
