#include "app/win32/ApplicationWindow.h"

#include "platform/Errors.h"
#include "ProgramIdentity.h"
#include "platform/WideText.h"

#include <string>

namespace dorvane::win32 {
namespace {

constexpr const wchar_t* ClassName = L"DorvaneApplication";

}  // namespace

ApplicationWindow::ApplicationWindow(HINSTANCE instance, HICON icon) {
    registerOwnedWindowClass<ApplicationWindow>(instance, ClassName, icon, nullptr);

    // Centred and of no size, as a window the user never sees but the task bar lists.
    const std::wstring title = platform::wideText(ApplicationTitle);
    window_ = CreateWindowExW(0, ClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                              nullptr, instance, this);
    if (!window_) throw EOutOfResources("Error creating window");
}

ApplicationWindow::~ApplicationWindow() {
    if (window_) DestroyWindow(window_);
}

void ApplicationWindow::show(int showCommand) { ShowWindow(window_, showCommand); }

bool ApplicationWindow::mainWindowTakesInput() const {
    return mainWindow_ && IsWindowVisible(mainWindow_) && IsWindowEnabled(mainWindow_);
}

void ApplicationWindow::sized(WPARAM kind) {
    if (!mainWindow_) return;
    // Windows hides an owner's windows with it; Wine does not, so it is done here for both.
    if (kind == SIZE_MINIMIZED && IsWindowVisible(mainWindow_)) {
        mainWindowHidden_ = true;
        ShowWindow(mainWindow_, SW_HIDE);
    } else if (kind != SIZE_MINIMIZED && mainWindowHidden_) {
        mainWindowHidden_ = false;
        ShowWindow(mainWindow_, SW_SHOW);
    }
}

LRESULT ApplicationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: sized(wParam); break;
    case WM_SETFOCUS:
        // Activating the task-bar button activates the main window, restored if minimised.
        if (!mainWindowTakesInput()) return 0;
        if (IsIconic(mainWindow_)) ShowWindow(mainWindow_, SW_RESTORE);
        SetFocus(mainWindow_);
        return 0;
    case WM_CLOSE:
        // Close on the task-bar button's menu closes the main window.
        if (mainWindow_) PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
        return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace dorvane::win32
